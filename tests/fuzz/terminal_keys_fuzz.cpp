// libFuzzer target: arbitrary bytes as what a terminal sends, through the
// terminal front end's key decoder. The decoder must take at least one byte
// of any input once it has settled, never more than it was given, hand back
// only well-formed keys and clicks, and decode a stream to the same events
// whether its bytes come in one read or one byte at a time. A key it decodes
// that has a script name must read back from that name as the same key, or a
// recorded game would replay other keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/script.h"
#include "host/terminal/keys.h"

namespace terminal = host::terminal;

namespace {

[[noreturn]] void Fault(const char* what, std::string_view input) {
  std::string hex;
  for (unsigned char c : input.substr(0, 48)) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X ", c);
    hex += b;
  }
  std::fprintf(stderr, "terminal keys fuzz: %s at: %s\n", what, hex.c_str());
  std::abort();
}

std::string Describe(const terminal::Decoded& d) {
  using Kind = terminal::Decoded::Kind;
  switch (d.kind) {
    case Kind::Key:
      return "key " + std::to_string(static_cast<int>(d.key.key)) + " " + std::to_string(d.key.ch) + " " +
             std::to_string(d.key.mods);
    case Kind::Mouse:
      return std::string("mouse ") + (d.button == host::Button::Left ? "L" : "R") + (d.press ? "+" : "-") +
             std::to_string(d.col) + "," + std::to_string(d.row);
    case Kind::Skip: break;
  }
  return "skip";
}

void CheckEvent(const terminal::Decoded& d, std::string_view at) {
  if (d.kind == terminal::Decoded::Kind::Mouse && (d.col < 0 || d.row < 0)) Fault("a click off the screen", at);
  if (d.kind != terminal::Decoded::Kind::Key) return;
  const host::KeyPress& k = d.key;
  if (k.key == host::Key::None || k.key > host::Key::Break) Fault("no such key", at);
  if (k.mods & ~(host::kShift | host::kCtrl | host::kAlt)) Fault("no such modifier", at);
  if (k.key == host::Key::Char && (k.ch <= 0x20 || k.ch >= 0x7F || (k.ch >= 'A' && k.ch <= 'Z'))) {
    Fault("a character key with no character, or a capital", at);
  }
  const std::string name = host::script::KeyName(k);
  host::KeyPress back;
  if (!name.empty() && (!host::script::ParseKeyName(name, back) || back.key != k.key || back.ch != k.ch ||
                        back.mods != k.mods)) {
    Fault(("the key named '" + name + "' reads back as another").c_str(), at);
  }
}

// Decodes what `pending` holds as far as it goes; `settled` once no more comes.
void Drain(std::string& pending, bool settled, std::vector<std::string>& events) {
  for (;;) {
    terminal::Decoded d;
    const size_t used = terminal::DecodeKey(pending, settled, d);
    if (used > pending.size()) Fault("more bytes taken than given", pending);
    if (used == 0) {
      if (settled && !pending.empty()) Fault("settled bytes left undecoded", pending);
      return;
    }
    CheckEvent(d, pending);
    if (d.kind != terminal::Decoded::Kind::Skip) events.push_back(Describe(d));
    pending.erase(0, used);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> whole, byByte;
  std::string pending = input;
  Drain(pending, false, whole);
  Drain(pending, true, whole);
  pending.clear();
  for (char c : input) {
    pending += c;
    Drain(pending, false, byByte);
  }
  Drain(pending, true, byByte);
  if (whole != byByte) Fault("one read and byte by byte decode differently", input);
  return 0;
}
