// The speaker of a terminal run: the sound device where there is one (the
// same square-wave player as the window's, without a window), else nothing,
// and the front end rings the terminal's bell for the bell and the beep.
#pragma once

namespace host::terminal::speaker {

// Starts the device in the background; false when this build or this
// machine has no sound at all.
bool Start();
// Program's thread: a tone (hz > 0), silence (0) or the short beep (-1).
// False when nothing will be heard: the caller rings the bell instead.
bool Play(int hz);
// The process is about to end: stop at once.
void Mute();
void Stop();

}  // namespace host::terminal::speaker
