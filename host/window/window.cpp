// The window's life: opening it at a size that fits the desktop, the loop
// that sleeps until an event or the presenter's next moment, drawing only
// what changed, input to the core (less the click that brings the focus),
// the hotkeys, the screenshot, and the held end's words.
#include "host/window/window.h"

#include <png.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "host/core.h"
#include "host/dump.h"
#include "host/files.h"
#include "host/sdl/sdl.h"
#include "host/sound/sound.h"
#include "host/window/keys.h"

namespace host::window {

using namespace picture;
using sdl::api;

State& state = *new State;

void State::Reset() {
  options = Options{};
  program.clear();
  machine.clear();
  window = nullptr;
  scratch = nullptr;
  wakeEvent = 0;
  scaling = Scaling::Sharp;
  settingsPath.clear();
  saved = settings::Settings{};
  frame.clear();
  previous.clear();
  scaler = Scaler{};
  picture = Rect{};
  outW = outH = surfaceW = surfaceH = 0;
  border = -1;
  start = 0;
  fullScreen = quitPosted = hostCursorHidden = soundReported = false;
  mouseX = mouseY = -1;
  focused = true;
  focusJustCame = false;
  focusCameAt = 0;
  focusButton = 0;
  title.clear();
  banner.clear();
  notice.clear();
  noticeUntil = -1;
}

namespace {

constexpr int64_t kFrameMicros = 16667;     // draw at most 60 times a second
// A press this soon after the focus came is the click that brought it.
constexpr uint32_t kFocusClickMs = 300;
constexpr int64_t kNoticeMicros = 2000000;  // "saved NAME" stays this long
// Until the first screen: the PC's and the Z-100's 640-pixel-wide frames.
constexpr int kNominalWidth = 640;
constexpr double kNominalAspect = 4.0 / 3.0;
// The default window takes at most this much of the desktop.
constexpr double kDesktopShare = 0.9;

int64_t Now() { return sound::Micros() - state.start; }

void Wake() {
  SDL_Event ev{};
  ev.type = state.wakeEvent;
  api.PushEvent(&ev);
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

const char* DisplayDrivers() {
  if (Env("SDL_VIDEODRIVER")) return nullptr;
  bool x11 = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
  return x11 && wayland ? "x11,wayland" : x11 ? "x11" : wayland ? "wayland" : nullptr;
}

bool HasPicture() {
  const Screen& s = state.view.shown;
  return state.view.haveScreen && s.width > 0 && s.height > 0 &&
         s.pixels.size() >= static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
}

void ShowTitle() {
  std::string title = state.program + " \u2014 " + (state.banner.empty() ? state.machine : state.banner);
  if (!state.notice.empty()) title += " \u2014 " + state.notice;
  if (title == state.title) return;
  state.title = title;
  api.SetWindowTitle(state.window, title.c_str());
}

bool Direct(const SDL_Surface* out) {
  // The frame's own layout: written straight into the window's pixels.
  return out->format->format == SDL_PIXELFORMAT_ARGB8888 || out->format->format == SDL_PIXELFORMAT_RGB888;
}

// The 32-bit 0xRRGGBB pixels to draw into: the window's own, or a scratch
// surface of its size blitted over after.
SDL_Surface* Target(SDL_Surface* out) {
  if (Direct(out)) return out;
  if (!state.scratch || state.scratch->w != out->w || state.scratch->h != out->h) {
    api.FreeSurface(state.scratch);
    state.scratch = api.CreateRGBSurfaceWithFormat(0, out->w, out->h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  return state.scratch;
}

void FillRect(SDL_Surface* t, const Rect& r, uint32_t rgb) {
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, t->h); ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(t->pixels) + static_cast<ptrdiff_t>(y) * t->pitch);
    std::fill(row + std::max(r.x, 0), row + std::min(r.x + r.w, t->w), 0xFF000000u | rgb);
  }
}

// The part of the window's surface that is on the screen: all of it, but
// where a full-screen switch was not carried out (no window manager) the
// surface has the desktop's size and the window has kept its own.
void MeasureView(const SDL_Surface* out) {
  state.surfaceW = state.outW = out->w;
  state.surfaceH = state.outH = out->h;
  int w, h;
  if (sdl::DrawableSize(state.window, w, h) && w > 0 && h > 0) {
    state.outW = std::min(state.outW, w);
    state.outH = std::min(state.outH, h);
  }
}

// Updates up to this many pixels (a blinking cursor's or a few cells' worth
// at any scale) go to the display without a wait for its reply.
constexpr int64_t kSendArea = 256 * 256;

int64_t Area(const std::vector<SDL_Rect>& rects) {
  int64_t n = 0;
  for (const SDL_Rect& r : rects) n += int64_t{r.w} * r.h;
  return n;
}

// Draws the pixels that changed since the last draw (all of them after a
// change of the window), so that a blinking cursor or a count going up costs
// next to nothing.
void Draw() {
  presenter::State& view = state.view;
  const bool screenStale = view.screenStale, phaseStale = view.phaseStale, redraw = view.redraw;
  presenter::Drawn(view, Now());
  SDL_Surface* out = api.GetWindowSurface(state.window);
  if (!out) return;
  const Screen& s = view.shown;
  bool picture = HasPicture();
  bool all = redraw || out->w != state.surfaceW || out->h != state.surfaceH;
  if (all) MeasureView(out);
  std::vector<Rect> regions;
  if (picture && screenStale) {
    bool sameSize = state.frame.size() == static_cast<size_t>(s.width) * static_cast<size_t>(s.height) &&
                    state.scaler.frameW == s.width && state.scaler.frameH == s.height;
    std::swap(state.frame, state.previous);
    Compose(s, view.phase, state.frame);
    if (!sameSize) all = true;
    else regions.push_back(Changed(state.previous, state.frame, s.width, s.height));
  } else if (picture && phaseStale) {
    regions = ComposePhase(s, view.phase, state.frame);
  }
  Rect fit = picture ? Fit(s.width, s.height, s.aspect, s.border >= 0, state.outW, state.outH, state.scaling) : Rect{};
  int border = picture && s.border >= 0 ? static_cast<int>(s.palette[s.border & 15] & 0xFFFFFF) : -1;
  all = all || fit != state.picture || border != state.border;
  state.picture = fit;
  state.border = border;
  if (picture) Prepare(state.scaler, state.scaling, s.width, s.height, fit);
  if (!all) {
    regions.erase(std::remove_if(regions.begin(), regions.end(), [](const Rect& r) { return r.w < 1 || r.h < 1; }),
                  regions.end());
    if (regions.empty()) return;
  }
  SDL_Surface* t = Target(out);
  if (!t) return;
  if (SDL_MUSTLOCK(t) && api.LockSurface(t) != 0) return;
  std::vector<SDL_Rect> rects;
  if (all) {
    // Black bars; round the picture a band of the border colour, as the
    // monitor shows the overscan.
    FillRect(t, Rect{0, 0, t->w, t->h}, 0);
    if (border >= 0) {
      int band = Band(true, fit.h);
      FillRect(t, Rect{fit.x - band, fit.y - band, fit.w + 2 * band, fit.h + 2 * band}, static_cast<uint32_t>(border));
    }
    if (picture) Scale(state.scaler, state.frame.data(), Rect{0, 0, s.width, s.height}, static_cast<uint32_t*>(t->pixels), t->pitch / 4);
    rects.push_back(SDL_Rect{0, 0, t->w, t->h});
  } else {
    for (const Rect& r : regions) {
      Rect o = Scale(state.scaler, state.frame.data(), r, static_cast<uint32_t*>(t->pixels), t->pitch / 4);
      if (o.w > 0 && o.h > 0) rects.push_back(SDL_Rect{o.x, o.y, o.w, o.h});
    }
  }
  if (picture && !state.banner.empty()) {
    Rect b = DrawBanner(state.banner, fit, static_cast<uint32_t*>(t->pixels), t->pitch / 4);
    if (!all && b.w > 0) rects.push_back(SDL_Rect{b.x, b.y, b.w, b.h});
  }
  if (SDL_MUSTLOCK(t)) api.UnlockSurface(t);
  if (t != out) {
    for (SDL_Rect& r : rects) {
      SDL_Rect d = r;
      api.UpperBlit(t, &r, out, &d);
    }
  }
  if (all) {
    api.UpdateWindowSurface(state.window);
  } else if (!rects.empty() && (Area(rects) > kSendArea || !sdl::SendRects(state.window, out, rects.data(), static_cast<int>(rects.size())))) {
    api.UpdateWindowSurfaceRects(state.window, rects.data(), static_cast<int>(rects.size()));
  }
  // The machine's pointer stands in for the host's while it is shown.
  bool hide = picture && s.pointer.visible;
  if (hide != state.hostCursorHidden) {
    api.ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    state.hostCursorHidden = hide;
  }
}

// Window coordinates to the machine pixel under them, where the screen is
// shown now (its draw may still be due); false before the first screen.
bool MachinePoint(int wx, int wy, int& x, int& y) {
  const Screen& s = state.view.shown;
  if (!HasPicture()) return false;
  int ww = 1, wh = 1, ow = 1, oh = 1;
  api.GetWindowSize(state.window, &ww, &wh);
  sdl::SizeInPixels(state.window, ow, oh);
  int px = static_cast<int>(static_cast<int64_t>(wx) * ow / std::max(ww, 1));
  int py = static_cast<int>(static_cast<int64_t>(wy) * oh / std::max(wh, 1));
  int vw = state.outW > 0 ? std::min(state.outW, ow) : ow, vh = state.outH > 0 ? std::min(state.outH, oh) : oh;
  Rect picture = Fit(s.width, s.height, s.aspect, s.border >= 0, vw, vh, state.scaling);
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

// "<program>-YYYYMMDD-HHMMSS" in `folder`, numbered on when two fall in one
// second.
std::string ScreenshotName(const std::string& folder) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string name = state.program + "-" + stamp;
  std::error_code ec;
  for (int n = 2;; ++n) {
    std::string base = folder + "/" + name;
    if (!std::filesystem::exists(base + ".png", ec) && !std::filesystem::exists(base + ".txt", ec) &&
        !std::filesystem::exists(base + "-seen.png", ec)) {
      return name;
    }
    name = state.program + "-" + stamp + "-" + std::to_string(n);
  }
}

bool WriteRgbPng(const std::vector<uint32_t>& pixels, int w, int h, const std::string& path) {
  if (w < 1 || h < 1) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (size_t i = 0; i < pixels.size() && i * 3 + 2 < rgb.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

void Screenshot() {
  if (!HasPicture()) return;
  if (state.view.screenStale || state.view.phaseStale) Draw();  // the picture as it is now
  // The user's pictures folder, one folder for the program.
  const std::string folder = files::PicturesDir(state.program);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string name = ScreenshotName(folder), base = folder + "/" + name;
  // The picture as seen: the frame with its overlays at the window's scale
  // and shape, without the band and the bars.
  std::vector<uint32_t> seen;
  int w = 0, h = 0;
  const Screen& shown = state.view.shown;
  SeenPicture(state.frame, shown.width, shown.height, state.scaling, state.picture, seen, w, h);
  bool ok = dump::WritePng(shown, base + ".png") && dump::WriteText(shown, base + ".txt") &&
            WriteRgbPng(seen, w, h, base + "-seen.png");
  const std::string where = files::ShortPath(folder);
  state.notice = (ok ? "saved " : "cannot save ") + name + " in " + where;
  state.noticeUntil = Now() + kNoticeMicros;
  if (!ok) ErrorLine(state.program + ": cannot write the screenshot " + name + ".png in " + where);
  ShowTitle();
}

void ToggleFullScreen() {
  state.fullScreen = !state.fullScreen;
  api.SetWindowFullscreen(state.window, state.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Without a window manager the size may change without an event: the
  // next draw measures the surface again.
  state.view.redraw = true;
}

void CloseAsked() {
  if (state.view.finished) {
    presenter::EndHold(state.view);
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
  if (state.view.finished) {
    presenter::EndHold(state.view);
    return;
  }
  InputEvent ev;
  ev.key = press;
  core::PostEvent(ev);
}

// Whether a press only gave the window the focus: it came while another
// window had it, or right after the focus came (a window manager hands the
// focus over first, then the click). That click, press and release, is the
// window's; the clicks after it are the program's.
bool FocusingClick(const SDL_MouseButtonEvent& b) {
  if (b.type == SDL_MOUSEBUTTONUP) {
    if (state.focusButton != b.button) return false;
    state.focusButton = 0;
    return true;
  }
  bool focusing = !state.focused || (state.focusJustCame && b.timestamp - state.focusCameAt <= kFocusClickMs);
  state.focusJustCame = false;
  if (focusing) state.focusButton = b.button;
  return focusing;
}

void OnFocus(const SDL_WindowEvent& w) {
  state.focused = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
  state.focusJustCame = state.focused;
  state.focusCameAt = w.timestamp;
}

void OnButton(const SDL_MouseButtonEvent& b) {
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
  if (state.view.finished) {
    if (b.type == SDL_MOUSEBUTTONDOWN) presenter::EndHold(state.view);
    return;
  }
  if (FocusingClick(b)) return;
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
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        OnFocus(ev.window);
      }
      // The pointer going in and out or the focus changing leave the picture as it is.
      if (ev.window.event != SDL_WINDOWEVENT_ENTER && ev.window.event != SDL_WINDOWEVENT_LEAVE &&
          ev.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST &&
          ev.window.event != SDL_WINDOWEVENT_TAKE_FOCUS && ev.window.event != SDL_WINDOWEVENT_MOVED) {
        state.view.redraw = true;
      }
      break;
    case SDL_KEYDOWN: OnKey(ev.key); break;
    case SDL_MOUSEMOTION: {
      int x, y;
      if (!state.view.finished && MachinePoint(ev.motion.x, ev.motion.y, x, y)) PostMove(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnButton(ev.button); break;
    default:
      // Take the screen at once, so that a click behind it lands on it.
      if (ev.type == state.wakeEvent) presenter::Take(state.view);
      break;
  }
}

// How long the loop may sleep: until the presenter's next moment (a blink
// that shows, the end of the hold, a draw a burst of screens held back) or
// the end of the notice; -1 until an event.
int TimeoutMs(int64_t now) {
  int64_t until = presenter::WakeAt(state.view, now);
  if (state.noticeUntil >= 0) until = until < 0 ? state.noticeUntil : std::min(until, state.noticeUntil);
  if (until < 0) return -1;
  return static_cast<int>(std::clamp<int64_t>((until - now + 999) / 1000, 0, 1 << 30));
}

void Loop() {
  for (;;) {
    int64_t now = Now();
    if (presenter::Update(state.view, now) && state.view.ending.hold) {
      // A held screen says so, in the title and over the picture.
      state.banner = state.view.ending.cue;
      state.view.redraw = true;
      ShowTitle();
    }
    if (state.noticeUntil >= 0 && now >= state.noticeUntil) {
      state.notice.clear();
      state.noticeUntil = -1;
      ShowTitle();
    }
    if (!state.soundReported && sound::Failed()) {
      state.soundReported = true;
      ErrorLine(state.program + ": no sound device; the speaker stays silent");
    }
    if (presenter::DrawDue(state.view, now)) Draw();
    if (presenter::Over(state.view, now)) return;
    SDL_Event ev;
    if (api.WaitEventTimeout(&ev, TimeoutMs(now))) {
      do {
        Handle(ev);
      } while (api.PollEvent(&ev));
    }
  }
}

// What this run leaves for the next: the window's scale (unless it ended
// full screen, which keeps the scale it had), its scaling, full screen.
void Remember() {
  if (!state.window || state.settingsPath.empty()) return;
  settings::Settings now = state.saved;
  now.scaling = state.scaling;
  // Full screen that could not happen (no window manager: the surface took
  // the desktop's size, the window kept its own) is not kept.
  bool failed = state.fullScreen && (state.outW < state.surfaceW || state.outH < state.surfaceH);
  now.fullScreen = failed ? state.saved.fullScreen : state.fullScreen;
  uint32_t flags = api.GetWindowFlags(state.window);
  if (!failed && !(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
    // The size the display server has; SDL's own may still be the one of a
    // switch it believed in.
    int w = 0, h = 0;
    if (!sdl::DrawableSize(state.window, w, h)) api.GetWindowSize(state.window, &w, &h);
    // The picture's width in the window, as --scale counts it.
    Rect fit = Fit(kNominalWidth, 200, kNominalAspect, true, w, h, Scaling::Sharp);
    if (fit.w > 0) now.scale = std::round(100.0 * fit.w / kNominalWidth) / 100;
  }
  if (now == state.saved) return;
  settings::Save(state.settingsPath, now);
}

}  // namespace

double InitialSize(double scale, int desktopW, int desktopH, int& w, int& h) {
  if (scale <= 0 && (desktopW < 1 || desktopH < 1)) scale = 1;
  SizeFor(kNominalWidth, kNominalAspect, true, scale > 0 ? scale : 16, w, h);
  if (desktopW < 1 || desktopH < 1) return scale;
  int maxW = desktopW, maxH = desktopH;
  if (scale <= 0) {
    maxW = static_cast<int>(desktopW * kDesktopShare);
    maxH = static_cast<int>(desktopH * kDesktopShare);
    scale = 16;
  }
  // The largest window of the same shape inside the limit, by hundredths.
  while ((w > maxW || h > maxH) && scale > 0.25) {
    scale = std::floor(std::min(scale * std::min(static_cast<double>(maxW) / w, static_cast<double>(maxH) / h),
                                scale - 0.01) * 100) / 100;
    SizeFor(kNominalWidth, kNominalAspect, true, scale, w, h);
  }
  return scale;
}

Failure Open(const Options& options, const ProgramInfo& info) {
  state.Reset();
  state.options = options;
  state.program = info.name ? info.name : "program";
  state.machine = info.machine ? info.machine : "";
  state.start = sound::Micros();
  state.view.Reset({kFrameMicros, true, "press a key or close the window", Wake});
  if (!sdl::Load()) return Failure::NoLibrary;
  // Xlib takes the title in the user's character set (the dash is not ASCII).
  std::setlocale(LC_CTYPE, "");
  // X11 shows a window's own pixels at once (shared memory), and updates of a
  // few cells stay small; through GL each blink would redraw the window.
  api.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only the display the environment names: probing the others (a Wayland
  // socket that is not there, the console's DRM devices) makes their
  // libraries complain on standard error. SDL_VIDEODRIVER still decides.
  if (const char* drivers = DisplayDrivers()) api.SetHint(SDL_HINT_VIDEODRIVER, drivers);
  if (!api.WasInit(SDL_INIT_VIDEO) && api.InitSubSystem(SDL_INIT_VIDEO) != 0) return Failure::NoDisplay;
  state.settingsPath = settings::PathFor(state.program);
  state.saved = settings::Load(state.settingsPath);
  state.scaling = options.scaling.value_or(state.saved.scaling.value_or(Scaling::Sharp));
  state.wakeEvent = api.RegisterEvents(1);
  SDL_Rect usable{0, 0, 0, 0};
  if (api.GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  int w, h;
  InitialSize(options.scale > 0 ? options.scale : state.saved.scale, usable.w, usable.h, w, h);
  std::string title = state.program + " \u2014 " + state.machine;
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  state.fullScreen = options.fullscreen || state.saved.fullScreen;
  if (state.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  state.window = api.CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (state.wakeEvent == static_cast<uint32_t>(-1) || !state.window || !api.GetWindowSurface(state.window)) {
    Close();
    return Failure::NoWindow;
  }
  state.title = title;
  api.SetWindowMinimumSize(state.window, 320, 240);
  api.StopTextInput();  // keys come as key symbols, so that Ctrl and Alt work
  // The device opens on its own thread while the first frame is drawn.
  sound::Open(true);
  Draw();
  return Failure::None;
}

int Run(const std::function<int()>& program) {
  std::thread worker([&program] {
    int code = program();
    sound::Push(sound::Micros(), 0);
    presenter::Finished(state.view, code);
  });
  Loop();
  worker.join();
  std::lock_guard<std::mutex> guard(state.view.lock);
  return state.view.exitCode;
}

void Close() {
  sound::Close();
  Remember();
  if (state.scratch) api.FreeSurface(state.scratch);
  if (state.window) api.DestroyWindow(state.window);
  state.scratch = nullptr;
  state.window = nullptr;
  if (sdl::Load()) api.Quit();
}

void Present(const Screen& screen) { presenter::Present(state.view, screen); }

}  // namespace host::window
