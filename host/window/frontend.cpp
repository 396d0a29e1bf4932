// The window as the core sees it: a FrontEnd over the window module, the
// cheap test of whether a display is named at all, and why a window could
// not be opened.
#include <cstdlib>

#include "host/sound/sound.h"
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
  void Beep() override { Sound(sound::kBeepEvent); }
  // The process ends on this thread: the speaker stops first.
  void Abort() override { sound::Mute(); }
  bool RealTime() const override { return true; }
  bool WantsCells() const override { return false; }  // the picture is drawn from the pixels

 private:
  static void Sound(int hz) { sound::Push(sound::Micros(), hz); }
};

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

std::string problem;

}  // namespace

bool WindowAvailable() { return Env("SDL_VIDEODRIVER") || Env("DISPLAY") || Env("WAYLAND_DISPLAY"); }

std::unique_ptr<FrontEnd> MakeWindow(const Options& options, const ProgramInfo& info) {
  problem.clear();
  if (!WindowAvailable()) {
    problem = "DISPLAY is not set";
    return nullptr;
  }
  switch (window::Open(options, info)) {
    case window::Failure::None: return std::make_unique<Window>();
    case window::Failure::NoLibrary: problem = "SDL2 (libSDL2-2.0.so.0) is not installed"; break;
    case window::Failure::NoDisplay: {
      const char* name = Env("DISPLAY") ? Env("DISPLAY") : Env("WAYLAND_DISPLAY");
      problem = std::string("cannot reach the display") + (name ? std::string(" ") + name : std::string());
      break;
    }
    case window::Failure::NoWindow: problem = "cannot open a window"; break;
  }
  return nullptr;
}

std::string WindowProblem() { return problem; }

}  // namespace host
