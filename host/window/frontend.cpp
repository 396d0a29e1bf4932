// The window as the core sees it: a FrontEnd over the window module, and the
// test of whether a window can be opened here at all.
#include <cstdlib>

#include "host/window/sound.h"
#include "host/window/window.h"

namespace host {
namespace {

class Window : public FrontEnd {
 public:
  ~Window() override { window::Close(); }
  int Run(const std::function<int()>& program) override { return window::Run(program); }
  void Present(const Screen& screen) override { window::Present(screen); }
  void ToneOn(int hz) override { Sound(hz); }
  void ToneOff() override { Sound(0); }
  void Beep() override { Sound(window::sound::kBeepEvent); }
  // The process ends on this thread: the speaker stops first.
  void Abort() override {
    if (window::sound::state.device) SDL_PauseAudioDevice(window::sound::state.device, 1);
  }
  bool RealTime() const override { return true; }

 private:
  static void Sound(int hz) {
    if (window::sound::state.device) window::sound::Push(window::sound::Micros(), hz);
  }
};

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool WindowAvailable() {
  if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

std::unique_ptr<FrontEnd> MakeWindow(const Options& options, const ProgramInfo& info) {
  if (!WindowAvailable() || !window::Open(options, info)) return nullptr;
  return std::make_unique<Window>();
}

}  // namespace host
