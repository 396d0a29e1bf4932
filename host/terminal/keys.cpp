// Decoding of the terminal's input bytes. Terminals differ in the details;
// this takes the xterm forms (CSI and SS3 keys with a modifier parameter,
// ESC before a key for Alt, SGR mouse reports) and the Linux console's F1-F5.
#include "host/terminal/keys.h"

#include <algorithm>

namespace host::terminal {
namespace {

constexpr char kEsc = 0x1b;
// A sequence longer than this is noise, not a key.
constexpr size_t kMaxSequence = 32;
// The longest answer string (ESC _ ... ESC \) that is skipped whole.
constexpr size_t kMaxString = 256;

struct LetterKey {
  char final;
  Key key;
  char ch;  // Key::Char: the character
};

// Keys that end in a letter after CSI (ESC [) or SS3 (ESC O).
constexpr LetterKey kCursorKeys[] = {
    {'A', Key::Up, 0},    {'B', Key::Down, 0}, {'C', Key::Right, 0}, {'D', Key::Left, 0},
    {'H', Key::Home, 0},  {'F', Key::End, 0},  {'E', Key::KP5, 0},   {'P', Key::F1, 0},
    {'Q', Key::F2, 0},    {'R', Key::F3, 0},   {'S', Key::F4, 0},
};

// The keypad in application mode (SS3 only).
constexpr LetterKey kKeypadKeys[] = {
    {'M', Key::KPEnter, 0}, {'m', Key::KPMinus, 0}, {'n', Key::KPDot, 0}, {'p', Key::KP0, 0},
    {'q', Key::KP1, 0},     {'r', Key::KP2, 0},     {'s', Key::KP3, 0},   {'t', Key::KP4, 0},
    {'u', Key::KP5, 0},     {'v', Key::KP6, 0},     {'w', Key::KP7, 0},   {'x', Key::KP8, 0},
    {'y', Key::KP9, 0},     {'j', Key::Char, '*'},  {'k', Key::Char, '+'}, {'o', Key::Char, '/'},
    {'l', Key::Char, ','},  {'X', Key::Char, '='},
};

struct TildeKey {
  int number;
  Key key;
};

// CSI number ~ (number 7 and 8 are rxvt's Home and End).
constexpr TildeKey kTildeKeys[] = {
    {1, Key::Home},  {2, Key::Ins},  {3, Key::Del},  {4, Key::End},  {5, Key::PgUp},
    {6, Key::PgDn},  {7, Key::Home}, {8, Key::End},  {11, Key::F1},  {12, Key::F2},
    {13, Key::F3},   {14, Key::F4},  {15, Key::F5},  {17, Key::F6},  {18, Key::F7},
    {19, Key::F8},   {20, Key::F9},  {21, Key::F10}, {23, Key::F11}, {24, Key::F12},
};

struct Sequence {
  char marker = 0;  // a private marker such as '<' or '?'
  int params[4] = {0, 0, 0, 0};
  int count = 0;    // parameters given
  char final = 0;
  size_t end = 0;   // one past the last byte
};

enum class Parse : uint8_t { Done, Incomplete, Broken };

// Reads parameters and the final byte of a control sequence from `i` on.
Parse ParseSequence(std::string_view in, size_t i, Sequence& s) {
  const size_t start = i;
  if (i < in.size() && in[i] >= '<' && in[i] <= '?') s.marker = in[i++];
  bool inParam = false;
  for (; i < in.size() && i - start < kMaxSequence; ++i) {
    const char c = in[i];
    if (c >= '0' && c <= '9') {
      if (!inParam && s.count < 4) ++s.count;
      inParam = true;
      int& p = s.params[std::min(s.count, 4) - 1];
      p = std::min(p * 10 + (c - '0'), 99999);
    } else if (c == ';' || c == ':') {
      if (!inParam && s.count < 4) ++s.count;  // an empty parameter
      inParam = false;
    } else if (c >= 0x20 && c <= 0x2f) {
      // intermediate bytes: no key of ours has any
    } else if (c >= 0x40 && c <= 0x7e) {
      s.final = c;
      s.end = i + 1;
      return Parse::Done;
    } else {
      s.end = i;
      return Parse::Broken;
    }
  }
  s.end = i;
  return i - start >= kMaxSequence ? Parse::Broken : Parse::Incomplete;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
uint8_t ModifierBits(int param) {
  if (param < 2) return 0;
  const int bits = param - 1;
  uint8_t mods = 0;
  if (bits & 1) mods |= kShift;
  if (bits & (2 | 8)) mods |= kAlt;
  if (bits & 4) mods |= kCtrl;
  return mods;
}

KeyPress PlainKey(unsigned char b) {
  switch (b) {
    case 0: return {Key::Space, 0, kCtrl};
    case 8: case 127: return {Key::Backspace, 0, 0};
    case 9: return {Key::Tab, 0, 0};
    case 13: return {Key::Enter, 0, 0};
    case ' ': return {Key::Space, 0, 0};
    default: break;
  }
  if (b >= 1 && b <= 26) return {Key::Char, static_cast<char>('a' + b - 1), kCtrl};
  if (b >= 28 && b <= 31) return {Key::Char, "\\]^_"[b - 28], kCtrl};
  if (b >= 'A' && b <= 'Z') return {Key::Char, static_cast<char>(b - 'A' + 'a'), kShift};
  return {Key::Char, static_cast<char>(b), 0};
}

size_t Pressed(Decoded& out, KeyPress key, size_t used) {
  out.kind = Decoded::Kind::Key;
  out.key = key;
  return used;
}

size_t Skipped(Decoded& out, size_t used) {
  out.kind = Decoded::Kind::Skip;
  return used;
}

// ESC [ < b ; x ; y M (press) or m (release); motion and the wheel are not
// clicks, the middle button is not the machine's.
size_t SgrMouse(const Sequence& s, Decoded& out) {
  const int b = s.params[0];
  if (s.count < 3 || (b & (32 | 64)) || s.params[1] < 1 || s.params[2] < 1) return Skipped(out, s.end);
  if ((b & 3) != 0 && (b & 3) != 2) return Skipped(out, s.end);
  out.kind = Decoded::Kind::Mouse;
  out.button = (b & 3) == 2 ? Button::Right : Button::Left;
  out.press = s.final == 'M';
  out.col = s.params[1] - 1;
  out.row = s.params[2] - 1;
  return s.end;
}

KeyPress FromTable(const LetterKey* table, size_t size, char final, bool& found) {
  for (size_t i = 0; i < size; ++i) {
    if (table[i].final == final) {
      found = true;
      return {table[i].key, table[i].ch, 0};
    }
  }
  found = false;
  return {};
}

// `in` starts with ESC and then '[' or 'O'.
size_t DecodeSequence(std::string_view in, bool settled, Decoded& out) {
  const bool csi = in[1] == '[';
  const KeyPress alone = csi ? KeyPress{Key::Char, '[', kAlt} : KeyPress{Key::Char, 'o', kShift | kAlt};
  if (csi && in.size() >= 3 && in[2] == '[') {  // the Linux console's F1-F5
    if (in.size() < 4) return settled ? Pressed(out, alone, 2) : 0;
    const char c = in[3];
    if (c >= 'A' && c <= 'E') return Pressed(out, {static_cast<Key>(static_cast<int>(Key::F1) + (c - 'A')), 0, 0}, 4);
    return Skipped(out, 4);
  }
  Sequence s;
  switch (ParseSequence(in, 2, s)) {
    case Parse::Incomplete: return settled ? Pressed(out, alone, 2) : 0;
    case Parse::Broken: return Skipped(out, s.end);
    case Parse::Done: break;
  }
  if (csi && s.marker == '<' && (s.final == 'M' || s.final == 'm')) return SgrMouse(s, out);
  if (csi && s.marker == 0 && s.count == 0 && s.final == 'M') {
    // a legacy mouse report (three raw bytes follow): not asked for, so dropped
    if (in.size() < s.end + 3 && !settled) return 0;
    return Skipped(out, std::min(in.size(), s.end + 3));
  }
  if (s.marker != 0) return Skipped(out, s.end);  // reports and replies
  KeyPress key;
  bool found = false;
  if (s.final == '~') {
    if (!csi || s.count == 0) return Skipped(out, s.end);
    for (const TildeKey& t : kTildeKeys) {
      if (t.number == s.params[0]) {
        key = {t.key, 0, 0};
        found = true;
      }
    }
    if (s.count >= 2) key.mods = ModifierBits(s.params[1]);
  } else if (csi && s.final == 'Z') {
    key = {Key::Tab, 0, kShift};
    found = true;
  } else {
    key = FromTable(kCursorKeys, std::size(kCursorKeys), s.final, found);
    if (!found && !csi) key = FromTable(kKeypadKeys, std::size(kKeypadKeys), s.final, found);
    if (s.count >= 1) key.mods = ModifierBits(s.params[s.count - 1]);
  }
  return found ? Pressed(out, key, s.end) : Skipped(out, s.end);
}

size_t DecodeEscape(std::string_view in, bool settled, Decoded& out) {
  if (in.size() == 1) return settled ? Pressed(out, {Key::Esc, 0, 0}, 1) : 0;
  const char c = in[1];
  if (c == '[' || c == 'O') return DecodeSequence(in, settled, out);
  if (c == '_') {
    // An application string: the kitty graphics answer to a late question.
    const size_t st = in.substr(0, kMaxString).find("\x1b\\", 2);
    if (st != std::string_view::npos) return Skipped(out, st + 2);
    if (!settled && in.size() < kMaxString) return 0;
  }
  if (c == kEsc) {
    // ESC before a sequence: Alt with that key
    if (in.size() >= 3 && (in[2] == '[' || in[2] == 'O')) {
      const size_t used = DecodeSequence(in.substr(1), settled, out);
      if (used != 0 && out.kind == Decoded::Kind::Key) out.key.mods |= kAlt;
      return used == 0 ? 0 : used + 1;
    }
    if (in.size() == 2 && !settled) return 0;
    return Pressed(out, {Key::Esc, 0, kAlt}, 2);
  }
  if (static_cast<unsigned char>(c) >= 0x80) return Pressed(out, {Key::Esc, 0, 0}, 1);
  KeyPress key = PlainKey(static_cast<unsigned char>(c));
  key.mods |= kAlt;
  return Pressed(out, key, 2);
}

// A UTF-8 character: the machine's keyboard has no such key.
size_t SkipUtf8(std::string_view in, bool settled, Decoded& out) {
  const auto lead = static_cast<unsigned char>(in[0]);
  const size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
  size_t used = 1;
  while (used < length && used < in.size() && (static_cast<unsigned char>(in[used]) & 0xc0) == 0x80) ++used;
  if (used < length && used == in.size() && !settled) return 0;
  return Skipped(out, used);
}

}  // namespace

size_t DecodeKey(std::string_view in, bool settled, Decoded& out) {
  out = Decoded{};
  if (in.empty()) return 0;
  const auto b = static_cast<unsigned char>(in[0]);
  if (b == kEsc) return DecodeEscape(in, settled, out);
  if (b >= 0x80) return SkipUtf8(in, settled, out);
  return Pressed(out, PlainKey(b), 1);
}

}  // namespace host::terminal
