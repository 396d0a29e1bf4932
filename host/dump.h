// Pictures of the screen for tests and users: the three-block text dump and
// the PNG at one picture pixel per machine pixel.
#pragma once

#include <string>

#include "host/host.h"

namespace host::dump {

// Characters, foreground digits, background digits: 25 lines each, UTF-8.
std::string Text(const Screen& screen);
bool WriteText(const Screen& screen, const std::string& path);
// RGB 8-bit, the pointer drawn when visible, no text cursor.
bool WritePng(const Screen& screen, const std::string& path);

}  // namespace host::dump
