// SDL2 loaded at run time: dlopen of the library, the table of the functions
// the window and the sound use, and the sound system's chatter kept quiet.
#include "host/sdl/sdl.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xutil.h>
#endif

#include <cstdarg>
#include <mutex>

namespace host::sdl {

// Fills one shared table of SDL entry points at run time and builds on it the window and sound
// helpers that need more than a plain SDL call. Load has to succeed before the table is used,
// since its pointers are null until then. DrawableSize and SendRects ask SDL for the X11 window
// underneath and talk to Xlib directly, returning false where that route is closed. SendRects
// keeps its GC and image between calls in unlocked shared state, so its calls must not overlap.
Api api;

namespace {

// The soname of every SDL2 release: the library is kept once loaded.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

bool loaded = false;

template <typename Fn>
bool Find(void* lib, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(dlsym(lib, name));
  return out != nullptr;
}

void DropLog(void*, int, SDL_LogPriority, const char*) {}

bool LoadOnce() {
  void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  bool all = true;
// Find stands left of && so that it runs for every name, even after one was missing.
#define VOLTRIX_SDL_FIND(name) all = Find(lib, "SDL_" #name, api.name) && all;
  VOLTRIX_SDL_FUNCTIONS(VOLTRIX_SDL_FIND)
#undef VOLTRIX_SDL_FIND
  if (!all) {
    // The table is emptied before the library goes, or its pointers would lead into unloaded code.
    api = Api{};
    dlclose(lib);
    return false;
  }
  // The result is ignored because this one may be missing: SizeInPixels tests the pointer and
  // falls back to GetWindowSize.
  Find(lib, "SDL_GetWindowSizeInPixels", api.GetWindowSizeInPixels);
  api.GetWindowWMInfo = dlsym(lib, "SDL_GetWindowWMInfo");
  api.LogSetOutputFunction(DropLog, nullptr);
  return true;
}

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool Load() {
  static std::once_flag once;
  // A second thread arriving during the first load waits here, so it reads `loaded` only after it
  // is set.
  std::call_once(once, [] { loaded = LoadOnce(); });
  return loaded;
}

void SizeInPixels(SDL_Window* window, int& w, int& h) {
  if (api.GetWindowSizeInPixels) {
    api.GetWindowSizeInPixels(window, &w, &h);
  } else {
    api.GetWindowSize(window, &w, &h);
  }
}

bool DrawableSize(SDL_Window* window, int& w, int& h) {
  if (!api.GetWindowWMInfo) return false;
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of the struct the caller was built with, so it
  // must be filled in before the call.
  SDL_VERSION(&info.version);
  if (!reinterpret_cast<decltype(&::SDL_GetWindowWMInfo)>(api.GetWindowWMInfo)(window, &info)) return false;
#ifdef SDL_VIDEO_DRIVER_X11
  if (info.subsystem != SDL_SYSWM_X11) return false;
  // Xlib is there already, loaded by SDL for this window.
  static const auto geometry = [] {
    // RTLD_NOLOAD gives a handle only if the library is already in the process. The result is kept
    // for good, even a null one, so this must come after the X11 check above.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return x11 ? reinterpret_cast<decltype(&::XGetGeometry)>(dlsym(x11, "XGetGeometry")) : nullptr;
  }();
  if (!geometry) return false;
  ::Window root;
  int x, y;
  unsigned width, height, border, depth;
  if (!geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth)) {
    return false;
  }
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
#else
  (void)w, (void)h;
  return false;
#endif
}

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

// Xlib as SDL loaded it for the window.
struct Xlib {
  decltype(&::XGetWindowAttributes) getAttributes = nullptr;
  decltype(&::XCreateGC) createGC = nullptr;
  decltype(&::XFreeGC) freeGC = nullptr;
  decltype(&::XCreateImage) createImage = nullptr;
  decltype(&::XPutImage) putImage = nullptr;
  decltype(&::XFlush) flush = nullptr;
  bool found = false;
};

const Xlib& X() {
  static const Xlib x = [] {
    Xlib l;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return l;
    // The chain stops at the first missing name, so the later pointers may stay null: test `found`
    // before using any of them.
    l.found = Find(lib, "XGetWindowAttributes", l.getAttributes) && Find(lib, "XCreateGC", l.createGC) &&
              Find(lib, "XFreeGC", l.freeGC) && Find(lib, "XCreateImage", l.createImage) &&
              Find(lib, "XPutImage", l.putImage) && Find(lib, "XFlush", l.flush);
    return l;
  }();
  return x;
}

// The image over the surface's pixels and the window's GC, made again when
// either changes.
struct Sent {
  ::Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  void* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
};
Sent sent;

void DropImage() {
  if (!sent.image) return;
  sent.image->data = nullptr;  // the surface's, not the image's
  // XDestroyImage is a macro that calls through the image's own function pointer, so it needs no
  // entry in Xlib.
  XDestroyImage(sent.image);
  sent.image = nullptr;
}

}  // namespace
#endif

bool SendRects(SDL_Window* window, SDL_Surface* surface, const SDL_Rect* rects, int count) {
#ifdef SDL_VIDEO_DRIVER_X11
  if (!api.GetWindowWMInfo || surface->format->BytesPerPixel != 4) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!reinterpret_cast<decltype(&::SDL_GetWindowWMInfo)>(api.GetWindowWMInfo)(window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const Xlib& x = X();
  if (!x.found) return false;
  ::Display* display = info.info.x11.display;
  if (sent.display != display || sent.window != info.info.x11.window) {
    // The old image and GC go first, while `sent` still holds the display they were made on.
    DropImage();
    if (sent.gc) x.freeGC(sent.display, sent.gc);
    sent = Sent{};
    sent.display = display;
    sent.window = info.info.x11.window;
    sent.gc = x.createGC(display, sent.window, 0, nullptr);
  }
  if (!sent.gc) return false;
  if (!sent.image || sent.pixels != surface->pixels || sent.w != surface->w || sent.h != surface->h ||
      sent.pitch != surface->pitch) {
    DropImage();
    XWindowAttributes attributes;
    // XPutImage needs the image's depth to match the window's. On failure the image stays null, so
    // the next call tries again.
    if (!x.getAttributes(display, sent.window, &attributes) || attributes.depth != 24) return false;
    // The image wraps the surface's pixels without copying them; passing the pitch as bytes per
    // line keeps padded rows aligned.
    sent.image = x.createImage(display, attributes.visual, 24, ZPixmap, 0, static_cast<char*>(surface->pixels),
                               static_cast<unsigned>(surface->w), static_cast<unsigned>(surface->h), 32,
                               surface->pitch);
    if (!sent.image) return false;
    sent.pixels = surface->pixels;
    sent.w = surface->w, sent.h = surface->h, sent.pitch = surface->pitch;
  }
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    // Source and target positions are the same because the image spans the whole surface: {10, 20,
    // 8, 16} sends the 8 by 16 block at (10, 20) to that same place.
    x.putImage(display, sent.window, sent.gc, sent.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
               static_cast<unsigned>(r.h));
  }
  // XFlush writes out the queued requests but waits for no reply, unlike XSync.
  x.flush(display);
  return true;
#else
  (void)window, (void)surface, (void)rects, (void)count;
  return false;
#endif
}

void QuietSound() {
  static std::once_flag once;
  std::call_once(once, [] {
    // SDL opens the same library later and shares this handle, and its handler.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    // The handle is never closed, so the handler stays installed in the library.
    if (set) set(SilentAlsa);
  });
}

}  // namespace host::sdl
