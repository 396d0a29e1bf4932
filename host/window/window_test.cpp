// The window front end: the key table, the first window's size, the
// remembered settings, and whole runs on SDL's offscreen driver whose
// picture must equal the headless PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/frontend.h"
#include "host/test_api.h"

#ifdef VOLTRIX_WINDOW_SDL
#include <dlfcn.h>
#include <png.h>

#include <cmath>

#include "host/window/keys.h"
#include "host/picture/picture.h"
#include "host/sdl/sdl.h"
#include "host/window/settings.h"
#include "host/window/window.h"
#include "platform/z100/z100.h"
#include "quombex/quombex.h"
#endif

#ifdef VOLTRIX_WINDOW_SDL
// SDL and the libraries it loads (D-Bus, Xlib) keep a few allocations of
// their own until the process ends; they are not the window's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libdbus-1\nleak:libX11\n"; }
#endif

namespace host {
namespace {

#ifndef VOLTRIX_WINDOW_SDL

TEST(WindowStub, IsNeverAvailable) {
  EXPECT_FALSE(WindowAvailable());
  EXPECT_EQ(MakeWindow(Options{}, ProgramInfo{"p", "m", "P.EXE", "", nullptr}), nullptr);
}

#else

using picture::Rect;
using window::Hotkey;
using window::settings::Settings;

// ---------------------------------------------------------------- keys

TEST(WindowKeys, SymbolsAndModifiersBecomeHostKeys) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    Key key;
    char ch;
    uint8_t mods;
  };
  const Case cases[] = {
      {SDLK_a, 0, Key::Char, 'a', 0},
      {SDLK_a, KMOD_LSHIFT, Key::Char, 'a', kShift},     // capitals stay the letter with Shift
      {SDLK_a, KMOD_CAPS, Key::Char, 'a', 0},            // the machine keeps its own Caps Lock
      {SDLK_c, KMOD_RCTRL, Key::Char, 'c', kCtrl},
      {SDLK_x, KMOD_LALT, Key::Char, 'x', kAlt},
      {SDLK_SLASH, KMOD_LSHIFT, Key::Char, '?', 0},      // the US layout's shifted character
      {SDLK_1, KMOD_RSHIFT, Key::Char, '!', 0},
      {SDLK_QUOTE, KMOD_LSHIFT, Key::Char, '"', 0},
      {SDLK_2, KMOD_LSHIFT | KMOD_LCTRL, Key::Char, '@', kCtrl},
      {SDLK_SEMICOLON, 0, Key::Char, ';', 0},
      {SDLK_SPACE, KMOD_LSHIFT, Key::Space, 0, kShift},
      {SDLK_RETURN, 0, Key::Enter, 0, 0},
      {SDLK_TAB, KMOD_LSHIFT, Key::Tab, 0, kShift},
      {SDLK_F1, KMOD_LSHIFT, Key::F1, 0, kShift},
      {SDLK_F10, KMOD_LALT, Key::F10, 0, kAlt},
      {SDLK_PAGEDOWN, 0, Key::PgDn, 0, 0},
      {SDLK_UP, KMOD_LCTRL, Key::Up, 0, kCtrl},
      {SDLK_KP_5, KMOD_NUM, Key::KP5, 0, 0},
      {SDLK_KP_PERIOD, 0, Key::KPDot, 0, 0},
      {SDLK_KP_ENTER, 0, Key::KPEnter, 0, 0},
      {SDLK_KP_PLUS, 0, Key::Char, '+', 0},
      {SDLK_PAUSE, KMOD_LCTRL, Key::Break, 0, kCtrl},
      {SDLK_PAUSE, 0, Key::None, 0, 0},
      {SDLK_LSHIFT, KMOD_LSHIFT, Key::None, 0, 0},
      {SDLK_CAPSLOCK, 0, Key::None, 0, 0},
  };
  for (const Case& c : cases) {
    KeyPress k = window::MapKey(c.sym, c.mod);
    SCOPED_TRACE(c.sym);
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.ch, c.ch);
    EXPECT_EQ(k.mods, c.key == Key::None ? 0 : c.mods);
  }
  EXPECT_EQ(window::HotkeyFor(SDLK_RETURN, KMOD_LALT), Hotkey::FullScreen);
  EXPECT_EQ(window::HotkeyFor(SDLK_PRINTSCREEN, 0), Hotkey::Screenshot);
  EXPECT_EQ(window::HotkeyFor(SDLK_F5, KMOD_RCTRL), Hotkey::Screenshot);
  EXPECT_EQ(window::HotkeyFor(SDLK_F5, 0), Hotkey::None);  // the program's own F5
  EXPECT_EQ(window::HotkeyFor(SDLK_RETURN, 0), Hotkey::None);
  EXPECT_EQ(window::HotkeyFor(SDLK_RETURN, KMOD_LCTRL), Hotkey::None);
}

// ---------------------------------------------------------------- the first window

TEST(WindowSize, FirstWindowFitsTheDesktop) {
  struct Case {
    double scale;  // --scale or the remembered one, 0 none
    int dw, dh;    // the desktop's usable size, 0 unknown
    double share;  // of the desktop the window may take
    double want;   // the scale it takes; 0: the largest inside the share
  };
  const Case cases[] = {
      {0, 1920, 1080, 0.9, 0}, {0, 1280, 1024, 0.9, 0}, {0, 3840, 2160, 0.9, 0}, {0, 800, 600, 0.9, 0},
      {2, 1920, 1080, 1.0, 2},    // twice the machine's pixels across
      {2.5, 1920, 1080, 1.0, 0},  // larger than the desktop: the largest inside it
      {1.5, 0, 0, 0, 1.5},
      {0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    int w, h;
    double k = window::InitialSize(c.scale, c.dw, c.dh, w, h);
    SCOPED_TRACE(std::to_string(c.scale) + " on " + std::to_string(c.dw) + "x" + std::to_string(c.dh));
    if (c.want > 0) {
      EXPECT_DOUBLE_EQ(k, c.want);
    }
    int sw, sh;
    picture::SizeFor(640, 4.0 / 3.0, true, k, sw, sh);
    EXPECT_EQ(w, sw);
    EXPECT_EQ(h, sh);
    if (c.dw == 0) continue;
    EXPECT_LE(w, c.dw * c.share);
    EXPECT_LE(h, c.dh * c.share);
    if (c.want > 0) continue;
    picture::SizeFor(640, 4.0 / 3.0, true, k + 0.02, sw, sh);  // a little larger no longer fits
    EXPECT_TRUE(sw > c.dw * c.share || sh > c.dh * c.share) << w << "x" << h;
  }
}

// ---------------------------------------------------------------- settings

TEST(WindowSettings, RoundTripAndBadFiles) {
  const Settings kept[] = {
      Settings{},
      Settings{2.5, Scaling::Integer, true},
      Settings{1, Scaling::Nearest, false},
      Settings{0.25, Scaling::Sharp, false},
  };
  for (const Settings& s : kept) {
    std::optional<Settings> back = window::settings::Parse(window::settings::Format(s));
    ASSERT_TRUE(back.has_value()) << window::settings::Format(s);
    EXPECT_EQ(*back, s) << window::settings::Format(s);
  }
  const char* bad[] = {
      "scale=2\nscaling=smooth\n",  // a mode there is none of
      "scale=-1\n",
      "scale=1e300\n",
      "scale=nan\n",
      "scale=2x\n",
      "fullscreen=yes\n",
      "colour=green\n",             // a key there is none of
      "just words\n",
      "\x89PNG\r\n\x1a\n",
  };
  for (const char* text : bad) EXPECT_FALSE(window::settings::Parse(text).has_value()) << text;
  EXPECT_EQ(window::settings::Parse("# a comment\r\n\r\nscale=3\r\n"), (Settings{3, std::nullopt, false}));

  auto dir = std::filesystem::temp_directory_path() / ("settings_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::string path = (dir / "prog" / "window.conf").string();
  EXPECT_EQ(window::settings::Load(path), Settings{});  // no file yet
  ASSERT_TRUE(window::settings::Save(path, kept[1]));   // the folder is made
  EXPECT_EQ(window::settings::Load(path), kept[1]);
  std::ofstream(path) << "scale=2\nscaling=wobbly\n";
  EXPECT_EQ(window::settings::Load(path), Settings{});  // a bad file is as none
  std::filesystem::resize_file(path, 1 << 20);
  EXPECT_EQ(window::settings::Load(path), Settings{});
  ASSERT_TRUE(window::settings::Save(path, kept[2]));  // and is replaced whole
  EXPECT_EQ(window::settings::Load(path), kept[2]);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "prog"), {}), 1);  // no leftovers
  std::filesystem::remove_all(dir);

  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(window::settings::PathFor("voltrix-pc"), "/cfg/voltrix-pc/window.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(window::settings::PathFor("quombex"), "/home/u/.config/quombex/window.conf");
  unsetenv("HOME");
  EXPECT_EQ(window::settings::PathFor("quombex"), "");
  unsetenv("XDG_CONFIG_HOME");
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

// ---------------------------------------------------------------- whole runs

// A test program: a fixed pattern in all sixteen colours with the pointer on
// it, then it waits for a key.
void Pattern(Screen& s) {
  s.width = 640;
  s.height = 200;
  for (int i = 0; i < 16; ++i) s.palette[i] = 0x0F1F2Fu * static_cast<uint32_t>(i) + 0x400000u;
  s.pixels.resize(640 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) s.pixels[y * 640 + x] = static_cast<uint8_t>((x / 5 + y / 3 + x * y) & 15);
  }
  s.border = 8;
  s.pointer.visible = true;
  s.pointer.x = 100;
  s.pointer.y = 50;
  s.pointer.hotX = s.pointer.hotY = 1;
  for (int r = 0; r < 16; ++r) {
    s.pointer.screenMask[r] = static_cast<uint16_t>(0x3FFF >> (r / 2));
    s.pointer.cursorMask[r] = static_cast<uint16_t>(0xC000 >> (r / 2));
  }
}

int PatternBoot() {
  SetScreenSource(Pattern);
  return WaitInput() == Input::Event ? 42 : 1;
}

std::vector<InputEvent> received;
void Record(const InputEvent& ev) { received.push_back(ev); }

void PushSdl(SDL_Event ev) { sdl::api.PushEvent(&ev); }

// Waits until `count` events came; false when they do not come within a few
// seconds, so that a lost event fails the test instead of hanging it.
bool AwaitEvents(size_t count) {
  for (int polls = 0; received.size() < count; ++polls) {
    if (polls > 500 || PollInput() == Input::Quit) return false;
  }
  return true;
}

// The user at the window: Shift+Q, a click in the middle of the picture, a
// screenshot, then the window closed.
int UserBoot() {
  SetScreenSource(Pattern);
  SetInputSink(Record);
  PollInput();  // the first screen goes out before the user acts on it
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_q;
  key.key.keysym.mod = KMOD_LSHIFT;
  PushSdl(key);
  if (!AwaitEvents(1)) return 1;
  SDL_Event click{};  // the middle of the 680 x 520 window of --scale=1
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  click.button.x = 340;
  click.button.y = 260;
  PushSdl(click);
  if (!AwaitEvents(5)) return 1;
  key.key.keysym.sym = SDLK_PRINTSCREEN;
  key.key.keysym.mod = 0;
  PushSdl(key);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  PushSdl(quit);
  for (int polls = 0; polls < 500; ++polls) {
    if (PollInput() == Input::Quit) return 255;  // as the runtime ends a closed program
  }
  return 1;
}

std::vector<uint32_t> ReadPng(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    out.push_back(static_cast<uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
  }
  return out;
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The window's own pixels, not GL: no GL library is loaded (or leaks).
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    if (!sdl::Load() || (!sdl::api.WasInit(SDL_INIT_VIDEO) && sdl::api.InitSubSystem(SDL_INIT_VIDEO) != 0)) {
      GTEST_SKIP() << "SDL's offscreen driver cannot be started";
    }
    received.clear();
    dir = std::filesystem::temp_directory_path() / ("window_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);  // the settings of these runs
    setenv("XDG_PICTURES_DIR", (dir / "pictures").c_str(), 1);  // and their screenshots
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    if (dir.empty()) return;
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_PICTURES_DIR");
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }
  int Main(std::vector<const char*> args, int (*boot)()) {
    const ProgramInfo info = {"wintest", "a test machine", "WINTEST.EXE", "", boot};
    args.insert(args.begin(), "wintest");
    return host::Main(static_cast<int>(args.size()), args.data(), info);
  }
  std::filesystem::path dir, home;
};

TEST_F(WindowRun, ShowsTheHeadlessPictureAndPassesTheExitCode) {
  std::ofstream("keys.txt") << "key a\n";
  EXPECT_EQ(Main({"--window", "--script=keys.txt", "--hold=0", "--scale=1"}, PatternBoot), 42);
  int w = window::state.view.shown.width, h = window::state.view.shown.height;
  std::vector<uint32_t> shown = window::state.frame;
  for (uint32_t& p : shown) p &= 0xFFFFFF;
  // Drawn with the whole picture fitted at one pixel across, 4:3.
  EXPECT_EQ(window::state.picture, (Rect{20, 20, 640, 480}));

  Options o;
  o.display = Display::Headless;
  o.png = "headless.png";
  ASSERT_EQ(test::RunHeadless(o, "key a\n", PatternBoot), 42);
  int pw = 0, ph = 0;
  std::vector<uint32_t> png = ReadPng("headless.png", pw, ph);
  ASSERT_EQ(pw, w);
  ASSERT_EQ(ph, h);
  ASSERT_EQ(png.size(), shown.size());
  size_t differ = 0;
  for (size_t i = 0; i < png.size(); ++i) differ += png[i] != shown[i];
  EXPECT_EQ(differ, 0u);
}

TEST_F(WindowRun, LiveKeysClicksScreenshotAndClosing) {
  EXPECT_EQ(Main({"--window", "--hold=0", "--scale=1"}, UserBoot), 255);
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(received[0].type, InputEvent::Type::Key);
  EXPECT_EQ(received[0].key.key, Key::Char);
  EXPECT_EQ(received[0].key.ch, 'q');
  EXPECT_EQ(received[0].key.mods, kShift);
  // The middle of the window is the middle of the picture. The pointer
  // follows the mouse at once; the click comes as a script's click does: a
  // move, the press and its release.
  const InputEvent::Type kinds[] = {InputEvent::Type::Move, InputEvent::Type::Move, InputEvent::Type::Press,
                                    InputEvent::Type::Release};
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(received[i].type, kinds[i - 1]) << i;
    EXPECT_EQ(received[i].x, 320) << i;
    EXPECT_EQ(received[i].y, 100) << i;
  }
  EXPECT_EQ(received[3].button, Button::Right);
  // The screenshot, in the pictures folder's own folder for the program: the
  // machine's pixels, the picture as it was seen, the text.
  int pngs = 0, texts = 0, seen = 0;
  const std::filesystem::path pictures = dir / "pictures" / "wintest";
  for (const auto& e : std::filesystem::directory_iterator(pictures)) {
    std::string name = e.path().filename().string();
    pngs += testing::internal::RE::FullMatch(name, "wintest-[0-9]{8}-[0-9]{6}\\.png");
    texts += testing::internal::RE::FullMatch(name, "wintest-[0-9]{8}-[0-9]{6}\\.txt");
    if (testing::internal::RE::FullMatch(name, "wintest-[0-9]{8}-[0-9]{6}-seen\\.png")) {
      ++seen;
      int w = 0, h = 0;
      ReadPng(e.path().string(), w, h);
      EXPECT_EQ(w, 640);  // 4:3, as in the window
      EXPECT_EQ(h, 480);
      EXPECT_EQ(window::state.notice, "saved " + name.substr(0, name.size() - 9) + " in " + pictures.string());
    }
  }
  EXPECT_EQ(pngs, 1);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(seen, 1);
}

// A Z-100 frame of 640 x 225 without a border: a click goes to the machine
// pixel under it, one in the bars to the nearest edge.
void ZFrame(Screen& s) {
  s.width = 640;
  s.height = 225;
  s.cellHeight = 9;
  s.palette[1] = 0x00FF00;
  s.pixels.assign(640 * 225, 0);
  for (int x = 0; x < 640; ++x) s.pixels[112 * 640 + x] = 1;
}

int ClickBoot() {
  SetScreenSource(ZFrame);
  SetInputSink(Record);
  PollInput();
  const int at[][2] = {{340, 260}, {679, 519}, {0, 0}};  // middle, bottom right, top left (a bar)
  for (const auto& p : at) {
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = p[0];
    click.button.y = p[1];
    PushSdl(click);
  }
  // Each click is a move, the press and its release; the pointer follows
  // the mouse to the first one, and belongs to the button from then on (no
  // release of it comes here).
  return AwaitEvents(10) ? 0 : 1;
}

TEST_F(WindowRun, ClicksOnATallPixelFrameMapBackAndStayOnIt) {
  ASSERT_EQ(Main({"--window", "--hold=0", "--scale=1"}, ClickBoot), 0);
  EXPECT_EQ(window::state.picture, (Rect{0, 5, 680, 510}));  // 4:3 in the 680 x 520 window
  std::vector<std::pair<int, int>> presses;
  for (const InputEvent& ev : received) {
    if (ev.type == InputEvent::Type::Press) presses.emplace_back(ev.x, ev.y);
  }
  EXPECT_EQ(presses, (std::vector<std::pair<int, int>>{{320, 112}, {639, 224}, {0, 0}}));
}

SDL_Event Focus() {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  return ev;
}

SDL_Event MouseButton(uint32_t type, uint8_t button) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = button;
  ev.button.x = 340;
  ev.button.y = 260;
  return ev;
}

// The click that brings the focus, then one more: only the second reaches
// the program.
int FocusBoot() {
  SetScreenSource(ZFrame);
  SetInputSink(Record);
  PollInput();
  PushSdl(Focus());
  PushSdl(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  PushSdl(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
  PushSdl(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
  PushSdl(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
  return AwaitEvents(4) ? 0 : 1;  // the pointer's move, then the click's three
}

TEST_F(WindowRun, TheClickThatBringsTheFocusIsTheWindows) {
  ASSERT_EQ(Main({"--window", "--hold=0", "--scale=1"}, FocusBoot), 0);
  // The second click comes as a script's click does: a move, its press and
  // its release; the pointer's own moves may stand before it.
  ASSERT_GE(received.size(), 3u);
  const size_t n = received.size();
  EXPECT_EQ(received[n - 3].type, InputEvent::Type::Move);
  EXPECT_EQ(received[n - 2].type, InputEvent::Type::Press);
  EXPECT_EQ(received[n - 2].button, Button::Right);
  EXPECT_EQ(received[n - 1].type, InputEvent::Type::Release);
  EXPECT_EQ(received[n - 1].button, Button::Right);
  for (size_t i = 0; i + 3 < n; ++i) EXPECT_EQ(received[i].type, InputEvent::Type::Move) << i;
}

SDL_Event KeyDown(SDL_Keycode sym) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = sym;
  return ev;
}

// QUOMBEX's first roll takes a key or a click: a click that only focused
// the window at the player count must not roll Amy's dice.
TEST_F(WindowRun, AFocusingClickLeavesQuombexWaitingToRoll) {
  std::string waiting;  // the screen before the window is closed
  std::thread user([&waiting] {
    Screen first;
    uint64_t serial = 0;
    for (int i = 0; i < 500 && !core::LatestScreen(first, serial); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the window has taken it
    PushSdl(Focus());
    PushSdl(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    PushSdl(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    for (SDL_Keycode k : {SDLK_2, SDLK_a, SDLK_m, SDLK_y, SDLK_RETURN, SDLK_b, SDLK_e, SDLK_n, SDLK_RETURN}) {
      PushSdl(KeyDown(k));
    }
    // Until the first roll's prompt shows, then long enough for a roll
    // that a kept click would start to have ended.
    Screen last;
    for (int i = 0; i < 1000; ++i) {
      serial = 0;
      if (core::LatestScreen(last, serial) && test::DumpText(last).find("RETURN TO ROLL DICE") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    serial = 0;
    if (core::LatestScreen(last, serial)) waiting = test::DumpText(last);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    PushSdl(quit);
  });
  int code = Main({"--window", "--hold=0", "--scale=1", "--seed=1"}, [] { return z100::Boot(&quombex::QuombexMain); });
  user.join();
  EXPECT_EQ(code, 255);  // closed while it waited
  std::string text = waiting.substr(0, waiting.find("\n\n"));
  EXPECT_NE(text.find("RETURN TO ROLL DICE"), std::string::npos) << text;
  EXPECT_EQ(text.find("Select dice"), std::string::npos) << text;
}

void Blank(Screen& s) {
  Pattern(s);
  s.pointer.visible = false;
  std::fill(s.pixels.begin(), s.pixels.end(), 1);
}

int BlankBoot() {
  SetScreenSource(Blank);
  WaitInput();
  return 0;
}

int PatternEndsBoot() {
  SetScreenSource(Pattern);
  SetInputSink(Record);
  WaitInput();
  return 7;
}

// A held screen says that the program ended, with its code; a break or a
// blank last screen closes the window at once.
TEST_F(WindowRun, HoldsOnlyAShownScreenOfAProgramThatEndedByItself) {
  struct Case {
    const char* what;
    const char* script;
    int (*boot)();
    bool held;
  };
  const Case cases[] = {
      {"ended by itself", "key a\n", PatternEndsBoot, true},
      {"after a break", "key Ctrl-C\n", PatternEndsBoot, false},
      {"on a blank screen", "key a\n", BlankBoot, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream("keys.txt") << c.script;
    auto from = std::chrono::steady_clock::now();
    Main({"--window", "--script=keys.txt", "--hold=0.5", "--scale=1"}, c.boot);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    if (c.held) {
      EXPECT_GE(seconds, 0.5);
      EXPECT_EQ(window::state.banner, "ended, exit code 7: press a key or close the window");
      EXPECT_EQ(window::state.title, "wintest \u2014 ended, exit code 7: press a key or close the window");
    } else {
      EXPECT_LT(seconds, 0.5);
      EXPECT_EQ(window::state.banner, "");
      EXPECT_EQ(window::state.title, "wintest \u2014 a test machine");
    }
  }
}

TEST_F(WindowRun, RemembersScaleScalingAndFullScreen) {
  std::ofstream("keys.txt") << "key a\n";
  ASSERT_EQ(Main({"--window", "--script=keys.txt", "--hold=0", "--scale=1", "--scaling=integer"}, PatternBoot), 42);
  std::string path = window::settings::PathFor("wintest");
  EXPECT_EQ(path, (dir / "config" / "wintest" / "window.conf").string());
  EXPECT_EQ(window::settings::Load(path), (Settings{1, Scaling::Integer, false}));
  // The next run opens as this one was left, without the options.
  ASSERT_EQ(Main({"--window", "--script=keys.txt", "--hold=0"}, PatternBoot), 42);
  EXPECT_EQ(window::state.scaling, Scaling::Integer);
  EXPECT_EQ(window::state.outW, 680);
  EXPECT_EQ(window::state.outH, 520);
  EXPECT_EQ(window::state.picture, (Rect{20, 60, 640, 400}));  // whole factors: 1 across, 2 down
  // Options win over what was remembered, and are remembered in turn.
  ASSERT_EQ(Main({"--window", "--script=keys.txt", "--hold=0", "--scaling=nearest"}, PatternBoot), 42);
  EXPECT_EQ(window::settings::Load(path), (Settings{1, Scaling::Nearest, false}));
  std::ofstream(path) << "garbage\n";  // a bad file: the defaults
  ASSERT_EQ(Main({"--window", "--script=keys.txt", "--hold=0"}, PatternBoot), 42);
  EXPECT_EQ(window::state.scaling, Scaling::Sharp);
}

int DrawBoot() {
  SetScreenSource(Pattern);
  uint32_t value = 0;
  ScriptedDraw(6, value);
  return 0;
}

// A run ended from inside (a rigged draw out of range) leaves with its own
// exit code while the window and its sound device still run.
TEST_F(WindowRun, AFatalEndLeavesWithItsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::ofstream("keys.txt") << "random 9\nkey a\n";
  EXPECT_EXIT(Main({"--window", "--script=keys.txt", "--hold=0"}, DrawBoot), testing::ExitedWithCode(3), "not below 6");
}

// With a display named that nothing answers, the window says why it cannot
// open, and neither SDL nor the sound system says anything on stderr.
TEST(WindowOpen, StaleDisplayFailsQuietlyWithAReason) {
  if (sdl::Load() && sdl::api.WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", ":99", 1);  // no server there
  std::string capture = (std::filesystem::temp_directory_path() / ("stderr_" + std::to_string(::getpid()))).string();
  std::fflush(stderr);
  int saved = ::dup(2);
  std::FILE* f = std::fopen(capture.c_str(), "w");
  ASSERT_NE(f, nullptr);
  ::dup2(::fileno(f), 2);
  const ProgramInfo info = {"wintest", "a test machine", "WINTEST.EXE", "", nullptr};
  std::unique_ptr<FrontEnd> fe = MakeWindow(Options{}, info);
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(f);
  EXPECT_EQ(fe, nullptr);
  EXPECT_EQ(WindowProblem(), "cannot reach the display :99");
  std::ifstream in(capture);
  std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(said, "");
  std::filesystem::remove(capture);
  unsetenv("DISPLAY");
  EXPECT_FALSE(WindowAvailable());
  EXPECT_EQ(MakeWindow(Options{}, info), nullptr);
  EXPECT_EQ(WindowProblem(), "DISPLAY is not set");
}

int QuietBoot() {
  SetScreenSource(Pattern);
  Tone(440);
  WaitInput();
  Silence();
  return 0;
}

// A headless run with sound never loads SDL and its libraries.
TEST(WindowOpen, HeadlessRunsNeverLoadSdl) {
  if (::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD)) GTEST_SKIP() << "SDL already loaded in this process";
  Options o;
  o.display = Display::Headless;
  EXPECT_EQ(test::RunHeadless(o, "key a\n", QuietBoot), 0);
  EXPECT_EQ(::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

#endif

}  // namespace
}  // namespace host
