// SDL loaded when the first window is wanted rather than at start-up: its library and the
// dozens it needs would otherwise cost every session several milliseconds to map and bind.
// Only builds that found SDL's headers have it; the headers give the types and constants.
#pragma once

#if LISP86_HAVE_SDL2

#include <SDL.h>

#include <optional>

namespace lisp {

// Every SDL function the window calls, named as in SDL without the SDL_ prefix. The blit is
// SDL_UpperBlit, which the SDL_BlitSurface macro stands for.
#define LISP86_SDL_FUNCTIONS(X) \
  X(SetHint)                    \
  X(Init)                       \
  X(Quit)                       \
  X(GetTicks)                   \
  X(GetDisplayUsableBounds)     \
  X(GetDesktopDisplayMode)      \
  X(CreateWindow)               \
  X(DestroyWindow)              \
  X(SetWindowTitle)             \
  X(GetWindowSurface)           \
  X(UpdateWindowSurface)        \
  X(CreateRGBSurfaceWithFormat) \
  X(FreeSurface)                \
  X(MapRGB)                     \
  X(UpperBlit)                  \
  X(PollEvent)

struct SdlFunctions {
#define LISP86_SDL_POINTER(name) decltype(&SDL_##name) name;
  LISP86_SDL_FUNCTIONS(LISP86_SDL_POINTER)
#undef LISP86_SDL_POINTER
};

// Loads the library (a name for the loader's search, or a path) and resolves every function;
// nothing when the library cannot be loaded or lacks one of them. A loaded library stays
// loaded until the program ends.
std::optional<SdlFunctions> sdl_resolve(const char* library);

// The SDL found when the program was built, loaded on the first call: by its soname, then at
// the path it had at build time. Null, on this and every later call, when neither loads.
// The first call must come before any other thread uses the table.
const SdlFunctions* sdl_functions();

}  // namespace lisp

#endif
