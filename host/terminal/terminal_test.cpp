// The terminal front end: the key decoder, the cell renderer, and whole runs
// of a tiny program in a pseudo-terminal (keys in, screen out, the terminal's
// modes after every way out).
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/frontend.h"
#include "host/terminal/keys.h"
#include "host/terminal/render.h"
#include "tests/support/pty.h"
#include "tests/support/vt.h"

namespace host::terminal {
namespace {

using test_support::Vt;

// ---------------------------------------------------------------- the decoder

struct KeyCase {
  const char* bytes;
  size_t size;
  KeyPress key;
};

#define BYTES(s) s, sizeof(s) - 1

TEST(DecodeKey, TerminalSequencesBecomeKeys) {
  const KeyCase cases[] = {
      {BYTES("a"), {Key::Char, 'a', 0}},
      {BYTES("A"), {Key::Char, 'a', kShift}},
      {BYTES("?"), {Key::Char, '?', 0}},
      {BYTES(" "), {Key::Space, 0, 0}},
      {BYTES("\r"), {Key::Enter, 0, 0}},
      {BYTES("\t"), {Key::Tab, 0, 0}},
      {BYTES("\x7f"), {Key::Backspace, 0, 0}},
      {BYTES("\x08"), {Key::Backspace, 0, 0}},
      {BYTES("\x03"), {Key::Char, 'c', kCtrl}},
      {BYTES("\x1a"), {Key::Char, 'z', kCtrl}},
      {BYTES("\x0a"), {Key::Char, 'j', kCtrl}},
      {"\0", 1, {Key::Space, 0, kCtrl}},
      {BYTES("\x1b[A"), {Key::Up, 0, 0}},
      {BYTES("\x1bOB"), {Key::Down, 0, 0}},
      {BYTES("\x1b[1;5C"), {Key::Right, 0, kCtrl}},
      {BYTES("\x1b[1;2D"), {Key::Left, 0, kShift}},
      {BYTES("\x1b[1;7A"), {Key::Up, 0, kCtrl | kAlt}},
      {BYTES("\x1b[H"), {Key::Home, 0, 0}},
      {BYTES("\x1bOF"), {Key::End, 0, 0}},
      {BYTES("\x1b[1~"), {Key::Home, 0, 0}},
      {BYTES("\x1b[4~"), {Key::End, 0, 0}},
      {BYTES("\x1b[5~"), {Key::PgUp, 0, 0}},
      {BYTES("\x1b[6;3~"), {Key::PgDn, 0, kAlt}},
      {BYTES("\x1b[2~"), {Key::Ins, 0, 0}},
      {BYTES("\x1b[3;5~"), {Key::Del, 0, kCtrl}},
      {BYTES("\x1bOP"), {Key::F1, 0, 0}},
      {BYTES("\x1b[1;2Q"), {Key::F2, 0, kShift}},
      {BYTES("\x1bO5S"), {Key::F4, 0, kCtrl}},
      {BYTES("\x1b[15~"), {Key::F5, 0, 0}},
      {BYTES("\x1b[21~"), {Key::F10, 0, 0}},
      {BYTES("\x1b[24;5~"), {Key::F12, 0, kCtrl}},
      {BYTES("\x1b[[C"), {Key::F3, 0, 0}},
      {BYTES("\x1b[Z"), {Key::Tab, 0, kShift}},
      {BYTES("\x1bOM"), {Key::KPEnter, 0, 0}},
      {BYTES("\x1bx"), {Key::Char, 'x', kAlt}},
      {BYTES("\x1bX"), {Key::Char, 'x', kShift | kAlt}},
      {BYTES("\x1b\r"), {Key::Enter, 0, kAlt}},
      {BYTES("\x1b\x1b[A"), {Key::Up, 0, kAlt}},
      {BYTES("\x1b\x1b"), {Key::Esc, 0, kAlt}},
  };
  for (const KeyCase& c : cases) {
    const std::string_view in(c.bytes, c.size);
    Decoded d;
    EXPECT_EQ(DecodeKey(in, true, d), c.size) << testing::PrintToString(std::string(in));
    EXPECT_EQ(d.kind, Decoded::Kind::Key) << testing::PrintToString(std::string(in));
    EXPECT_EQ(d.key.key, c.key.key) << testing::PrintToString(std::string(in));
    EXPECT_EQ(d.key.ch, c.key.ch) << testing::PrintToString(std::string(in));
    EXPECT_EQ(d.key.mods, c.key.mods) << testing::PrintToString(std::string(in));
  }
}

TEST(DecodeKey, WaitsForTheRestOfASequenceUntilItSettles) {
  struct Case {
    const char* bytes;
    Key settledKey;  // what the bytes are once nothing follows
    char ch;
    uint8_t mods;
  } cases[] = {
      {"\x1b", Key::Esc, 0, 0},
      {"\x1b[", Key::Char, '[', kAlt},
      {"\x1bO", Key::Char, 'o', kShift | kAlt},
      {"\x1b[1;5", Key::Char, '[', kAlt},
  };
  for (const Case& c : cases) {
    Decoded d;
    EXPECT_EQ(DecodeKey(c.bytes, false, d), 0u) << c.bytes + 1;
    EXPECT_GT(DecodeKey(c.bytes, true, d), 0u) << c.bytes + 1;
    EXPECT_EQ(d.key.key, c.settledKey) << c.bytes + 1;
    EXPECT_EQ(d.key.ch, c.ch) << c.bytes + 1;
    EXPECT_EQ(d.key.mods, c.mods) << c.bytes + 1;
  }
  Decoded d;
  EXPECT_EQ(DecodeKey("\xc3", false, d), 0u);  // half a UTF-8 character
}

TEST(DecodeKey, DecodesAStreamKeyByKey) {
  std::string in = "q\x1b[A\x1b[?1;2c\xc3\xa9\x1b[99~\x1b[1\x01Z";
  std::vector<Decoded> got;
  while (!in.empty()) {
    Decoded d;
    const size_t used = DecodeKey(in, false, d);
    ASSERT_GT(used, 0u) << testing::PrintToString(in);
    in.erase(0, used);
    got.push_back(d);
  }
  using K = Decoded::Kind;
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0].key.ch, 'q');
  EXPECT_EQ(got[1].key.key, Key::Up);
  EXPECT_EQ(got[2].kind, K::Skip);  // a terminal's reply
  EXPECT_EQ(got[3].kind, K::Skip);  // é has no key on the machine
  EXPECT_EQ(got[4].kind, K::Skip);  // an unknown key
  EXPECT_EQ(got[5].kind, K::Skip);  // a sequence cut by a control byte...
  EXPECT_EQ(got[6].kind, K::Key);   // ...which still counts
  EXPECT_EQ(got[6].key.ch, 'a');
  EXPECT_EQ(got[6].key.mods, kCtrl);
  EXPECT_EQ(got[7].key.mods, kShift);
}

TEST(DecodeKey, SgrMouseReportsBecomeClicks) {
  struct Case {
    const char* bytes;
    Decoded::Kind kind;
    Button button;
    bool press;
    int col, row;
  } cases[] = {
      {"\x1b[<0;11;3M", Decoded::Kind::Mouse, Button::Left, true, 10, 2},
      {"\x1b[<0;11;3m", Decoded::Kind::Mouse, Button::Left, false, 10, 2},
      {"\x1b[<2;80;25M", Decoded::Kind::Mouse, Button::Right, true, 79, 24},
      {"\x1b[<1;5;5M", Decoded::Kind::Skip, Button::Left, false, 0, 0},   // middle button
      {"\x1b[<64;5;5M", Decoded::Kind::Skip, Button::Left, false, 0, 0},  // wheel
      {"\x1b[<32;5;5M", Decoded::Kind::Skip, Button::Left, false, 0, 0},  // motion
      {"\x1b[M !!", Decoded::Kind::Skip, Button::Left, false, 0, 0},      // legacy report
  };
  for (const Case& c : cases) {
    Decoded d;
    EXPECT_EQ(DecodeKey(c.bytes, false, d), std::strlen(c.bytes)) << c.bytes + 1;
    EXPECT_EQ(d.kind, c.kind) << c.bytes + 1;
    if (c.kind != Decoded::Kind::Mouse) continue;
    EXPECT_EQ(d.button, c.button) << c.bytes + 1;
    EXPECT_EQ(d.press, c.press) << c.bytes + 1;
    EXPECT_EQ(d.col, c.col) << c.bytes + 1;
    EXPECT_EQ(d.row, c.row) << c.bytes + 1;
  }
}

// ---------------------------------------------------------------- the renderer

constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

Screen TextScreen() {
  Screen s;
  s.width = 640, s.height = 200;
  s.pixels.assign(640 * 200, 0);
  s.palette = kPalette;
  const std::string hello = "Hello \xCD\x01";  // ═ and ☺ in code page 437
  for (size_t i = 0; i < hello.size(); ++i) s.cells[i] = {static_cast<uint8_t>(hello[i]), 14, 1, false, false};
  s.cells[kCols * 24 + 79] = {'Z', 15, 12, false, true};  // blinking on red
  return s;
}

TEST(RenderFrame, DrawsEverythingFirstThenOnlyWhatChanged) {
  Renderer r;
  Screen s = TextScreen();
  std::string out;
  RenderFrame(r, s, out);
  EXPECT_EQ(out.rfind("\x1b[?2026h\x1b[?25l\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
  // Back to a dark colour after a bright one: no bold left over to brighten it.
  EXPECT_NE(out.find("\x1b[0;93;44mHello ═☺\x1b[22;37;40m"), std::string::npos);
  // Blinking on red: the attribute's background 12 is not a bright bar, and
  // no blink escape of the terminal's own, which some show as one.
  EXPECT_NE(out.find(" \x1b[97;41mZ\x1b[?2026l"), std::string::npos);
  EXPECT_TRUE(r.blinking);
  Vt vt(80, 25);
  vt.Feed(out);
  EXPECT_EQ(vt.Line(0, 12), "Hello ═☺    ");
  EXPECT_EQ(vt.Line(24, 80), std::string(79, ' ') + "Z");

  r.blinkOff = true;  // the other phase hides the blinking text
  out.clear();
  RenderFrame(r, s, out);
  EXPECT_EQ(out, "\x1b[?2026h\x1b[?25l\x1b[25;80H\x1b[0;31;41mZ\x1b[?2026l");
  r.blinkOff = false;

  s.cells[kCols * 2 + 5] = {'A', 4, 0, false, false};
  s.cells[kCols * 2 + 6] = {'B', 4, 0, false, false};
  s.cells[kCols * 24 + 79] = {'Z', 15, 4, false, false};
  out.clear();
  RenderFrame(r, s, out);
  EXPECT_EQ(out, "\x1b[?2026h\x1b[?25l\x1b[3;6H\x1b[0;31;40mAB\x1b[25;80H\x1b[97;41mZ\x1b[?2026l");
  EXPECT_FALSE(r.blinking);

  out.clear();
  RenderFrame(r, s, out);
  EXPECT_EQ(out, "");

  s.cursor = {true, 10, 3};
  RenderFrame(r, s, out);
  EXPECT_EQ(out, "\x1b[?2026h\x1b[?25l\x1b[4;11H\x1b[?25h\x1b[?2026l");

  out.clear();
  r.valid = false;  // after a resize
  RenderFrame(r, s, out);
  vt.Feed(out);
  EXPECT_EQ(vt.Line(2, 8), "     AB ");
  EXPECT_TRUE(vt.cursorVisible);
  EXPECT_EQ(vt.col, 10);
  EXPECT_EQ(vt.row, 3);
}

TEST(RenderFrame, SpeaksTheTerminalsColours) {
  struct Case {
    Colours colours;
    uint32_t rgb;
    const char* sgr;
  } cases[] = {
      {Colours::TrueColour, 0x123456, "\x1b[0;38;2;18;52;86;48;2;0;0;0mX"},
      {Colours::Indexed256, 0x123456, "\x1b[0;38;5;23;48;5;16mX"},
      {Colours::Indexed256, 0x808080, "\x1b[0;38;5;244;48;5;16mX"},
      {Colours::Ansi16, 0x0000FF, "\x1b[0;34;40mX"},
      {Colours::Ansi16, 0xFFFF55, "\x1b[0;93;40mX"},
      {Colours::Ansi16, 0xAA5500, "\x1b[0;33;40mX"},  // brown
      {Colours::Ansi8, 0xFFFF55, "\x1b[0;1;33;40mX"},   // the console's bright is bold
  };
  for (const Case& c : cases) {
    Renderer r;
    r.colours = c.colours;
    Screen s;
    s.palette[9] = c.rgb;
    s.cells[0] = {'X', 9, 0, false, false};
    std::string out;
    RenderFrame(r, s, out);
    EXPECT_NE(out.find(c.sgr), std::string::npos) << c.sgr + 1 << " in " << testing::PrintToString(out);
  }
}

TEST(ChooseColours, FromTheTerminalsOwnWord) {
  struct Case {
    const char* colorterm;
    const char* term;
    int terminfo;  // max_colors of TERM's entry, -1 none
    Colours want;
  } cases[] = {
      {"truecolor", "xterm", 8, Colours::TrueColour},
      {"24bit", nullptr, -1, Colours::TrueColour},
      {nullptr, "xterm-direct", -1, Colours::TrueColour},
      {nullptr, "xterm-kitty", 1 << 24, Colours::TrueColour},
      {nullptr, "xterm-256color", -1, Colours::Indexed256},
      {nullptr, "tmux-256color", 256, Colours::Indexed256},
      {"", "alacritty", 256, Colours::Indexed256},  // the entry knows better than the name
      {nullptr, "xterm", 8, Colours::Ansi16},
      {nullptr, "vt100", -1, Colours::Ansi16},
      {nullptr, "linux", 8, Colours::Ansi8},
      {nullptr, nullptr, -1, Colours::Ansi16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColours(c.colorterm, c.term, c.terminfo), c.want)
        << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-") << " " << c.terminfo;
  }
}

// A compiled terminfo entry: header, names, booleans, the numbers (16 or 32
// bits each) with max_colors at index 13.
std::string TerminfoEntry(bool wide, int64_t colours, int bools) {
  std::string e;
  auto word = [&](int v) { e += static_cast<char>(v & 0xff), e += static_cast<char>((v >> 8) & 0xff); };
  word(wide ? 01036 : 0432);
  word(5), word(bools), word(14), word(0), word(0);
  e += "test";
  e += '\0';
  e += std::string(static_cast<size_t>(bools), '\1');
  if (e.size() % 2) e += '\0';
  for (int i = 0; i < 14; ++i) {
    const int64_t v = i == 13 ? colours : -1;
    for (int b = 0; b < (wide ? 4 : 2); ++b) e += static_cast<char>((v >> (8 * b)) & 0xff);
  }
  return e;
}

TEST(ChooseColours, ReadsTheTerminfoEntryAndNothingBeyondIt) {
  EXPECT_EQ(TerminfoEntryColours(TerminfoEntry(false, 256, 2)), 256);
  EXPECT_EQ(TerminfoEntryColours(TerminfoEntry(false, 8, 3)), 8);  // odd: a byte of padding
  EXPECT_EQ(TerminfoEntryColours(TerminfoEntry(true, 1 << 24, 1)), 1 << 24);
  EXPECT_EQ(TerminfoEntryColours(TerminfoEntry(false, -1, 2)), -1);  // absent
  const std::string whole = TerminfoEntry(false, 256, 2);
  for (size_t cut : {size_t{0}, size_t{5}, size_t{12}, whole.size() - 1}) {
    EXPECT_EQ(TerminfoEntryColours(whole.substr(0, cut)), -1) << cut;
  }
  std::string badMagic = whole;
  badMagic[0] = 'x';
  EXPECT_EQ(TerminfoEntryColours(badMagic), -1);
  for (const char* dir : {"/usr/share/terminfo", "/lib/terminfo"}) {
    if (std::filesystem::exists(std::string(dir) + "/x/xterm-256color")) {
      EXPECT_EQ(TerminfoColours("xterm-256color"), 256);  // an entry as the system compiled it
    }
    if (std::filesystem::exists(std::string(dir) + "/l/linux")) {
      EXPECT_EQ(TerminfoColours("linux"), 8);
    }
  }
  EXPECT_EQ(TerminfoColours("../../etc/passwd"), -1);  // a name, never a path
  EXPECT_EQ(TerminfoColours(nullptr), -1);
}

// A CGA-like graphics screen (320 x 200: 4 x 8 pixels a cell), all colour 0
// but for cell 0, painted by `paint(x, y)` (cell pixels).
template <typename Paint>
Screen GraphicsScreen(Paint paint) {
  Screen s;
  s.width = 320, s.height = 200;
  s.pixels.assign(320 * 200, 0);
  s.palette = kPalette;
  for (Cell& c : s.cells) c.graphics = true;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 4; ++x) s.pixels[y * 320 + x] = static_cast<uint8_t>(paint(x, y));
  }
  return s;
}

TEST(RenderFrame, DrawsGraphicsCellsWithBlocksInTheirTwoBestColours) {
  const Screen topBottom = GraphicsScreen([](int, int y) { return y < 4 ? 1 : 2; });
  const Screen diagonal = GraphicsScreen([](int x, int y) { return (x < 2) == (y < 4) ? 1 : 2; });
  const Screen mostlyOne = GraphicsScreen([](int x, int y) { return y < 4 ? 9 : x == 0 && y == 7 ? 15 : 2; });
  const Screen plain = GraphicsScreen([](int, int) { return 4; });
  struct Case {
    const Screen* screen;
    Blocks blocks;
    const char* cell0;  // what is written for cell 0
  } cases[] = {
      {&topBottom, Blocks::Halves, "\x1b[0;34;42m▀"},
      {&topBottom, Blocks::Quadrants, "\x1b[0;34;42m▀"},
      {&topBottom, Blocks::Sextants, "\x1b[0;34;42m\U0001FB0E"},  // the upper two thirds
      {&diagonal, Blocks::Quadrants, "\x1b[0;34;42m▚"},
      {&diagonal, Blocks::Sextants, "\x1b[0;34;42m\U0001FB23"},
      {&mostlyOne, Blocks::Quadrants, "\x1b[0;32;104m▄"},  // a stray white pixel loses
      {&plain, Blocks::Quadrants, "\x1b[0;31;41m "},
  };
  for (const Case& c : cases) {
    Renderer r;
    r.blocks = c.blocks;
    std::string out;
    RenderFrame(r, *c.screen, out);
    EXPECT_NE(out.find(std::string("\x1b[2J\x1b[1;1H") + c.cell0), std::string::npos)
        << c.cell0 << " in " << testing::PrintToString(out.substr(0, 60));
  }
  EXPECT_EQ(ChooseBlocks("sextants", "xterm"), Blocks::Sextants);
  EXPECT_EQ(ChooseBlocks("halves", "xterm"), Blocks::Halves);
  EXPECT_EQ(ChooseBlocks(nullptr, "xterm-256color"), Blocks::Quadrants);
  EXPECT_EQ(ChooseBlocks(nullptr, "linux"), Blocks::Halves);  // the console's font has no quadrants
  EXPECT_EQ(ChooseBlocks("quadrants", "linux"), Blocks::Quadrants);
  EXPECT_EQ(ChooseBlocks(nullptr, nullptr), Blocks::Quadrants);
}

TEST(RenderFrame, GraphicsCellsWithoutAFrameStayInsideIt) {
  Screen s;  // a frame too small for its cells: nothing is read outside it
  s.width = 640, s.height = 200;
  s.pixels.assign(100, 1);
  s.cells[0].graphics = true;
  Renderer r;
  std::string out;
  RenderFrame(r, s, out);
  Vt vt(80, 25);
  vt.Feed(out);
  EXPECT_EQ(vt.Line(0, 2), "▒ ");
}

// ---------------------------------------------------------------- runs in a pseudo-terminal

// The tiny program: a fixed screen, the last input it got on row 3, an end
// with exit code 7 at `q`, with 0 at `e` after clearing its screen, and with
// 35 at the machine's break (Ctrl-C).
namespace tiny {

std::string last = "nothing yet";
int events = 0;
int exitCode = -1;
bool cleared = false;
std::string seed = "no seed";
bool z100Frame = false;  // 640 x 225 in cells of 8 x 9, else 640 x 200 in cells of 8 x 8

std::string Describe(const InputEvent& ev) {
  if (ev.type == InputEvent::Type::Press) {
    return "press " + std::to_string(ev.x) + "," + std::to_string(ev.y);
  }
  return "key " + std::to_string(static_cast<int>(ev.key.key)) + " " + std::to_string(ev.key.mods) + " " +
         (ev.key.ch ? std::string(1, ev.key.ch) : "-");
}

void Source(Screen& s) {
  s = Screen{};
  s.width = 640, s.height = z100Frame ? 225 : 200;
  s.cellHeight = z100Frame ? 9 : 8;
  s.pixels.assign(static_cast<size_t>(s.width * s.height), 0);
  s.palette = kPalette;
  if (cleared) return;
  const std::string lines[] = {"TINY READY", seed, "#" + std::to_string(events) + " " + last};
  for (int row = 0; row < 3; ++row) {
    for (size_t i = 0; i < lines[row].size(); ++i) {
      s.cells[row * kCols + static_cast<int>(i)] = {static_cast<uint8_t>(lines[row][i]), 14, 1, false, false};
      // The pixels as a machine would render them: what the user sees.
      s.pixels[static_cast<size_t>(row * s.cellHeight * 640) + i * 8] = 14;
    }
  }
  s.cells[kCols * 24] = {0xC9, 11, 0, false, true};
  s.cursor = {true, 3, 4};
  s.pointer.visible = true;
  s.pointer.x = 600, s.pointer.y = 190;
}

void Sink(const InputEvent& ev) {
  if (ev.type == InputEvent::Type::Move || ev.type == InputEvent::Type::Release) return;
  ++events;
  last = Describe(ev);
  const bool key = ev.type == InputEvent::Type::Key && ev.key.key == Key::Char;
  if (key && ev.key.ch == 'q' && ev.key.mods == 0) exitCode = 7;
  if (key && ev.key.ch == 'e' && ev.key.mods == 0) exitCode = 0, cleared = true;
  if (key && ev.key.ch == 'c' && ev.key.mods == kCtrl) exitCode = 35;
  ScreenChanged();
}

int Boot() {
  last = "nothing yet", events = 0, exitCode = -1, cleared = false;
  uint32_t n;
  seed = FixedSeed(n) ? "seed " + std::to_string(n) : "no seed";
  SetScreenSource(Source);
  SetInputSink(Sink);
  ScreenChanged();
  uint32_t die;
  ScriptedDraw(6, die);  // a script may rig it out of range
  for (;;) {
    if (WaitInput() == Input::Quit) return 255;
    if (exitCode >= 0) return exitCode;
  }
}

const ProgramInfo kInfo{"tiny", "test machine", "TINY.EXE", "q ends", Boot};

}  // namespace tiny

std::string Row(const std::string& text) { return text + std::string(kCols - text.size(), ' '); }

// The run's own folder, with the script in it, made before the run starts.
struct RunDir {
  std::string dir;
  RunDir(const std::string& script) {
    char tmpl[] = "/tmp/terminal_test.XXXXXX";
    dir = mkdtemp(tmpl);
    std::ofstream(dir + "/script") << script;
  }
  ~RunDir() { std::filesystem::remove_all(dir); }
};

// One run of the tiny program under host::Main in a pseudo-terminal.
// `choose`: no --terminal, the host picks the front end as for a user.
struct PtyRun : RunDir, test_support::Pty {
  explicit PtyRun(std::vector<std::string> options, int cols = 100, int rows = 30, bool noInput = false,
                  const std::string& script = "key x\n", const std::vector<std::string>& env = {},
                  bool choose = false)
      : RunDir(script),
        Pty([this, options, choose] { return Child(options, choose); }, {cols, rows}, noInput, env) {}

  int Child(const std::vector<std::string>& options, bool choose) const {
    std::vector<std::string> args = {"tiny", "--terminal", "--script=" + dir + "/script",
                                     "--screen=" + dir + "/screen.txt", "--data-dir=" + dir};
    if (choose) args.erase(args.begin() + 1);
    args.insert(args.end(), options.begin(), options.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return Main(static_cast<int>(argv.size()), argv.data(), tiny::kInfo);
  }

  void Type(const std::string& bytes) { ASSERT_TRUE(Pty::Type(bytes)); }
};

void ExpectModesAsBefore(const termios& now, const termios& before) {
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  EXPECT_EQ(now.c_cflag, before.c_cflag);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.c_cc), NCCS),
            std::string(reinterpret_cast<const char*>(before.c_cc), NCCS));
}

std::vector<std::string> DumpText(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; lines.size() < kRows && std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TerminalRun, ShowsTheProgramAndHandsItKeysAndClicks) {
  PtyRun run({"--hold=0"});
  ASSERT_GT(run.program, 0);
  // The script's key comes first, then live input.
  ASSERT_TRUE(run.Shows(2, "#1 key 1 0 x")) << run.Row(2);
  EXPECT_TRUE(run.Shows(0, "TINY READY"));
  EXPECT_TRUE(run.vt.alternate);
  EXPECT_EQ(run.vt.Line(0, 100), std::string(100, ' '));  // in the middle of a larger terminal
  EXPECT_EQ((run.Modes().c_lflag & (ECHO | ICANON | ISIG)), 0u);
  EXPECT_NE(run.output.find("\x1b[?1000h\x1b[?1006h"), std::string::npos);  // a pointer is shown
  struct Live {
    const char* bytes;
    InputEvent event;
  } live[] = {
      {"\x1b[A", {InputEvent::Type::Key, {Key::Up, 0, 0}}},
      {"\x1b[15;2~", {InputEvent::Type::Key, {Key::F5, 0, kShift}}},
      // Terminal cells to the middle of the machine's cells under them.
      {"\x1b[<0;21;5M\x1b[<0;21;5m", {InputEvent::Type::Press, {}, 0, Button::Left, 84, 20}},
      // Beside the screen: at its nearest edge.
      {"\x1b[<0;1;1M\x1b[<0;1;1m", {InputEvent::Type::Press, {}, 0, Button::Left, 4, 4}},
      {"\x1b[<2;100;30M\x1b[<2;100;30m", {InputEvent::Type::Press, {}, 0, Button::Right, 636, 196}},
      {"\x1b", {InputEvent::Type::Key, {Key::Esc, 0, 0}}},
  };
  int n = 1;
  for (const Live& l : live) {
    run.Type(l.bytes);
    const std::string want = "#" + std::to_string(++n) + " " + tiny::Describe(l.event);
    EXPECT_TRUE(run.Shows(2, want)) << want << " / " << run.Row(2);
  }
  EXPECT_TRUE(run.Until([&] { return run.vt.cursorVisible && run.vt.col == run.left + 3 && run.vt.row == run.top + 4; }));
  run.Type("q");
  EXPECT_EQ(run.Wait(), 7);

  ExpectModesAsBefore(run.Modes(), run.before);
  EXPECT_NE(run.output.rfind("\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l"), std::string::npos);
  EXPECT_FALSE(run.vt.alternate);  // the shell's own screen is back
  EXPECT_EQ(run.vt.Line(run.top, 100), std::string(100, ' '));
  const std::vector<std::string> dump = DumpText(run.dir + "/screen.txt");
  ASSERT_EQ(dump.size(), size_t(kRows));
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(Vt::Text(run.vt.lastAlternate, run.top + row, kCols, run.left), dump[row]) << "row " << row;
  }
  EXPECT_EQ(dump[2], Row("#8 key 1 0 q"));
}

// The Z-100's cells are 8 x 9 pixels: a click lands in the middle of one,
// and never below the frame's last line.
TEST(TerminalRun, ClicksLandOnTheZ100sPixels) {
  tiny::z100Frame = true;
  PtyRun run({"--hold=0"});
  tiny::z100Frame = false;
  ASSERT_TRUE(run.Shows(2, "#1 key 1 0 x"));
  struct Click {
    const char* bytes;
    const char* shows;
  } clicks[] = {
      {"\x1b[<0;21;5M\x1b[<0;21;5m", "#2 press 84,22"},
      {"\x1b[<0;100;30M\x1b[<0;100;30m", "#3 press 636,220"},
  };
  for (const Click& c : clicks) {
    run.Type(c.bytes);
    EXPECT_TRUE(run.Shows(2, c.shows)) << c.shows << " / " << run.Row(2);
  }
  run.Type("q");
  EXPECT_EQ(run.Wait(), 7);
}

// After the program has ended by itself its last screen stays, with a line
// that says so: below it where the terminal has room, else over its last row.
TEST(TerminalRun, HoldsTheLastScreenUntilAKeyAndSaysSo) {
  const std::string cue = " ended, exit code 7: press a key";
  struct Case {
    int cols, rows, cueLine;
  } cases[] = {{100, 30, 27}, {80, 25, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    PtyRun run({}, c.cols, c.rows);
    ASSERT_TRUE(run.Shows(2, "#1 key 1 0 x"));
    run.Type("q");
    ASSERT_TRUE(run.Shows(2, "#2 key 1 0 q"));
    EXPECT_TRUE(run.ShowsLine(c.cueLine, cue)) << run.vt.Line(c.cueLine, c.cols);
    EXPECT_EQ(waitpid(run.shell, nullptr, WNOHANG), 0);  // still showing it
    EXPECT_FALSE(run.vt.cursorVisible);
    run.Type(" ");
    EXPECT_EQ(run.Wait(), 7);
    ExpectModesAsBefore(run.Modes(), run.before);
  }
}

// A break, or a screen left empty, gives the terminal back at once.
TEST(TerminalRun, ABreakOrAnEmptyScreenIsNotHeld) {
  struct Case {
    const char* key;
    int code;
  } cases[] = {{"\x03", 35}, {"e", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PtyRun run({});
    ASSERT_TRUE(run.Shows(2, "#1 key 1 0 x"));
    run.Type(c.key);
    EXPECT_EQ(run.Wait(), c.code);
    EXPECT_EQ(run.output.find("ended, exit code"), std::string::npos);
    ExpectModesAsBefore(run.Modes(), run.before);
  }
}

TEST(TerminalRun, WithoutATerminalSaysSoInOneLine) {
  PtyRun run({}, 100, 30, /*noInput=*/true);
  EXPECT_EQ(run.Wait(), 2);
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);  // nothing drawn
  EXPECT_EQ(run.output,
            "tiny: the terminal front end needs a terminal on standard input and output; without one, run it with "
            "--headless --script=FILE\r\n");
}

TEST(TerminalRun, AFatalScriptErrorGivesTheTerminalBack) {
  PtyRun run({}, 100, 30, false, "random 9\nkey x\n");
  EXPECT_EQ(run.Wait(), 3);
  ExpectModesAsBefore(run.Modes(), run.before);
  EXPECT_NE(run.output.find("\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l"), std::string::npos);
}

// A terminal one line short: the program waits unseen, keys typed blind
// never reach it, and the screen comes once the terminal is large enough.
TEST(TerminalRun, HoldsInputBackUntilTheScreenFits) {
  PtyRun run({"--hold=0"}, 80, 24, false, "");
  ASSERT_TRUE(run.ShowsLine(0, "tiny needs an 80 x 25 terminal; this one is 80 x 24."));
  EXPECT_TRUE(run.ShowsLine(1, "Make the window larger, or its font smaller."));
  EXPECT_NE(run.output.find("\x1b[8;25;80t"), std::string::npos);  // asked to grow
  run.Type(" z\x1b[<0;5;5M");
  run.Pump(200);
  run.Resize(80, 25);
  EXPECT_TRUE(run.Shows(0, "TINY READY"));
  EXPECT_TRUE(run.Shows(2, "#0 nothing yet"));
  run.Type("y");
  EXPECT_TRUE(run.Shows(2, "#1 key 1 0 y"));
  run.Resize(80, 24);
  ASSERT_TRUE(run.ShowsLine(0, "this one is 80 x 24"));
  run.Type("\x03");  // the way out still works
  EXPECT_EQ(run.Wait(), 255);
  ExpectModesAsBefore(run.Modes(), run.before);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A live run recorded and played again headless ends on the same screen.
#ifdef VOLTRIX_WINDOW_SDL
// Built with a window but started without a display: one line says so,
// then the program plays in the terminal.
TEST(TerminalRun, WithoutADisplayOneLineSaysSoAndTheTerminalPlays) {
  PtyRun run({"--hold=0"}, 100, 30, false, "key x\n", {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, true);
  ASSERT_TRUE(run.Shows(2, "#1 key 1 0 x"));
  run.Type("q");
  EXPECT_EQ(run.Wait(), 7);
  EXPECT_EQ(run.output.rfind("tiny: no window (DISPLAY is not set); using the terminal\r\n", 0), 0u) << run.output;
}
#endif

TEST(TerminalRun, ARecordingReplaysTheRun) {
  char tmpl[] = "/tmp/terminal_record.XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string record = dir + "/played.txt";
  std::string liveDump, script;
  {
    PtyRun run({"--hold=0", "--record=" + record}, 100, 30, false, "key x\nwait 100\n");
    ASSERT_TRUE(run.Shows(2, "#1 key 1 0 x"));
    int n = 1;
    for (const char* bytes : {"a", "\x1b[1;2A", "\x1b[<0;21;5M\x1b[<0;21;5m", "\x01", "Q"}) {
      usleep(20000);  // a pause, then one at a time: each comes at a wait of its own
      run.Type(bytes);
      ASSERT_TRUE(run.Shows(2, "#" + std::to_string(++n) + " ")) << bytes;
    }
    ASSERT_TRUE(run.Shows(2, "#6 key 1 1 q"));
    EXPECT_TRUE(run.Shows(1, "seed "));  // a seed is chosen for the replay
    run.Type("q");
    ASSERT_EQ(run.Wait(), 7);
    liveDump = Contents(run.dir + "/screen.txt");
    script = run.dir + "/script";
  }
  const std::string text = Contents(record);
  std::vector<std::string> lines, commands;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    if (line.rfind("wait ", 0) != 0) commands.push_back(line);
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(testing::internal::RE::FullMatch(
      lines[0], "# tiny --script=" + record +
                    " --seed=[0-9]+ --date=[0-9]{4}-[0-9]{2}-[0-9]{2} --time=[0-9]{2}:[0-9]{2}:[0-9]{2}"))
      << lines[0];
  const std::vector<std::string> want = {lines[0],     commands[1],      "key x",        "key a", "key Shift-Up",
                                         "click left 84 20", "key Ctrl-a", "key Q", "key q"};
  EXPECT_EQ(commands, want) << text;
  EXPECT_NE(text.find("# the script " + script + ", then the live input\nkey x\nwait 100\n"), std::string::npos);
  EXPECT_NE(text.find("\nwait ", text.find("key a")), std::string::npos);  // the pauses between the keys

  // The first line's options, and the recording as the script.
  std::vector<std::string> args = {"tiny", "--headless", "--screen=" + dir + "/replayed.txt", "--data-dir=" + dir};
  std::istringstream header(lines[0].substr(2));
  for (std::string word; header >> word;) {
    if (word.rfind("--", 0) == 0) args.push_back(word);
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  EXPECT_EQ(Main(static_cast<int>(argv.size()), argv.data(), tiny::kInfo), 7);
  EXPECT_EQ(Contents(dir + "/replayed.txt"), liveDump);
  std::filesystem::remove_all(dir);
}

TEST(TerminalRun, EndingSignalsLeaveTheTerminalAsItWas) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    PtyRun run({"--hold=0"});
    ASSERT_TRUE(run.Shows(0, "TINY READY"));
    ASSERT_EQ((run.Modes().c_lflag & ECHO), 0u);
    const size_t mark = run.output.size();
    kill(run.program, sig);
    EXPECT_EQ(run.Wait(), 128 + sig);  // ended by the signal itself
    ExpectModesAsBefore(run.Modes(), run.before);
    EXPECT_NE(run.output.find("\x1b[?1000l\x1b[0m\x1b[?25h", mark), std::string::npos);
  }
}

TEST(TerminalRun, StopRestoresTheTerminalAndContinueTakesItBack) {
  PtyRun run({"--hold=0"});
  ASSERT_TRUE(run.Shows(0, "TINY READY"));
  kill(run.program, SIGTSTP);
  ASSERT_TRUE(run.Until([&] { return run.Stopped(); }));
  ExpectModesAsBefore(run.Modes(), run.before);
  EXPECT_NE(run.output.find("\x1b[?25h"), std::string::npos);

  const size_t mark = run.output.size();
  kill(run.program, SIGCONT);
  ASSERT_TRUE(run.Until([&] { return run.output.find("TINY READY", mark) != std::string::npos; }));
  EXPECT_NE(run.output.find("\x1b[2J", mark), std::string::npos);  // a full repaint
  EXPECT_EQ((run.Modes().c_lflag & (ECHO | ICANON)), 0u);
  run.Type("q");
  EXPECT_EQ(run.Wait(), 7);
  ExpectModesAsBefore(run.Modes(), run.before);
}

}  // namespace
}  // namespace host::terminal
