// The window's life: opening it at a size that shows the frame whole, the
// loop that sleeps until an event, a new screen or the next blink, drawing,
// input to the core, the hotkeys, and the hold after the program ends.
#include "host/window/window.h"

#include <algorithm>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <thread>

#include "host/dump.h"
#include "host/window/keys.h"
#include "host/window/sound.h"

namespace host::window {

State& state = *new State;

void State::Reset() {
  options = Options{};
  program.clear();
  window = nullptr;
  scratch = nullptr;
  wakeEvent = 0;
  shown = Screen{};
  haveScreen = cursorShown = blinkShown = false;
  frame.clear();
  previous.clear();
  converted.clear();
  frameW = frameH = 0;
  phase = Phase{};
  frameStale = drawAll = true;
  picture = Rect{};
  margin = 0;
  start = lastDraw = 0;
  fullScreen = quitPosted = holdOver = hostCursorHidden = false;
  mouseX = mouseY = -1;
  std::lock_guard<std::mutex> guard(lock);
  pending = Screen{};
  fresh = false;
  wakePending = false;
  finished = false;
  exitCode = 0;
}

namespace {

constexpr int64_t kFrameMicros = 16667;    // draw at most 60 times a second
constexpr int64_t kIdleMicros = 1000000;   // wake now and then all the same
// Until the first screen: the PC's and the Z-100's 640-pixel-wide frames.
constexpr int kNominalWidth = 640;
constexpr double kNominalAspect = 4.0 / 3.0;

int64_t Now() { return sound::Micros() - state.start; }

void Wake() {
  if (state.wakePending.exchange(true)) return;
  SDL_Event ev{};
  ev.type = state.wakeEvent;
  SDL_PushEvent(&ev);
}

// The largest whole-number scale whose window fits the display with room
// for its frame; 1 at least.
int DefaultScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = 1;
  for (int k = 2; k <= 8; ++k) {
    int w, h;
    SizeFor(kNominalWidth, kNominalAspect, true, k, w, h);
    if (w > usable.w * 9 / 10 || h > usable.h * 9 / 10) break;
    scale = k;
  }
  return scale;
}

bool DrawDue() { return state.frameStale || state.drawAll; }

void TakeScreen() {
  state.wakePending = false;
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.fresh) return;
  std::swap(state.shown, state.pending);
  state.fresh = false;
  state.haveScreen = true;
  state.cursorShown = CursorShown(state.shown);
  state.blinkShown = BlinkShown(state.shown);
  state.frameStale = true;
}

// Scales `region` (machine pixels) into the window; the output rectangle.
Rect Paint(SDL_Surface* out, const Rect& region) {
  const Screen& s = state.shown;
  if (out->format->BytesPerPixel == 4) {
    return Scale(state.converted.data(), s.width, s.height, state.picture, region,
                 static_cast<uint32_t*>(out->pixels), out->pitch / 4);
  }
  if (!state.scratch || state.scratch->w != out->w || state.scratch->h != out->h) {
    SDL_FreeSurface(state.scratch);
    state.scratch = SDL_CreateRGBSurfaceWithFormat(0, out->w, out->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!state.scratch) return Rect{};
  }
  Rect o = Scale(state.frame.data(), s.width, s.height, state.picture, region,
                 static_cast<uint32_t*>(state.scratch->pixels), state.scratch->pitch / 4);
  SDL_Rect r{o.x, o.y, o.w, o.h};
  SDL_BlitSurface(state.scratch, &r, out, &r);
  return o;
}

// Draws the pixels that changed since the last draw (all of them after a
// change of the window), so that a blinking cursor or a count going up costs
// next to nothing.
void Draw() {
  state.lastDraw = Now();
  SDL_Surface* out = SDL_GetWindowSurface(state.window);
  if (!out) return;
  const Screen& s = state.shown;
  bool picture = state.haveScreen && s.width > 0 && s.height > 0;
  bool all = state.drawAll;
  Rect region;
  if (picture && state.frameStale) {
    std::swap(state.frame, state.previous);
    Compose(s, state.phase, state.frame);
    all = all || state.frameW != s.width || state.frameH != s.height;
    if (!all) region = Changed(state.previous, state.frame, s.width, s.height);
    state.frameW = s.width;
    state.frameH = s.height;
    if (out->format->BytesPerPixel == 4) {
      state.converted.resize(state.frame.size());
      SDL_ConvertPixels(s.width, s.height, SDL_PIXELFORMAT_ARGB8888, state.frame.data(), s.width * 4,
                        out->format->format, state.converted.data(), s.width * 4);
    }
  }
  state.frameStale = false;
  Rect fit = picture ? Fit(s.width, s.height, s.aspect, s.border >= 0, out->w, out->h) : Rect{};
  uint32_t margin = picture && s.border >= 0 ? s.palette[s.border & 15] & 0xFFFFFF : 0;
  all = all || fit != state.picture || margin != state.margin;
  state.picture = fit;
  state.margin = margin;
  state.drawAll = false;
  if (all) region = picture ? Rect{0, 0, s.width, s.height} : Rect{};
  if (!all && (region.w < 1 || region.h < 1)) return;
  if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
  if (all) {
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, static_cast<Uint8>(margin >> 16),
                                          static_cast<Uint8>(margin >> 8), static_cast<Uint8>(margin)));
  }
  Rect o = picture ? Paint(out, region) : Rect{};
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  SDL_Rect r{o.x, o.y, o.w, o.h};
  if (all) {
    SDL_UpdateWindowSurface(state.window);
  } else if (o.w > 0 && o.h > 0) {
    SDL_UpdateWindowSurfaceRects(state.window, &r, 1);
  }
  // The machine's pointer stands in for the host's while it is shown.
  bool hide = picture && s.pointer.visible;
  if (hide != state.hostCursorHidden) {
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    state.hostCursorHidden = hide;
  }
}

// Window coordinates to the machine pixel under them, where the screen is
// shown now (its draw may still be due); false before the first screen.
bool MachinePoint(int wx, int wy, int& x, int& y) {
  const Screen& s = state.shown;
  if (!state.haveScreen || s.width < 1 || s.height < 1) return false;
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(state.window, &ww, &wh);
  SDL_GetWindowSizeInPixels(state.window, &ow, &oh);
  int px = static_cast<int>(static_cast<int64_t>(wx) * ow / std::max(ww, 1));
  int py = static_cast<int>(static_cast<int64_t>(wy) * oh / std::max(wh, 1));
  Rect picture = Fit(s.width, s.height, s.aspect, s.border >= 0, ow, oh);
  ToMachine(picture, s.width, s.height, px, py, x, y);
  return true;
}

void PostMove(int x, int y) {
  if (x == state.mouseX && y == state.mouseY) return;
  state.mouseX = x;
  state.mouseY = y;
  InputEvent ev;
  ev.type = InputEvent::Type::Move;
  ev.x = x;
  ev.y = y;
  core::PostEvent(ev);
}

// "<program>-YYYYMMDD-HHMMSS" in the current folder, numbered on when two
// fall in one second.
std::string ScreenshotName() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = state.program + "-" + stamp;
  std::error_code ec;
  for (int n = 2;; ++n) {
    if (!std::filesystem::exists(base + ".png", ec) && !std::filesystem::exists(base + ".txt", ec)) {
      return base;
    }
    base = state.program + "-" + stamp + "-" + std::to_string(n);
  }
}

void Screenshot() {
  if (!state.haveScreen) return;
  std::string name = ScreenshotName();
  if (!dump::WritePng(state.shown, name + ".png") || !dump::WriteText(state.shown, name + ".txt")) {
    ErrorLine(state.program + ": cannot write the screenshot " + name + ".png");
  }
}

void ToggleFullScreen() {
  state.fullScreen = !state.fullScreen;
  SDL_SetWindowFullscreen(state.window, state.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  state.drawAll = true;
}

void CloseAsked() {
  if (state.finished) {
    state.holdOver = true;
  } else if (!state.quitPosted) {
    // The program ends through its exit routines at its next wait.
    core::PostQuit();
    state.quitPosted = true;
  }
}

void OnKey(const SDL_KeyboardEvent& k) {
  switch (HotkeyFor(k.keysym.sym, k.keysym.mod)) {
    case Hotkey::FullScreen:
      if (!k.repeat) ToggleFullScreen();
      return;
    case Hotkey::Screenshot:
      if (!k.repeat) Screenshot();
      return;
    case Hotkey::None: break;
  }
  KeyPress press = MapKey(k.keysym.sym, k.keysym.mod);
  if (press.key == Key::None) return;
  if (state.finished) {
    state.holdOver = true;
    return;
  }
  InputEvent ev;
  ev.key = press;
  core::PostEvent(ev);
}

void OnButton(const SDL_MouseButtonEvent& b) {
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
  if (state.finished) {
    if (b.type == SDL_MOUSEBUTTONDOWN) state.holdOver = true;
    return;
  }
  int x, y;
  if (!MachinePoint(b.x, b.y, x, y)) return;
  PostMove(x, y);
  InputEvent ev;
  ev.type = b.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::Press : InputEvent::Type::Release;
  ev.button = b.button == SDL_BUTTON_LEFT ? Button::Left : Button::Right;
  ev.x = x;
  ev.y = y;
  core::PostEvent(ev);
}

void Handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT: CloseAsked(); break;
    case SDL_WINDOWEVENT: state.drawAll = true; break;
    case SDL_KEYDOWN: OnKey(ev.key); break;
    case SDL_MOUSEMOTION: {
      int x, y;
      if (!state.finished && MachinePoint(ev.motion.x, ev.motion.y, x, y)) PostMove(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnButton(ev.button); break;
    default:
      // Take the screen at once, so that a click behind it lands on it.
      if (ev.type == state.wakeEvent) TakeScreen();
      break;
  }
}

// How long the loop may sleep: until the next blink that shows, the end of
// the hold, or the next draw a burst of screens held back.
int TimeoutMs(int64_t now, int64_t holdEnd) {
  int64_t until = now + kIdleMicros;
  int64_t blink = NextPhaseChange(now, state.cursorShown, state.blinkShown);
  if (blink >= 0) until = std::min(until, blink);
  if (holdEnd >= 0) until = std::min(until, holdEnd);
  if (DrawDue()) until = std::min(until, state.lastDraw + kFrameMicros);
  return static_cast<int>(std::clamp<int64_t>((until - now + 999) / 1000, 1, 1000));
}

void Loop() {
  bool holding = false, leave = false;
  int64_t holdEnd = -1;
  for (;;) {
    TakeScreen();
    int64_t now = Now();
    if (state.finished && !holding) {
      holding = true;
      double hold = state.options.hold;
      if (state.quitPosted || hold == 0) leave = true;
      if (hold > 0) holdEnd = now + static_cast<int64_t>(hold * 1e6);
    }
    Phase phase = PhaseAt(now);
    if ((phase.cursorOn != state.phase.cursorOn && state.cursorShown) ||
        (phase.blinkOn != state.phase.blinkOn && state.blinkShown)) {
      state.frameStale = true;
    }
    state.phase = phase;
    // The last screen is drawn before the window goes, however soon.
    if (DrawDue() && (leave || now >= state.lastDraw + kFrameMicros)) Draw();
    if (leave || state.holdOver || (holdEnd >= 0 && now >= holdEnd)) return;
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, TimeoutMs(now, holdEnd))) {
      do {
        Handle(ev);
      } while (SDL_PollEvent(&ev));
    }
  }
}

}  // namespace

bool Open(const Options& options, const ProgramInfo& info) {
  state.Reset();
  state.options = options;
  state.program = info.name ? info.name : "program";
  state.start = sound::Micros();
  // Xlib takes the title in the user's character set (the dash is not ASCII).
  std::setlocale(LC_CTYPE, "");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // X11 shows a window's own pixels at once (shared memory), and updates of a
  // few cells stay small; through GL each blink would redraw the window.
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  state.wakeEvent = SDL_RegisterEvents(1);
  int w, h;
  SizeFor(kNominalWidth, kNominalAspect, true, options.scale > 0 ? options.scale : DefaultScale(), w, h);
  std::string title = state.program + " \u2014 " + (info.machine ? info.machine : "");
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  state.fullScreen = options.fullscreen;
  state.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (state.wakeEvent == static_cast<uint32_t>(-1) || !state.window || !SDL_GetWindowSurface(state.window)) {
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(state.window, 320, 240);
  SDL_StopTextInput();  // keys come as key symbols, so that Ctrl and Alt work
  Draw();
  sound::Open();  // without a device the window stays silent
  return true;
}

int Run(const std::function<int()>& program) {
  std::thread worker([&program] {
    int code = program();
    if (sound::state.device) sound::Push(sound::Micros(), 0);
    state.exitCode = code;
    state.finished = true;
    Wake();
  });
  Loop();
  worker.join();
  return state.exitCode;
}

void Close() {
  sound::Close();
  SDL_FreeSurface(state.scratch);
  if (state.window) SDL_DestroyWindow(state.window);
  state.scratch = nullptr;
  state.window = nullptr;
  SDL_Quit();
}

void Present(const Screen& screen) {
  {
    std::lock_guard<std::mutex> guard(state.lock);
    state.pending = screen;
    state.fresh = true;
  }
  Wake();
}

}  // namespace host::window
