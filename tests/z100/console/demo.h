// z100-console-demo: the console library at work on the Z-100. Text through
// the terminal device and the glyph device in windows, colours, glyphs, a
// double-line box, colour fills, a line read with the editor, key codes as
// the programs see them, and a pop-up taken away again.
#pragma once

namespace console_demo {

// The program: start-up, the screens, the name and the keys; it ends by
// itself after the pop-up.
void Program();

}  // namespace console_demo
