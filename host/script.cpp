// The input-script parser: commands, key names and numbers, with every error
// reported as "FILE:LINE: reason" before the program starts.
#include "host/script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace host::script {
namespace {

// Turns script text into items in one pass: Load reads the bytes, Parse cuts them into lines, and
// ParseLine splits a line into words and fills one Item by its command. Key words go through
// ParseKeyName, which strips the prefixes and then tries a single character or the name table.
// KeyName and Line go the other way, from a key or an item back to text, over the same tables. The
// first bad line ends the parse with its place and reason in `error`.
struct NamedKey {
  const char* name;
  Key key;
};

// Matched whole and by exact case. Each name has at least two characters, because ParseKeyName
// takes a single one as a typed character before it looks here.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", Key::Enter}, {"Space", Key::Space}, {"Esc", Key::Esc},
    {"Backspace", Key::Backspace}, {"Tab", Key::Tab},
    {"F1", Key::F1}, {"F2", Key::F2}, {"F3", Key::F3}, {"F4", Key::F4},
    {"F5", Key::F5}, {"F6", Key::F6}, {"F7", Key::F7}, {"F8", Key::F8},
    {"F9", Key::F9}, {"F10", Key::F10}, {"F11", Key::F11}, {"F12", Key::F12},
    {"Up", Key::Up}, {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right},
    {"Home", Key::Home}, {"End", Key::End}, {"PgUp", Key::PgUp}, {"PgDn", Key::PgDn},
    {"Ins", Key::Ins}, {"Del", Key::Del},
    {"KP0", Key::KP0}, {"KP1", Key::KP1}, {"KP2", Key::KP2}, {"KP3", Key::KP3},
    {"KP4", Key::KP4}, {"KP5", Key::KP5}, {"KP6", Key::KP6}, {"KP7", Key::KP7},
    {"KP8", Key::KP8}, {"KP9", Key::KP9}, {"KP.", Key::KPDot}, {"KP-", Key::KPMinus},
    {"KPEnter", Key::KPEnter}, {"Break", Key::Break},
};

struct Prefix {
  const char* text;
  uint8_t mod;
};
// KeyName writes prefixes in this order, so Alt, Ctrl and Shift on F1 come out as
// "Shift-Ctrl-Alt-F1"; reading accepts them in any order.
constexpr Prefix kPrefixes[] = {{"Shift-", kShift}, {"Ctrl-", kCtrl}, {"Alt-", kAlt}};

// Splits on blanks (spaces and tabs).
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // Trailing blanks leave i and j both at the end of the string; no empty word may come of that.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A decimal number in [lo, hi]; no sign, no blanks.
bool Decimal(const std::string& s, uint64_t lo, uint64_t hi, uint64_t& out) {
  // Ten digits are enough for the largest 32-bit number and cannot overflow v, whose largest value
  // here is 9999999999. Leading zeros count towards the ten.
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool Hex16(const std::string& s, uint16_t& out) {
  // At most four digits keep v within FFFF, so the cast below loses nothing.
  if (s.empty() || s.size() > 4) return false;
  unsigned v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9') ? c - '0'
          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
          : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  out = static_cast<uint16_t>(v);
  return true;
}

InputEvent KeyEvent(const KeyPress& k) {
  InputEvent ev;
  ev.type = InputEvent::Type::Key;
  ev.key = k;
  return ev;
}

// Move, press and release at one point: a click is one group.
Group Click(Button b, int x, int y) {
  Group g(3);
  g[0].type = InputEvent::Type::Move;
  g[1].type = InputEvent::Type::Press;
  g[2].type = InputEvent::Type::Release;
  for (auto& ev : g) {
    ev.button = b;
    ev.x = x;
    ev.y = y;
  }
  return g;
}

// The z100's text cells are 8 x 9 pixels; a cell click lands in its middle.
constexpr int kCellW = 8, kCellH = 9;
constexpr uint64_t kMaxPixel = 9999;
constexpr uint64_t kMaxWaitMs = 24ull * 3600 * 1000;

// Parses one command line into `item`; false with `why` set on error.
bool ParseLine(const std::string& line, uint16_t maxCode, Item& item, std::string& why) {
  std::vector<std::string> w = Words(line);
  // There is a first word because Parse skips blank lines before it calls this.
  const std::string& cmd = w[0];
  // n counts the arguments without the command word. Callers check it before they index w, and
  // `why` is set here, so they can just return false.
  auto need = [&](size_t n) {
    if (w.size() < n + 1) { why = "missing argument to '" + cmd + "'"; return false; }
    return true;
  };
  auto exactly = [&](size_t n) {
    if (!need(n)) return false;
    if (w.size() > n + 1) { why = "too many arguments to '" + cmd + "'"; return false; }
    return true;
  };
  auto keys = [&](std::vector<KeyPress>& out) {
    if (!need(1)) return false;
    for (size_t i = 1; i < w.size(); ++i) {
      KeyPress k;
      if (!ParseKeyName(w[i], k)) { why = "unknown key name '" + w[i] + "'"; return false; }
      out.push_back(k);
    }
    return true;
  };
  auto number = [&](const std::string& s, uint64_t lo, uint64_t hi, uint64_t& v) {
    if (Decimal(s, lo, hi, v)) return true;
    why = "bad number '" + s + "'";
    return false;
  };
  auto button = [&](const std::string& s, Button& b) {
    if (s == "left") { b = Button::Left; return true; }
    if (s == "right") { b = Button::Right; return true; }
    why = "unknown button '" + s + "' (left or right)";
    return false;
  };

  if (cmd == "typed") {
    uint64_t ms;
    // The time is limited to one day, 86400000 ms. need(2) comes first because number reads w[1]
    // at once.
    if (!need(2) || !number(w[1], 0, kMaxWaitMs, ms)) return false;
    // Takes the time out, since keys() reads names from word 1 on. Erasing behind word 0 leaves
    // `cmd`, a reference to that word, valid.
    w.erase(w.begin() + 1);
    std::vector<KeyPress> ks;
    if (!keys(ks)) return false;
    item.kind = Item::Kind::Typed;
    item.ms = static_cast<int64_t>(ms);
    for (const auto& k : ks) item.keys.push_back(KeyEvent(k));
    return true;
  }
  if (cmd == "key" || cmd == "ahead") {
    std::vector<KeyPress> ks;
    if (!keys(ks)) return false;
    if (cmd == "ahead") {
      item.kind = Item::Kind::Ahead;
      for (const auto& k : ks) item.keys.push_back(KeyEvent(k));
    } else {
      // Each key is a group of its own, so "key a b" is spread over two waits, while `ahead` and
      // `typed` keep their keys together in one list.
      for (const auto& k : ks) item.groups.push_back({KeyEvent(k)});
    }
    return true;
  }
  if (cmd == "type") {
    // The rest of the line after one blank, spaces included.
    size_t at = line.find_first_not_of(" \t");
    // Skips the four letters of the command and one blank. With "type  Ab " the text is " Ab ":
    // the second blank and the trailing one are typed too, which is why this works on the line and
    // not on the words.
    std::string text = line.size() > at + 5 ? line.substr(at + 5) : "";
    if (text.empty()) { why = "missing argument to 'type'"; return false; }
    for (char c : text) {
      KeyPress k;
      if (!KeyForChar(c, k)) {
        char hex[8];
        // Without the cast a negative char would be widened and print as FFFFFFC3 instead of C3.
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
        why = std::string("cannot type the character ") + hex;
        return false;
      }
      item.groups.push_back({KeyEvent(k)});
    }
    return true;
  }
  if (cmd == "code") {
    if (!need(1)) return false;
    for (size_t i = 1; i < w.size(); ++i) {
      InputEvent ev;
      ev.type = InputEvent::Type::Code;
      if (!Hex16(w[i], ev.code)) { why = "bad number '" + w[i] + "' (1 to 4 hex digits)"; return false; }
      if (ev.code > maxCode) {
        char most[8];
        std::snprintf(most, sizeof most, "%X", maxCode);
        why = "code '" + w[i] + "' is above " + most + ", the machine's largest key code";
        return false;
      }
      item.groups.push_back({ev});
    }
    return true;
  }
  if (cmd == "click" || cmd == "cell") {
    if (!exactly(3)) return false;
    Button b;
    uint64_t x, y;
    if (!button(w[1], b)) return false;
    if (cmd == "click") {
      if (!number(w[2], 0, kMaxPixel, x) || !number(w[3], 0, kMaxPixel, y)) return false;
    } else {
      if (!number(w[2], 1, kCols, x) || !number(w[3], 1, kRows, y)) return false;
      // Cells count from 1 and pixels from 0. Column 80 gives 8 * 79 + 4 = 636, and row 25 gives 9
      // * 24 + 4 = 220.
      x = kCellW * (x - 1) + kCellW / 2;
      y = kCellH * (y - 1) + kCellH / 2;
    }
    item.groups.push_back(Click(b, static_cast<int>(x), static_cast<int>(y)));
    return true;
  }
  if (cmd == "wait") {
    uint64_t ms;
    if (!exactly(1) || !number(w[1], 0, kMaxWaitMs, ms)) return false;
    item.kind = Item::Kind::Wait;
    item.ms = static_cast<int64_t>(ms);
    return true;
  }
  if (cmd == "random" || cmd == "dice") {
    if (!need(1)) return false;
    item.kind = Item::Kind::Rig;
    bool dice = cmd == "dice";
    for (size_t i = 1; i < w.size(); ++i) {
      uint64_t v;
      // A die's faces start at 1 but its draws at 0, so "dice 1 6" stores 0 and 5. The lower limit
      // of 1 keeps the subtraction below from wrapping around.
      if (!number(w[i], dice ? 1 : 0, UINT32_MAX, v)) return false;
      item.values.push_back(static_cast<uint32_t>(dice ? v - 1 : v));
    }
    return true;
  }
  if (cmd == "screen" || cmd == "png") {
    if (!need(1)) return false;
    item.kind = Item::Kind::Dump;
    item.png = cmd == "png";
    // The inner Trim puts the command word at position 0 so that its length can be cut off; the
    // outer one drops the blanks before the name. Blanks inside the name stay, as in "out/a
    // b.txt".
    item.file = Trim(Trim(line).substr(cmd.size()));
    return true;
  }
  why = "unknown command '" + cmd + "'";
  return false;
}

}  // namespace

// A capital becomes the small letter with kShift, so 'A' gives 'a' and kShift. Other shifted
// characters, such as '?', keep their own character and get no modifier. `out` is reset even when
// the result is false.
bool KeyForChar(char c, KeyPress& out) {
  out = KeyPress{};
  if (c == ' ') { out.key = Key::Space; return true; }
  if (c == '\t') { out.key = Key::Tab; return true; }
  // Bytes from 0x80 up fail here whether char is signed (they are negative) or unsigned (they are
  // above 0x7E).
  if (c < 0x21 || c > 0x7E) return false;
  out.key = Key::Char;
  out.ch = c;
  if (c >= 'A' && c <= 'Z') {
    out.ch = static_cast<char>(c - 'A' + 'a');
    out.mods = kShift;
  }
  return true;
}

bool ParseKeyName(const std::string& name, KeyPress& out) {
  std::string rest = name;
  uint8_t mods = 0;
  // Goes round until a whole pass strips nothing, which is what allows the prefixes in any order.
  for (bool more = true; more;) {
    more = false;
    for (const auto& p : kPrefixes) {
      size_t n = std::strlen(p.text);
      // A prefix is stripped only if something is left behind it: "Ctrl--" leaves the key "-",
      // while a bare "Ctrl-" stays whole and matches no name.
      if (rest.size() > n && rest.compare(0, n, p.text) == 0) {
        mods |= p.mod;
        rest.erase(0, n);
        more = true;
      }
    }
  }
  if (rest.size() == 1) {
    // KeyForChar would accept a blank or a tab, but as key names these must be spelled out, as
    // Space and Tab.
    if (rest[0] == ' ' || rest[0] == '\t' || !KeyForChar(rest[0], out)) return false;
    // Adds to the Shift a capital has already set: "Ctrl-C" ends up with kCtrl and kShift.
    out.mods |= mods;
    return true;
  }
  for (const auto& k : kNamedKeys) {
    if (rest == k.name) {
      out = KeyPress{k.key, 0, mods};
      return true;
    }
  }
  return false;
}

std::string KeyName(const KeyPress& key) {
  std::string base;
  uint8_t mods = key.mods;
  if (key.key == Key::Char) {
    KeyPress typed;
    // A blank or tab held as Key::Char has no name, because reading one back would give Key::Space
    // or Key::Tab, a different key.
    if (!KeyForChar(key.ch, typed) || typed.key != Key::Char) return "";
    mods |= typed.mods;
    base = std::string(1, typed.ch);
    // A capital stands for the letter with Shift.
    if (typed.ch >= 'a' && typed.ch <= 'z' && (mods & kShift)) {
      base[0] = static_cast<char>(typed.ch - 'a' + 'A');
      // The capital already says Shift, so no prefix is written for it: 'c' with kCtrl and kShift
      // is "Ctrl-C". For '?' the bit stays and gives "Shift-?".
      mods &= static_cast<uint8_t>(~kShift);
    }
  } else {
    for (const auto& k : kNamedKeys) {
      if (k.key == key.key) base = k.name;
    }
    if (base.empty()) return "";
  }
  std::string name;
  for (const auto& p : kPrefixes) {
    if (mods & p.mod) name += p.text;
  }
  return name + base;
}

bool IsBreak(const InputEvent& ev) {
  // Ctrl-C's character on either machine (the PC's word 2E03, the Z-100's 03).
  if (ev.type == InputEvent::Type::Code) return (ev.code & 0xFF) == 3;
  if (ev.type != InputEvent::Type::Key) return false;
  // Break counts with or without Ctrl. The letter is compared in lower case, the form KeyForChar
  // stores, so "Ctrl-C" with its Shift counts as well.
  return ev.key.key == Key::Break || (ev.key.key == Key::Char && ev.key.ch == 'c' && (ev.key.mods & kCtrl));
}

std::string Line(const Item& item) {
  auto names = [](const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& ev : events) {
      const std::string name = ev.type == InputEvent::Type::Key ? KeyName(ev.key) : "";
      // One event without a name empties the whole list, so a `typed` line is left out rather than
      // written with a key missing.
      if (name.empty()) return std::string();
      out += " " + name;
    }
    return out;
  };
  switch (item.kind) {
    case Item::Kind::Wait: return "wait " + std::to_string(item.ms);
    case Item::Kind::Typed: {
      const std::string keys = names(item.keys);
      // `keys` begins with a blank, so it follows the number directly: "typed 120" and " b".
      return keys.empty() ? "" : "typed " + std::to_string(item.ms) + keys;
    }
    case Item::Kind::Input: break;
    default: return "";
  }
  // Several groups would need several lines; the item of "key a b" has two and gives "".
  if (item.groups.size() != 1) return "";
  // The first event that has a line decides. A click's group starts with a move, which is passed
  // over, and the press then supplies button and place.
  for (const InputEvent& ev : item.groups[0]) {
    switch (ev.type) {
      case InputEvent::Type::Key: {
        const std::string name = KeyName(ev.key);
        return name.empty() ? "" : "key " + name;
      }
      case InputEvent::Type::Code: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", ev.code);
        return std::string("code ") + hex;
      }
      case InputEvent::Type::Press:
        return std::string("click ") + (ev.button == Button::Left ? "left " : "right ") + std::to_string(ev.x) +
               " " + std::to_string(ev.y);
      default: break;  // the pointer's moves and the releases belong to the click
    }
  }
  return "";
}

bool Parse(const std::string& text, const std::string& name, Script& out, std::string& error,
           uint16_t maxCode) {
  out = Script{};
  out.name = name;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Files with CR LF line ends leave the CR here; it would otherwise become part of the last
    // word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    // Tested before the line joins `source`. A recording puts live input after that text, and an
    // `end` in it would cut the live input off on replay.
    if (t == "end") break;
    out.source += line + "\n";
    if (t.empty() || t[0] == '#') continue;
    Item item;
    item.line = number;
    std::string why;
    // Gets the untrimmed line, as `type` needs its trailing blanks. On failure `out` still holds
    // the items of the lines before.
    if (!ParseLine(line, maxCode, item, why)) {
      error = name + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    out.items.push_back(std::move(item));
  }
  return true;
}

bool Load(const std::string& path, Script& out, std::string& error, uint16_t maxCode) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // errno is saved at once, before a later call can change it.
  int err = f ? 0 : errno;
  if (f) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // On some systems a folder opens without error and only the read fails, so this check is
    // needed besides the one on fopen.
    if (std::ferror(f)) err = errno ? errno : EIO;
    std::fclose(f);
  }
  if (err) {
    // No line was read; the 1 just keeps the message in the FILE:LINE form of the others.
    error = path + ":1: cannot read the script (" + std::strerror(err) + ")";
    return false;
  }
  return Parse(text, path, out, error, maxCode);
}

}  // namespace host::script
