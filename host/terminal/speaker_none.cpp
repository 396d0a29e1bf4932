// The speaker where the program was built without SDL2: never heard, so the
// terminal's bell stands for the bell and the beep.
#include "host/terminal/speaker.h"

namespace host::terminal::speaker {

bool Start() { return false; }
bool Play(int) { return false; }
void Mute() {}
void Stop() {}

}  // namespace host::terminal::speaker
