// Pictures of the screen for tests and users: the three-block text dump and
// the PNG at one picture pixel per machine pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace host::dump {

// Characters, foreground digits, background digits: 25 lines each, UTF-8.
std::string Text(const Screen& screen);
bool WriteText(const Screen& screen, const std::string& path);
// RGB 8-bit, the pointer drawn when visible, no text cursor.
bool WritePng(const Screen& screen, const std::string& path);

// The pointer, when visible, over `pixels` (the frame, 0xAARRGGBB): the AND
// mask clears a pixel to black, then the XOR mask inverts its colour; the top
// byte stays. The PNG and the window draw it alike.
void DrawPointer(const Screen& screen, std::vector<uint32_t>& pixels);
// Appends code point `c` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace host::dump
