// SDL2 as the window and the sound reach it: loaded at run time, on first
// use, so that headless and terminal runs never pay for its libraries and a
// machine without it still runs the programs (the window is then missing).
#pragma once

#include <SDL.h>

namespace host::sdl {

// The functions used, each called through the table below (api.CreateWindow).
#define VOLTRIX_SDL_FUNCTIONS(X)                                                              \
  X(InitSubSystem) X(QuitSubSystem) X(WasInit) X(Quit) X(GetError) X(SetHint) X(GetHint)               \
  X(LogSetOutputFunction) X(GetCurrentVideoDriver) X(GetDisplayUsableBounds)                   \
  X(GetWindowDisplayIndex) X(CreateWindow) X(DestroyWindow) X(SetWindowTitle)                  \
  X(SetWindowFullscreen) X(SetWindowMinimumSize) X(GetWindowSize) X(GetWindowFlags)            \
  X(GetWindowSurface) X(UpdateWindowSurface) X(UpdateWindowSurfaceRects)                       \
  X(CreateRGBSurfaceWithFormat) X(FreeSurface) X(UpperBlit) X(FillRect) X(MapRGB)              \
  X(LockSurface) X(UnlockSurface) X(ShowCursor) X(StopTextInput) X(RegisterEvents)             \
  X(PushEvent) X(PollEvent) X(WaitEventTimeout) X(GetKeyName) X(OpenAudioDevice)               \
  X(PauseAudioDevice) X(CloseAudioDevice)

struct Api {
#define VOLTRIX_SDL_FIELD(name) decltype(&::SDL_##name) name = nullptr;
  VOLTRIX_SDL_FUNCTIONS(VOLTRIX_SDL_FIELD)
#undef VOLTRIX_SDL_FIELD
  // Newer than the oldest SDL2 we accept: null where the library lacks it.
  decltype(&::SDL_GetWindowSizeInPixels) GetWindowSizeInPixels = nullptr;
  // Not in every build of SDL2.
  void* GetWindowWMInfo = nullptr;
};
extern Api api;

// Loads libSDL2 once and fills `api`; false (for good) when the library or
// one of the functions is missing. SDL's own log lines are dropped: the
// host says what the user needs to know.
bool Load();

// The window's size in output pixels (HiDPI aware where SDL can tell).
void SizeInPixels(SDL_Window* window, int& w, int& h);

// The size of the window's drawable as the display server has it, where it
// can tell (X11); false elsewhere. Without a window manager a switch to full
// screen changes only what SDL believes the size to be.
bool DrawableSize(SDL_Window* window, int& w, int& h);

// Sends a few rectangles of the window's surface to the display (X11)
// without waiting for it to take them: SDL's own update waits for a reply
// from the server each time, a second wake-up for every blink of a cursor.
// False where it cannot (another display system, another pixel size): the
// caller updates through SDL then. For small updates only: the pixels go
// over the connection, not through shared memory.
bool SendRects(SDL_Window* window, SDL_Surface* surface, const SDL_Rect* rects, int count);

// Keeps the sound system's own failure lines (ALSA prints them on standard
// error as it probes for devices) away from the user.
void QuietSound();

}  // namespace host::sdl
