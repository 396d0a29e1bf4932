// The window front end's state: SDL on the user's thread, the program on a
// thread of its own, screens handed over under a lock and a wake-up event,
// the picture scaled into the window's own pixels.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/frontend.h"
#include "host/window/picture.h"

namespace host::window {

struct State {
  Options options;
  std::string program;  // for the screenshot's name
  SDL_Window* window = nullptr;
  SDL_Surface* scratch = nullptr;  // for a window whose pixels are not 32-bit
  uint32_t wakeEvent = 0;  // SDL user event: a screen came or the program ended

  // The user's thread.
  Screen shown;
  bool haveScreen = false;
  bool cursorShown = false, blinkShown = false;
  std::vector<uint32_t> frame;      // `shown` as it was last drawn, 0xAARRGGBB
  std::vector<uint32_t> previous;   // the frame drawn before it
  std::vector<uint32_t> converted;  // `frame` in the window's pixel format
  int frameW = 0, frameH = 0;
  Phase phase;
  bool frameStale = true;  // `frame` must be composed again
  bool drawAll = true;     // the whole window must be drawn again, not what changed
  Rect picture;            // where the frame went, window pixels
  uint32_t margin = 0;     // the colour round it, 0xRRGGBB
  int64_t start = 0, lastDraw = 0;
  bool fullScreen = false;
  bool quitPosted = false;
  bool holdOver = false;
  bool hostCursorHidden = false;
  int mouseX = -1, mouseY = -1;  // the last position the machine was told

  // Shared with the program's thread.
  std::mutex lock;
  Screen pending;
  bool fresh = false;
  std::atomic<bool> wakePending{false};
  std::atomic<bool> finished{false};
  int exitCode = 0;  // read after the thread is joined

  void Reset();
};
// Never destroyed: a fatal end calls exit on the program's thread while the
// user's thread may still be drawing from it.
extern State& state;

// User's thread: the window and the sound. False when no
// window can be opened.
bool Open(const Options& options, const ProgramInfo& info);
int Run(const std::function<int()>& program);
void Close();
// Program's thread.
void Present(const Screen& screen);

}  // namespace host::window
