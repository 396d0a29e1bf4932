// The window front end: the key table, the blink clock and the overlays, the
// fit and scaling of the picture, the speaker's timing, and whole runs on
// SDL's offscreen driver whose picture must equal the headless PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/frontend.h"
#include "host/test_api.h"

#ifdef VOLTRIX_WINDOW_SDL
#include <png.h>

#include <cmath>

#include "host/window/keys.h"
#include "host/window/picture.h"
#include "host/window/sound.h"
#include "host/window/window.h"
#endif

namespace host {
namespace {

#ifndef VOLTRIX_WINDOW_SDL

TEST(WindowStub, IsNeverAvailable) {
  EXPECT_FALSE(WindowAvailable());
  EXPECT_EQ(MakeWindow(Options{}, ProgramInfo{"p", "m", "P.EXE", "", nullptr}), nullptr);
}

#else

using window::Hotkey;
using window::Phase;
using window::Rect;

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
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.ch, c.ch);
    EXPECT_EQ(k.mods, c.key == Key::None ? 0 : c.mods);
  }
  EXPECT_EQ(window::HotkeyFor(SDLK_RETURN, KMOD_LALT), Hotkey::FullScreen);
  EXPECT_EQ(window::HotkeyFor(SDLK_PRINTSCREEN, 0), Hotkey::Screenshot);
  EXPECT_EQ(window::HotkeyFor(SDLK_RETURN, 0), Hotkey::None);
  EXPECT_EQ(window::HotkeyFor(SDLK_RETURN, KMOD_LCTRL), Hotkey::None);
}

// ---------------------------------------------------------------- picture

TEST(WindowPicture, BlinkClockRunsAtTheCgaRates) {
  EXPECT_EQ(window::PhaseAt(0), (Phase{true, true}));
  EXPECT_EQ(window::PhaseAt(133300), (Phase{true, true}));
  EXPECT_EQ(window::PhaseAt(133400), (Phase{false, true}));
  EXPECT_EQ(window::PhaseAt(266700), (Phase{true, false}));
  EXPECT_EQ(window::NextPhaseChange(0, true, true), 133334);
  EXPECT_EQ(window::NextPhaseChange(0, false, true), 266667);
  EXPECT_EQ(window::NextPhaseChange(200000, true, false), 266667);
  EXPECT_EQ(window::NextPhaseChange(0, false, false), -1);
}

// Two 8 x 8 cells: a blinking white-on-blue 'X'-like pattern and a plain one.
Screen TwoCells() {
  Screen s;
  s.width = 16;
  s.height = 8;
  for (int i = 0; i < 16; ++i) s.palette[i] = 0x111111u * static_cast<uint32_t>(i);
  s.pixels.assign(16 * 8, 1);
  for (int y = 0; y < 8; ++y) {
    s.pixels[y * 16 + y] = 15;      // cell 0: a diagonal in the foreground
    s.pixels[y * 16 + 8 + y] = 14;  // cell 1
  }
  s.cells[0] = Cell{'X', 15, 9, false, true};  // background 1 with the blink bit
  s.cells[1] = Cell{'Y', 14, 1, false, false};
  s.cursor = Cursor{true, 1, 0, 6, 7};
  return s;
}

uint32_t Px(const std::vector<uint32_t>& f, int x, int y) { return f[y * 16 + x] & 0xFFFFFF; }

TEST(WindowPicture, OverlaysFollowThePhases) {
  Screen s = TwoCells();
  std::vector<uint32_t> f;
  window::Compose(s, Phase{true, true}, f);
  EXPECT_EQ(Px(f, 3, 3), 0xFFFFFFu);   // blinking foreground shown
  EXPECT_EQ(Px(f, 8, 6), 0xEEEEEEu);   // cursor lines in the cell's foreground
  EXPECT_EQ(Px(f, 9, 7), 0xEEEEEEu);
  EXPECT_EQ(Px(f, 9, 5), 0x111111u);   // above the cursor: the frame
  std::vector<uint32_t> on = f;
  window::Compose(s, Phase{false, true}, f);
  EXPECT_EQ(window::Changed(on, f, 16, 8), (Rect{8, 6, 8, 2}));  // only the cursor's lines to draw
  EXPECT_EQ(window::Changed(f, f, 16, 8), Rect{});
  window::Compose(s, Phase{false, false}, f);
  EXPECT_EQ(Px(f, 3, 3), 0x111111u);   // off phase: foreground in the background colour
  EXPECT_EQ(Px(f, 9, 7), 0x111111u);   // cursor off
  EXPECT_EQ(Px(f, 14, 6), 0xEEEEEEu);  // a cell that does not blink keeps its glyph
  EXPECT_TRUE(window::BlinkShown(s));
  EXPECT_TRUE(window::CursorShown(s));
  s.cursor.col = 2;  // beyond the frame's two cells
  EXPECT_FALSE(window::CursorShown(s));
  s.pixels.resize(10);  // a short frame shows black, never reads past it
  window::Compose(s, Phase{}, f);
  EXPECT_EQ(f.size(), 128u);
  EXPECT_EQ(Px(f, 15, 7), 0u);
}

TEST(WindowPicture, FitKeepsTheShapeByWholeScales) {
  struct Case {
    int fw, fh;
    bool border;
    int ow, oh;
    Rect want;
  };
  const Case cases[] = {
      {640, 200, false, 1920, 1080, {320, 60, 1280, 960}},  // 2 x 4.8
      {320, 200, false, 1280, 960, {0, 0, 1280, 960}},      // 4 x 4.8
      {640, 200, false, 640, 1000, {0, 260, 640, 480}},     // letterboxed above and below
      {640, 200, false, 1200, 900, {0, 0, 1200, 900}},      // 1x would be lost in the window
      {640, 200, false, 400, 300, {0, 0, 400, 300}},        // smaller than the frame
      {640, 200, true, 680, 520, {20, 20, 640, 480}},       // the border band round it
  };
  for (const Case& c : cases) {
    Rect r = window::Fit(c.fw, c.fh, 4.0 / 3.0, c.border, c.ow, c.oh);
    EXPECT_EQ(r, c.want) << c.fw << "x" << c.fh << " in " << c.ow << "x" << c.oh << ": " << r.x << ","
                         << r.y << " " << r.w << "x" << r.h;
  }
  for (int k = 1; k <= 4; ++k) {  // the window of --scale=k shows the frame at k
    int w, h;
    window::SizeFor(640, 4.0 / 3.0, true, k, w, h);
    EXPECT_EQ(window::Fit(640, 200, 4.0 / 3.0, true, w, h).w, 640 * k) << k;
  }
  // A Z-100 frame: tall pixels, a circle r wide is r * 567 / 1300 high.
  double z100 = 640.0 / 225 * 567 / 1300;
  Rect z = window::Fit(640, 225, z100, false, 1280, 1200);
  EXPECT_EQ(z.w, 1280);
  EXPECT_NEAR(z.h, 1280 / z100, 1);
}

TEST(WindowPicture, OutputPointsMapBackToMachinePixels) {
  Rect r{320, 60, 1280, 960};
  int x, y;
  window::ToMachine(r, 640, 200, 320, 60, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  window::ToMachine(r, 640, 200, 320 + 641, 60 + 480, x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);
  window::ToMachine(r, 640, 200, 5, 2000, x, y);  // outside: the nearest edge
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 199);
}

TEST(WindowPicture, ScalingARegionAgainMeetsTheRestExactly) {
  constexpr int fw = 7, fh = 3, ow = 23, oh = 17;
  std::vector<uint32_t> frame(fw * fh);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0x1000u + static_cast<uint32_t>(i);
  const Rect picture{2, 3, 19, 11};  // uneven factors both ways
  std::vector<uint32_t> whole(ow * oh, 0);
  EXPECT_EQ(window::Scale(frame.data(), fw, fh, picture, Rect{0, 0, fw, fh}, whole.data(), ow), picture);
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      bool inside = x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h;
      int mx, my;
      window::ToMachine(picture, fw, fh, x, y, mx, my);
      ASSERT_EQ(whole[y * ow + x], inside ? frame[my * fw + mx] : 0u) << x << "," << y;
    }
  }
  // One cell again, on a cleared output: exactly its own pixels come back.
  std::vector<uint32_t> part(ow * oh, 0);
  Rect o = window::Scale(frame.data(), fw, fh, picture, Rect{3, 1, 2, 1}, part.data(), ow);
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      bool inside = x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h;
      int mx, my;
      window::ToMachine(picture, fw, fh, x, y, mx, my);
      EXPECT_EQ(inside, whole[y * ow + x] != 0 && mx >= 3 && mx < 5 && my == 1) << x << "," << y;
      EXPECT_EQ(part[y * ow + x], inside ? whole[y * ow + x] : 0u);
    }
  }
}

// ---------------------------------------------------------------- sound

class WindowSound : public ::testing::Test {
 protected:
  void SetUp() override { window::sound::state.Reset(); }
  // Renders from 0 to `until` micros in callbacks of one buffer each.
  std::vector<float> RenderUntil(int64_t until) {
    constexpr int n = window::sound::kBufferSamples;
    constexpr int64_t step = int64_t{n} * 1000000 / window::sound::kRate;
    std::vector<float> out;
    for (int64_t t = step; t <= until; t += step) {
      out.resize(out.size() + n);
      window::sound::Render(out.data() + out.size() - n, n, t);
    }
    return out;
  }
  static int Crossings(const std::vector<float>& v, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
  }
};

TEST_F(WindowSound, ToneHasItsPitchAndLevel) {
  window::sound::Push(0, 1000);
  std::vector<float> v = RenderUntil(200000);
  size_t half = v.size() / 2;
  int crossings = Crossings(v, half, v.size());
  double seconds = static_cast<double>(v.size() - half) / window::sound::kRate;
  EXPECT_NEAR(crossings / seconds, 2000, 40);
  float peak = 0;
  for (size_t i = half; i < v.size(); ++i) peak = std::max(peak, std::fabs(v[i]));
  EXPECT_GT(peak, 0.24f);  // about -12 dBFS
  EXPECT_LT(peak, 0.30f);
}

TEST_F(WindowSound, ToneInsideOneBufferIsStillHeard) {
  window::sound::Push(6000, 440);
  window::sound::Push(9000, 0);  // 3 ms, between two callbacks
  std::vector<float> v = RenderUntil(40000);
  double energy = 0;
  for (float s : v) energy += s * s;
  EXPECT_GT(energy / window::sound::kRate, 0.25 * 0.25 * 0.002);
  EXPECT_EQ(v.back(), 0.0f);  // and it stops
}

TEST_F(WindowSound, SweepOfQuickStepsIsAChirp) {
  for (int i = 0; i <= 2000; ++i) window::sound::Push(i * 100, 2000 + i);
  window::sound::Push(200100, 0);
  std::vector<float> v = RenderUntil(200000);
  size_t tenth = v.size() / 10;
  int low = Crossings(v, 0, tenth), high = Crossings(v, v.size() - tenth, v.size());
  double seconds = static_cast<double>(tenth) / window::sound::kRate;
  EXPECT_NEAR(low / seconds, 2 * 2100, 150);
  EXPECT_NEAR(high / seconds, 2 * 3900, 150);
}

TEST_F(WindowSound, BeepIsShort) {
  window::sound::Push(0, window::sound::kBeepEvent);
  std::vector<float> v = RenderUntil(300000);
  size_t at90 = window::sound::kRate * 90 / 1000, at120 = window::sound::kRate * 120 / 1000;
  EXPECT_NEAR(Crossings(v, 0, at90) / 0.09, 2000, 50);
  EXPECT_EQ(Crossings(v, at120, v.size()), 0);
  EXPECT_EQ(v.back(), 0.0f);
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

void PushSdl(SDL_Event ev) { SDL_PushEvent(&ev); }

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
  if (!AwaitEvents(3)) return 1;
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
    if (!WindowAvailable()) GTEST_SKIP() << "SDL's offscreen driver cannot be started";
    received.clear();
    dir = std::filesystem::temp_directory_path() / ("window_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // screenshots land here
  }
  void TearDown() override {
    if (dir.empty()) return;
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
  int w = window::state.shown.width, h = window::state.shown.height;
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
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].type, InputEvent::Type::Key);
  EXPECT_EQ(received[0].key.key, Key::Char);
  EXPECT_EQ(received[0].key.ch, 'q');
  EXPECT_EQ(received[0].key.mods, kShift);
  // The middle of the window is the middle of the picture.
  EXPECT_EQ(received[1].type, InputEvent::Type::Move);
  EXPECT_EQ(received[2].type, InputEvent::Type::Press);
  EXPECT_EQ(received[2].button, Button::Right);
  EXPECT_EQ(received[2].x, 320);
  EXPECT_EQ(received[2].y, 100);
  int pngs = 0, texts = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    bool ours = testing::internal::RE::PartialMatch(name, "^wintest-[0-9]{8}-[0-9]{6}\\.");
    pngs += ours && e.path().extension() == ".png";
    texts += ours && e.path().extension() == ".txt";
  }
  EXPECT_EQ(pngs, 1);
  EXPECT_EQ(texts, 1);
}

#endif

}  // namespace
}  // namespace host
