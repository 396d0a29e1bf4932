// The whole-game fuzz input's events, both ways: bytes to script lines for a
// run, scripts to bytes for the seeds.
#include "tests/fuzz/events.h"

#include <algorithm>

namespace game_fuzz {

namespace {

// Lead bytes that mark events, taken from the top of the byte range. ScriptOf treats one as a mark
// only when the bytes it needs follow and the format allows that event; otherwise the byte falls
// through to the plain key code branches.
constexpr uint8_t kRig = 0xFF, kLeftClick = 0xFE, kRightClick = 0xFD, kWait = 0xFC, kRawCode = 0xFB,
                  kHostKey = 0xFA;
constexpr uint8_t kNamed = 0x80;  // host keys from here are named keys
constexpr int kFirstNamed = static_cast<int>(host::Key::Enter);
// Counts both ends, so the named keys are the unbroken run of enum values from Enter to Break.
constexpr int kNamedCount = static_cast<int>(host::Key::Break) - kFirstNamed + 1;
constexpr int kPrintable = 0x5F;  // 20..7E

// Takes the highest digit first, so 1E61 with four digits is shifted by 12, 8, 4 and 0; bits above
// the digits asked for are dropped.
void Hex(std::string& out, unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 15];
}

host::KeyPress HostKey(uint8_t k, uint8_t m) {
  host::KeyPress key;
  key.mods = m & (host::kShift | host::kCtrl | host::kAlt);
  if (k < kNamed) {
    key.key = host::Key::Char;
    // The modulo keeps every k printable: 5F wraps round to the space.
    char c = static_cast<char>(0x20 + k % kPrintable);
    // A capital is held as its small letter with Shift, so k = 21 gives 'a' plus Shift whatever m
    // says.
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
      key.mods |= host::kShift;
    }
    key.ch = c;
  } else {
    key.key = static_cast<host::Key>(kFirstNamed + (k - kNamed) % kNamedCount);
  }
  return key;
}

void Put(std::string& out, std::initializer_list<unsigned> bytes) {
  for (unsigned b : bytes) out += static_cast<char>(b);
}

// The inverse of HostKey; a character outside 20..7E has no k, so it adds no bytes.
void PutKey(std::string& out, const host::KeyPress& key) {
  if (key.key == host::Key::Char) {
    if (key.ch < 0x20 || key.ch > 0x7E) return;
    Put(out, {kHostKey, static_cast<unsigned>(key.ch - 0x20), key.mods});
  } else if (key.key != host::Key::None) {
    Put(out, {kHostKey, kNamed + static_cast<unsigned>(static_cast<int>(key.key) - kFirstNamed), key.mods});
  }
}

}  // namespace

std::string ScriptOf(const Format& format, const uint8_t* data, size_t size, size_t maxEvents) {
  std::string script;
  size_t events = 0;
  // Each branch moves i on by at least one byte, so the loop ends; a host key without a name still
  // counts as an event.
  for (size_t i = 0; i < size && events < maxEvents; ++events) {
    const uint8_t b = data[i];
    const size_t left = size - i - 1;  // bytes after the event's first
    if ((b == kLeftClick || b == kRightClick) && format.mouse && left >= 2) {
      script += b == kLeftClick ? "click left " : "click right ";
      // The largest bytes give pixel (637, 224), so a click stays on a 640 x 225 screen.
      script += std::to_string(data[i + 1] * 5 / 2) + " " + std::to_string(data[i + 2] * 225 / 256) + "\n";
      i += 3;
    } else if (b == kRig && left >= 1) {
      script += "random " + std::to_string(data[i + 1] % format.drawBound) + "\n";
      i += 2;
    } else if (b == kWait && left >= 1) {
      script += "wait " + std::to_string(data[i + 1] * 10) + "\n";
      i += 2;
    } else if (b == kRawCode && left >= 1 && !format.keyWords) {
      script += "code ";
      Hex(script, data[i + 1], 2);
      script += "\n";
      i += 2;
    } else if (b == kHostKey && left >= 2) {
      const std::string name = host::script::KeyName(HostKey(data[i + 1], data[i + 2]));
      if (!name.empty()) script += "key " + name + "\n";
      i += 3;
    } else if (format.keyWords) {
      // An odd last byte can't make a key word and is dropped.
      if (left < 1) break;
      script += "code ";
      Hex(script, b * 256u + data[i + 1], 4);
      script += "\n";
      i += 2;
    } else {
      script += "code ";
      Hex(script, b, 2);
      script += "\n";
      i += 1;
    }
  }
  return script;
}

std::string InputOf(const Format& format, const host::script::Script& script) {
  using Kind = host::script::Item::Kind;
  using Type = host::InputEvent::Type;
  std::string out;
  for (const host::script::Item& item : script.items) {
    switch (item.kind) {
      case Kind::Input:
        for (const host::script::Group& group : item.groups) {
          for (const host::InputEvent& ev : group) {
            if (ev.type == Type::Key) {
              PutKey(out, ev.key);
            } else if (ev.type == Type::Code) {
              const unsigned code = ev.code;
              if (!format.keyWords) {
                // The prefix keeps a code such as FE from being read back as a mark.
                Put(out, {kRawCode, code & 0xFF});
              } else if ((code >> 8) < kHostKey) {
                Put(out, {code >> 8, code & 0xFF});
              }
            } else if (ev.type == Type::Press && format.mouse) {
              // The clamp keeps each coordinate in a byte: x = 639 gives 256, is held at 255 and
              // reads back as 637.
              const int x = std::clamp((2 * ev.x + 2) / 5, 0, 255), y = std::clamp((ev.y * 256 + 112) / 225, 0, 255);
              Put(out, {ev.button == host::Button::Left ? kLeftClick : kRightClick, static_cast<unsigned>(x),
                        static_cast<unsigned>(y)});
            }
          }
        }
        break;
      case Kind::Ahead:
        for (const host::InputEvent& ev : item.keys) PutKey(out, ev.key);
        break;
      case Kind::Typed:  // no such event here: its wait, then its keys
      case Kind::Wait:
        // Rounds up to 10 ms units and splits what one byte can't hold: 2600 ms becomes waits of
        // 255 and 5 units.
        for (int64_t t = (item.ms + 9) / 10; t > 0; t -= 255) {
          Put(out, {kWait, static_cast<unsigned>(std::min<int64_t>(t, 255))});
        }
        for (const host::InputEvent& ev : item.keys) PutKey(out, ev.key);
        break;
      case Kind::Rig:
        // ScriptOf takes this byte modulo drawBound, so a draw comes back unchanged only when it
        // is below both 256 and that bound.
        for (uint32_t v : item.values) Put(out, {kRig, v & 0xFFu});
        break;
      case Kind::Dump:
        break;
    }
  }
  return out;
}

}  // namespace game_fuzz
