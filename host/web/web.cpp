// The web front end: the program runs on the page's own thread and gives it
// back at every wait (the compiler's asynchronous unwinding resumes it
// later); a changed screen is drawn once the page next paints, the monitor's
// blinking by a timer only while a cursor or a blinking character shows;
// keys, clicks and sound pass between the program and the page (page.js).
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/core.h"
#include "host/files.h"
#include "host/script.h"
#include "host/picture/picture.h"

// The page's side (glue.js).
extern "C" {
void web_yield(double delayMs, int forInput, int filesSettled);
void web_request_draw();
void web_frame(const uint8_t* rgba, int width, int height, double aspect, int x, int y, int w, int h,
               int pointerShown, int border);
void web_sound(int hz);
void web_ended(int code);
}

namespace host {
namespace web {

struct State {
  Screen shown;
  bool haveScreen = false;
  bool frameStale = false;  // a new screen waits to be composed
  bool cursorShown = false, blinkShown = false;
  bool ended = false;
  int exitCode = 0;
  double startMs = 0;
  presenter::Phase phase;
  std::vector<uint32_t> frame;  // composed, 0xAARRGGBB
  std::vector<uint8_t> rgba;    // the canvas's byte order
  void Reset() { *this = State{}; }
};
State state;

namespace {

int64_t Micros() { return static_cast<int64_t>((emscripten_get_now() - state.startMs) * 1000); }

// A rewrite is whole only once its file is closed.
bool FilesSettled() {
  return std::none_of(files::state.handles.begin(), files::state.handles.end(),
                      [](const files::Handle& h) { return h.fd >= 0; });
}

void ToCanvas(const picture::Rect& r) {
  const Screen& s = state.shown;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      const size_t i = static_cast<size_t>(y) * s.width + x;
      const uint32_t v = state.frame[i];
      uint8_t* p = &state.rgba[i * 4];
      p[0] = static_cast<uint8_t>(v >> 16);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v);
      p[3] = 0xFF;
    }
  }
  const int border = s.border >= 0 ? static_cast<int>(s.palette[s.border & 15] & 0xFFFFFF) : -1;
  web_frame(state.rgba.data(), s.width, s.height, s.aspect, r.x, r.y, r.w, r.h, s.pointer.visible, border);
}

// After the end the picture stands still, as the last screen the program
// left: no cursor, blinking characters shown.
presenter::Phase PhaseNow() {
  if (state.ended) return presenter::kEndedPhase;
  return presenter::PhaseAt(Micros());
}

class Page : public FrontEnd {
 public:
  ~Page() override {
    // The session is finished and every file closed: the page may keep them.
    state.ended = true;
    state.frameStale = true;
    web_request_draw();
    web_ended(state.exitCode);
  }
  int Run(const std::function<int()>& program) override {
    state.exitCode = program();
    return state.exitCode;
  }
  void Present(const Screen& screen) override {
    state.shown = screen;
    state.haveScreen = true;
    state.frameStale = true;
    state.cursorShown = presenter::CursorShown(screen);
    state.blinkShown = presenter::BlinkShown(screen);
    web_request_draw();
  }
  void ToneOn(int hz) override { web_sound(hz); }
  void ToneOff() override { web_sound(0); }
  void Beep() override { web_sound(-1); }
  // The run stops at once; the page hears of its end from the exit.
  void Abort() override { web_sound(0); }
  bool RealTime() const override { return true; }
  bool WantsCells() const override { return false; }  // the canvas is drawn from the pixels
  bool SharesThread() const override { return true; }
  void Yield(int64_t deadline, bool forInput) override {
    const double delay = deadline < 0 ? -1 : std::max<double>(0, (deadline - NowMicros()) / 1000.0);
    web_yield(delay, forInput, FilesSettled());
  }
};

}  // namespace

// Draws what changed: a new screen whole, a change of the blink phase in the
// cells it touches. The milliseconds until the next phase that shows, -1 none.
double Draw() {
  const Screen& s = state.shown;
  if (!state.haveScreen || s.width < 1 || s.height < 1 ||
      s.pixels.size() < static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) {
    return -1;
  }
  if (state.ended) {
    state.shown.cursor.visible = false;
    state.cursorShown = state.blinkShown = false;
  }
  const presenter::Phase phase = PhaseNow();
  const size_t n = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
  if (state.frameStale) {
    state.frameStale = false;
    state.phase = phase;
    picture::Compose(s, phase, state.frame);
    state.rgba.resize(n * 4);
    ToCanvas(picture::Rect{0, 0, s.width, s.height});
  } else if (!(phase == state.phase)) {
    state.phase = phase;
    for (const picture::Rect& r : picture::ComposePhase(s, phase, state.frame)) {
      if (r.w > 0 && r.h > 0) ToCanvas(r);
    }
  }
  if (state.ended) return -1;
  const int64_t now = Micros();
  const int64_t next = presenter::NextPhaseChange(now, state.cursorShown, state.blinkShown);
  return next < 0 ? -1 : (next - now) / 1000.0;
}

}  // namespace web

std::unique_ptr<FrontEnd> MakeWeb(const Options& options, const ProgramInfo& info) {
  (void)options, (void)info;
  web::state.Reset();
  web::state.startMs = emscripten_get_now();
  return std::make_unique<web::Page>();
}

}  // namespace host

// The page's calls into the program's side.
extern "C" {

EMSCRIPTEN_KEEPALIVE double web_draw() { return host::web::Draw(); }

// True while the canvas shows the screen as a dump pictures it: no cursor
// drawn, blinking characters in their shown phase.
EMSCRIPTEN_KEEPALIVE int web_as_dumped() {
  const host::web::State& s = host::web::state;
  return !(s.cursorShown && s.phase.cursorOn) && !(s.blinkShown && !s.phase.blinkOn) && !s.frameStale;
}

// A key by its script name ("F1", "Ctrl-w", "A" for Shift and a); false for
// a name the machines have no key for.
EMSCRIPTEN_KEEPALIVE int web_key(const char* name) {
  host::KeyPress press;
  if (host::web::state.ended || !host::script::ParseKeyName(name, press)) return 0;
  host::InputEvent ev;
  ev.key = press;
  host::core::PostEvent(ev);
  return 1;
}

// The pointer: 0 a move, 1 a press, 2 a release; button 0 left, 1 right;
// machine pixels.
EMSCRIPTEN_KEEPALIVE void web_mouse(int kind, int button, int x, int y) {
  if (host::web::state.ended) return;
  using Type = host::InputEvent::Type;
  host::InputEvent ev;
  ev.type = kind == 1 ? Type::Press : kind == 2 ? Type::Release : Type::Move;
  ev.button = button == 1 ? host::Button::Right : host::Button::Left;
  ev.x = x;
  ev.y = y;
  host::core::PostEvent(ev);
}

}  // extern "C"
