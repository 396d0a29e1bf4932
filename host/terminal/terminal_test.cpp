// The terminal front end: the key decoder, the cell renderer, and whole runs
// of a tiny program in a pseudo-terminal (keys in, screen out, the terminal's
// modes after every way out).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/frontend.h"
#include "host/terminal/keys.h"
#include "host/terminal/render.h"

namespace host::terminal {
namespace {

// ---------------------------------------------------------------- a screen reader

// Just enough of a terminal to read back what the front end writes: cursor
// moves, erase, visibility of the cursor, UTF-8 text. Colours are ignored.
struct Vt {
  int cols, rows;
  std::vector<std::u32string> lines;
  int col = 0, row = 0;
  bool cursorVisible = true;
  std::string pending;  // an incomplete sequence or character

  Vt(int c, int r) : cols(c), rows(r), lines(r, std::u32string(c, U' ')) {}

  std::string Line(int r, int width) const {
    std::string out;
    for (int c = 0; c < width; ++c) out += Utf8(lines[r][c]);
    return out;
  }

  static std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xc0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xe0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      s += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      s += static_cast<char>(0xf0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      s += static_cast<char>(0x80 | (c & 0x3f));
    }
    return s;
  }

  void LineFeed() {
    if (++row < rows) return;
    row = rows - 1;
    lines.erase(lines.begin());
    lines.emplace_back(cols, U' ');
  }

  void Csi(const std::string& params, char final) {
    if (final == 'H') {
      int r = 1, c = 1;
      std::sscanf(params.c_str(), "%d;%d", &r, &c);
      row = std::clamp(r, 1, rows) - 1;
      col = std::clamp(c, 1, cols) - 1;
    } else if (final == 'J' && params == "2") {
      for (auto& l : lines) l.assign(cols, U' ');
    } else if ((final == 'h' || final == 'l') && params == "?25") {
      cursorVisible = final == 'h';
    }
  }

  void Feed(const std::string& bytes) {
    pending += bytes;
    size_t i = 0;
    while (i < pending.size()) {
      const auto b = static_cast<unsigned char>(pending[i]);
      if (b == 0x1b) {
        if (i + 1 >= pending.size()) break;
        if (pending[i + 1] != '[') {
          i += 2;
          continue;
        }
        size_t j = i + 2;
        while (j < pending.size() && !(pending[j] >= 0x40 && pending[j] <= 0x7e)) ++j;
        if (j >= pending.size()) break;
        Csi(pending.substr(i + 2, j - i - 2), pending[j]);
        i = j + 1;
      } else if (b == '\r') {
        col = 0, ++i;
      } else if (b == '\n') {
        LineFeed(), ++i;
      } else if (b < 0x20) {
        ++i;
      } else {
        const size_t len = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
        if (i + len > pending.size()) break;
        char32_t c = len == 1 ? b : b & (0x3f >> (len - 1));
        for (size_t k = 1; k < len; ++k) c = c << 6 | (pending[i + k] & 0x3f);
        if (col >= cols) col = 0, LineFeed();
        lines[row][col++] = c;
        i += len;
      }
    }
    pending.erase(0, i);
  }
};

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
  s.cells[kCols * 24 + 79] = {'Z', 15, 4, false, true};
  return s;
}

TEST(RenderFrame, DrawsEverythingFirstThenOnlyWhatChanged) {
  Renderer r;
  Screen s = TextScreen();
  std::string out;
  RenderFrame(r, s, out);
  EXPECT_EQ(out.rfind("\x1b[?2026h\x1b[?25l\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
  EXPECT_NE(out.find("\x1b[0;93;44mHello ═☺\x1b[37;40m"), std::string::npos);
  EXPECT_NE(out.find(" \x1b[5;97;41mZ\x1b[?2026l"), std::string::npos);  // blinking
  Vt vt(80, 25);
  vt.Feed(out);
  EXPECT_EQ(vt.Line(0, 12), "Hello ═☺    ");
  EXPECT_EQ(vt.Line(24, 80), std::string(79, ' ') + "Z");

  s.cells[kCols * 2 + 5] = {'A', 4, 0, false, false};
  s.cells[kCols * 2 + 6] = {'B', 4, 0, false, false};
  s.cells[kCols * 24 + 79] = {'Z', 15, 4, false, false};
  out.clear();
  RenderFrame(r, s, out);
  EXPECT_EQ(out, "\x1b[?2026h\x1b[?25l\x1b[3;6H\x1b[0;31;40mAB\x1b[25;80H\x1b[97;41mZ\x1b[?2026l");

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
  EXPECT_EQ(ChooseColours("truecolor", "xterm"), Colours::TrueColour);
  EXPECT_EQ(ChooseColours("24bit", nullptr), Colours::TrueColour);
  EXPECT_EQ(ChooseColours(nullptr, "xterm-256color"), Colours::Indexed256);
  EXPECT_EQ(ChooseColours("", "xterm"), Colours::Ansi16);
  EXPECT_EQ(ChooseColours(nullptr, nullptr), Colours::Ansi16);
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
  EXPECT_EQ(ChooseBlocks("sextants"), Blocks::Sextants);
  EXPECT_EQ(ChooseBlocks("halves"), Blocks::Halves);
  EXPECT_EQ(ChooseBlocks(nullptr), Blocks::Quadrants);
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

// The tiny program: a fixed screen, the last input it got on row 3, and an
// end with exit code 7 at `q`.
namespace tiny {

std::string last = "nothing yet";
int events = 0;
bool quit = false;

std::string Describe(const InputEvent& ev) {
  if (ev.type == InputEvent::Type::Press) {
    return "press " + std::to_string(ev.x) + "," + std::to_string(ev.y);
  }
  return "key " + std::to_string(static_cast<int>(ev.key.key)) + " " + std::to_string(ev.key.mods) + " " +
         (ev.key.ch ? std::string(1, ev.key.ch) : "-");
}

void Source(Screen& s) {
  s = Screen{};
  s.width = 640, s.height = 200;
  s.pixels.assign(640 * 200, 0);
  s.palette = kPalette;
  const std::string lines[] = {"TINY READY", "", "#" + std::to_string(events) + " " + last};
  for (int row = 0; row < 3; ++row) {
    for (size_t i = 0; i < lines[row].size(); ++i) {
      s.cells[row * kCols + static_cast<int>(i)] = {static_cast<uint8_t>(lines[row][i]), 14, 1, false, false};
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
  quit = ev.type == InputEvent::Type::Key && ev.key.key == Key::Char && ev.key.ch == 'q' && ev.key.mods == 0;
  ScreenChanged();
}

int Boot() {
  SetScreenSource(Source);
  SetInputSink(Sink);
  ScreenChanged();
  uint32_t die;
  ScriptedDraw(6, die);  // a script may rig it out of range
  for (;;) {
    if (WaitInput() == Input::Quit) return 255;
    if (quit) return 7;
  }
}

}  // namespace tiny

std::string Row(const std::string& text) { return text + std::string(kCols - text.size(), ' '); }

// One run of the tiny program under host::Main in a pseudo-terminal. The
// child acts as a shell would: the program runs in a process group of its
// own in the foreground, so that a stop signal really stops it.
struct PtyRun {
  int master = -1, slave = -1;
  pid_t shell = -1, program = -1;
  std::string dir, output;
  termios before{};
  Vt vt;

  explicit PtyRun(std::vector<std::string> options, int cols = 100, int rows = 30, bool noInput = false,
                  const std::string& script = "key x\n")
      : vt(cols, rows) {
    char tmpl[] = "/tmp/terminal_test.XXXXXX";
    dir = mkdtemp(tmpl);
    std::ofstream(dir + "/script") << script;
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols), ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return;
    tcgetattr(slave, &before);
    int report[2];
    if (pipe(report) != 0) return;
    std::vector<std::string> args = {"tiny", "--terminal", "--script=" + dir + "/script",
                                     "--screen=" + dir + "/screen.txt", "--data-dir=" + dir};
    args.insert(args.end(), options.begin(), options.end());
    shell = fork();
    if (shell == 0) {
      close(master);
      close(report[0]);
      login_tty(slave);
      const pid_t child = fork();
      if (child == 0) {
        signal(SIGTTOU, SIG_IGN);
        setpgid(0, 0);
        tcsetpgrp(0, getpid());
        signal(SIGTTOU, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (noInput) dup2(open("/dev/null", O_RDONLY), 0);
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        static const ProgramInfo info{"tiny", "test machine", "TINY.EXE", "q ends", tiny::Boot};
        _exit(Main(static_cast<int>(argv.size()), argv.data(), info));
      }
      (void)!write(report[1], &child, sizeof child);
      int status = 0;
      waitpid(child, &status, 0);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    close(report[1]);
    (void)!read(report[0], &program, sizeof program);
    close(report[0]);
    fcntl(master, F_SETFL, O_NONBLOCK);
  }

  ~PtyRun() {
    if (shell > 0 && waitpid(shell, nullptr, WNOHANG) == 0) {
      kill(program, SIGKILL);
      waitpid(shell, nullptr, 0);
    }
    close(master);
    close(slave);
    std::filesystem::remove_all(dir);
  }

  void Pump(int ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) {
      output.append(buffer, static_cast<size_t>(n));
      vt.Feed(std::string(buffer, static_cast<size_t>(n)));
    }
  }

  // Reads the output until `done` holds; false if it never does.
  template <typename Done>
  bool Until(Done done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      Pump(20);
    }
    return true;
  }

  bool Shows(int row, const std::string& text) {
    return Until([&] { return vt.Line(row, std::min(kCols, vt.cols)).rfind(text, 0) == 0; });
  }

  void Type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // The shell's exit code: the program's, or 128 + the signal that ended it.
  int Wait() {
    int status = -1;
    Until([&] { return waitpid(shell, &status, WNOHANG) == shell; });
    Pump(0);
    shell = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  termios Modes() const {
    termios t{};
    tcgetattr(master, &t);
    return t;
  }

  bool Stopped() const {
    std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return state == "T";
  }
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
  ASSERT_TRUE(run.Shows(2, "#1 key 1 0 x")) << run.vt.Line(2, 80);
  EXPECT_TRUE(run.Shows(0, "TINY READY"));
  EXPECT_EQ((run.Modes().c_lflag & (ECHO | ICANON | ISIG)), 0u);
  EXPECT_NE(run.output.find("\x1b[?1000h\x1b[?1006h"), std::string::npos);  // a pointer is shown
  struct Live {
    const char* bytes;
    InputEvent event;
  } live[] = {
      {"\x1b[A", {InputEvent::Type::Key, {Key::Up, 0, 0}}},
      {"\x03", {InputEvent::Type::Key, {Key::Char, 'c', kCtrl}}},
      {"\x1b[15;2~", {InputEvent::Type::Key, {Key::F5, 0, kShift}}},
      {"\x1b[<0;11;3M\x1b[<0;11;3m", {InputEvent::Type::Press, {}, 0, Button::Left, 84, 20}},
      {"\x1b", {InputEvent::Type::Key, {Key::Esc, 0, 0}}},
  };
  int n = 1;
  for (const Live& l : live) {
    run.Type(l.bytes);
    const std::string want = "#" + std::to_string(++n) + " " + tiny::Describe(l.event);
    EXPECT_TRUE(run.Shows(2, want)) << want << " / " << run.vt.Line(2, 80);
  }
  EXPECT_TRUE(run.Until([&] { return run.vt.cursorVisible && run.vt.col == 3 && run.vt.row == 4; }));
  run.Type("q");
  EXPECT_EQ(run.Wait(), 7);

  ExpectModesAsBefore(run.Modes(), run.before);
  EXPECT_NE(run.output.rfind("\x1b[?1000l\x1b[0m\x1b[?25h\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(run.vt.row, 25);  // the shell's prompt comes below the screen
  const std::vector<std::string> dump = DumpText(run.dir + "/screen.txt");
  ASSERT_EQ(dump.size(), size_t(kRows));
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(run.vt.Line(row, kCols), dump[row]) << "row " << row;
  EXPECT_EQ(dump[2], Row("#7 key 1 0 q"));
}

TEST(TerminalRun, HoldsTheLastScreenUntilAKey) {
  PtyRun run({});
  ASSERT_TRUE(run.Shows(2, "#1 key 1 0 x"));
  run.Type("q");
  ASSERT_TRUE(run.Shows(2, "#2 key 1 0 q"));
  EXPECT_EQ(waitpid(run.shell, nullptr, WNOHANG), 0);  // still showing it
  run.Type(" ");
  EXPECT_EQ(run.Wait(), 7);
  ExpectModesAsBefore(run.Modes(), run.before);
}

TEST(TerminalRun, EndOfInputEndsTheProgram) {
  PtyRun run({}, 100, 30, /*noInput=*/true);
  EXPECT_EQ(run.Wait(), 255);
}

TEST(TerminalRun, AFatalScriptErrorGivesTheTerminalBack) {
  PtyRun run({}, 100, 30, false, "random 9\nkey x\n");
  EXPECT_EQ(run.Wait(), 3);
  ExpectModesAsBefore(run.Modes(), run.before);
  EXPECT_NE(run.output.find("\x1b[?1000l\x1b[0m\x1b[?25h"), std::string::npos);
}

TEST(TerminalRun, AsksForALargerTerminalAndRepaintsOnResize) {
  PtyRun run({"--hold=0"}, 60, 20);
  ASSERT_TRUE(run.Shows(0, "tiny needs an 80 x 25 terminal; this one is 60 x 20"));
  winsize ws{};
  ws.ws_col = 80, ws.ws_row = 25;
  ioctl(run.master, TIOCSWINSZ, &ws);  // the program's group gets SIGWINCH
  run.vt = Vt(80, 25);
  EXPECT_TRUE(run.Shows(0, "TINY READY"));
  EXPECT_TRUE(run.Shows(2, "#1 key 1 0 x"));
  run.Type("q");
  EXPECT_EQ(run.Wait(), 7);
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
