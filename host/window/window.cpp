// The window's life: opening it at a size that shows the frame whole, the
// loop that sleeps until an event, a new screen or the next blink, drawing,
// input to the core, the hotkeys, and the hold after the program ends.
#include "host/window/window.h"

#include <algorithm>
#include <cstdio>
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
  renderer = nullptr;
  texture = nullptr;
  textureW = textureH = 0;
  wakeEvent = 0;
  shown = Screen{};
  haveScreen = cursorShown = blinkShown = false;
  frame.clear();
  phase = Phase{};
  frameStale = drawDue = true;
  picture = Rect{};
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

static int dbgDraws = 0, dbgPresents = 0;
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

void TakeScreen() {
  state.wakePending = false;
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.fresh) return;
  ++dbgPresents;
  std::swap(state.shown, state.pending);
  state.fresh = false;
  state.haveScreen = true;
  state.cursorShown = CursorShown(state.shown);
  state.blinkShown = BlinkShown(state.shown);
  state.frameStale = true;
}

bool UploadFrame() {
  const Screen& s = state.shown;
  Compose(s, state.phase, state.frame);
  if (!state.texture || state.textureW != s.width || state.textureH != s.height) {
    if (state.texture) SDL_DestroyTexture(state.texture);
    state.texture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
    state.textureW = state.texture ? s.width : 0;
    state.textureH = state.texture ? s.height : 0;
  }
  return state.texture &&
         SDL_UpdateTexture(state.texture, nullptr, state.frame.data(), s.width * 4) == 0;
}

void Draw() {
  if (++dbgDraws % 20 == 0) std::fprintf(stderr, "DBG draws=%d presents=%d t=%lld\n", dbgDraws, dbgPresents, (long long)Now());
  const Screen& s = state.shown;
  bool picture = state.haveScreen && s.width > 0 && s.height > 0;
  if (picture && state.frameStale) picture = UploadFrame();
  state.frameStale = false;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(state.renderer, &ow, &oh);
  uint32_t margin = picture && s.border >= 0 ? s.palette[s.border & 15] : 0;
  SDL_SetRenderDrawColor(state.renderer, static_cast<Uint8>(margin >> 16),
                         static_cast<Uint8>(margin >> 8), static_cast<Uint8>(margin), 255);
  SDL_RenderClear(state.renderer);
  if (picture) {
    state.picture = Fit(s.width, s.height, s.aspect, s.border >= 0, ow, oh);
    SDL_Rect dst{state.picture.x, state.picture.y, state.picture.w, state.picture.h};
    SDL_RenderCopy(state.renderer, state.texture, nullptr, &dst);
  }
  SDL_RenderPresent(state.renderer);
  // The machine's pointer stands in for the host's while it is shown.
  bool hide = picture && s.pointer.visible;
  if (hide != state.hostCursorHidden) {
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    state.hostCursorHidden = hide;
  }
  state.lastDraw = Now();
  state.drawDue = false;
}

// Window coordinates to the machine pixel under them, where the screen is
// shown now (its draw may still be due); false before the first screen.
bool MachinePoint(int wx, int wy, int& x, int& y) {
  const Screen& s = state.shown;
  if (!state.haveScreen || s.width < 1 || s.height < 1) return false;
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(state.window, &ww, &wh);
  SDL_GetRendererOutputSize(state.renderer, &ow, &oh);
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
  state.drawDue = true;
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
    case SDL_WINDOWEVENT: state.drawDue = true; break;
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
  if (state.frameStale || state.drawDue) until = std::min(until, state.lastDraw + kFrameMicros);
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
    if (phase != state.phase) {
      if ((phase.cursorOn != state.phase.cursorOn && state.cursorShown) ||
          (phase.blinkOn != state.phase.blinkOn && state.blinkShown)) {
        state.frameStale = true;
      }
      state.phase = phase;
    }
    // The last screen is drawn before the window goes, however soon.
    if ((state.frameStale || state.drawDue) && (leave || now >= state.lastDraw + kFrameMicros)) Draw();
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
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: the pixels stay sharp
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  state.wakeEvent = SDL_RegisterEvents(1);
  int w, h;
  SizeFor(kNominalWidth, kNominalAspect, true, options.scale > 0 ? options.scale : DefaultScale(), w, h);
  std::string title = state.program + " \u2014 " + (info.machine ? info.machine : "");
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  state.fullScreen = options.fullscreen;
  state.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (state.window) {
    state.renderer = SDL_CreateRenderer(state.window, -1, 0);
    if (!state.renderer) state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (state.wakeEvent == static_cast<uint32_t>(-1) || !state.renderer) {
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
  if (state.texture) SDL_DestroyTexture(state.texture);
  if (state.renderer) SDL_DestroyRenderer(state.renderer);
  if (state.window) SDL_DestroyWindow(state.window);
  state.texture = nullptr;
  state.renderer = nullptr;
  state.window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
