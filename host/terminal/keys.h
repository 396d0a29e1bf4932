// The terminal's keyboard and mouse: the bytes an xterm-like terminal sends
// (plain characters, control bytes, CSI and SS3 sequences, SGR mouse reports)
// decoded into the host's key presses and clicks.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/host.h"

namespace host::terminal {

struct Decoded {
  enum class Kind : uint8_t {
    Key,    // `key` holds the press
    Mouse,  // a button went down or up over cell `col`, `row` (0-based)
    Skip,   // bytes that mean nothing to the machine (a report, a stray byte)
  } kind = Kind::Skip;
  KeyPress key;
  Button button = Button::Left;
  bool press = false;
  int col = 0, row = 0;
};

// Decodes the key at the front of `in` and returns the number of bytes it
// took. Returns 0 when `in` is empty or holds only the start of a sequence
// that may still go on; once no byte has followed for a while, call again with
// `settled` set and the bytes count as they stand (a lone ESC is Esc).
size_t DecodeKey(std::string_view in, bool settled, Decoded& out);

}  // namespace host::terminal
