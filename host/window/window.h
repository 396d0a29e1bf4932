// The window front end's state: SDL on the user's thread, the program on a
// thread of its own, screens handed over by the presenter with an SDL event
// to wake the loop, the picture scaled into the window's own pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/frontend.h"
#include "host/picture/picture.h"
#include "host/presenter.h"
#include "host/window/settings.h"

namespace host::window {

using picture::Rect;
using picture::Scaler;

struct State {
  Options options;
  std::string program, machine;  // for the title and the screenshot's name
  SDL_Window* window = nullptr;
  SDL_Surface* scratch = nullptr;  // for a window whose pixels are not 0xRRGGBB
  uint32_t wakeEvent = 0;  // SDL user event: a screen came or the program ended
  Scaling scaling = Scaling::Sharp;
  std::string settingsPath;
  settings::Settings saved;  // as loaded, written back when it changed

  // The screens, the blink phase, the frame cap and the ending; its
  // `redraw` asks for the whole window, not only what changed.
  presenter::State view;

  // The user's thread.
  std::vector<uint32_t> frame;     // the view's screen as it was last composed, 0xAARRGGBB
  std::vector<uint32_t> previous;  // the frame composed before it
  Scaler scaler;
  Rect picture;            // where the frame went, output pixels
  int outW = 0, outH = 0;  // the part of the surface on the screen, from its top left
  int surfaceW = 0, surfaceH = 0;
  int border = -1;         // the colour of the band round it, 0xRRGGBB; -1 none
  int64_t start = 0;
  bool fullScreen = false;
  bool quitPosted = false;
  bool hostCursorHidden = false;
  bool soundReported = false;
  int mouseX = -1, mouseY = -1;  // the last position the machine was told
  // Until a window manager says otherwise the window has the focus (without
  // one, SDL gives it at once).
  bool focused = true;
  bool focusJustCame = false;
  uint32_t focusCameAt = 0;  // SDL's milliseconds
  uint8_t focusButton = 0;   // the button whose release ends a focusing click
  std::string title;             // as the window shows it now
  std::string banner;            // the line over the picture of a held screen
  std::string notice;            // "saved NAME", in the title for a while
  int64_t noticeUntil = -1;

  void Reset();
};
// Never destroyed: a fatal end calls exit on the program's thread while the
// user's thread may still be drawing from it.
extern State& state;

// Why a window cannot be opened here.
enum class Failure : uint8_t { None, NoLibrary, NoDisplay, NoWindow };

// User's thread: SDL, the window and (in the background) the sound.
Failure Open(const Options& options, const ProgramInfo& info);
int Run(const std::function<int()>& program);
void Close();
// Program's thread.
void Present(const Screen& screen);

// The window that opens for a screen of the PC's and the Z-100's width,
// given the desktop's usable size: --scale (or the remembered scale) times
// the machine's pixels across, at 4:3, never larger than the desktop;
// without either the largest below 90 % of it. Returns the scale it took.
double InitialSize(double scale, int desktopW, int desktopH, int& w, int& h);

}  // namespace host::window
