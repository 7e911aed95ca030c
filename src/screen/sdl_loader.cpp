// Opens SDL with dlopen the first time a window is wanted and fills the table of the
// functions the window calls. A library that is missing, or lacks one of those functions,
// leaves the table empty, and the program goes on without a window.
#include "screen/sdl_loader.h"

#if LISP86_HAVE_SDL2

#include <dlfcn.h>

namespace lisp {

namespace {

// Binds one function; false when the library does not have it.
template <typename Pointer>
bool bind(void* library, const char* name, Pointer& slot) {
  void* found = dlsym(library, name);
  slot = reinterpret_cast<Pointer>(found);
  return found != nullptr;
}

std::optional<SdlFunctions> load_built_with() {
  for (const char* library : {LISP86_SDL2_SONAME, LISP86_SDL2_PATH}) {
    if (auto table = sdl_resolve(library)) return table;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SdlFunctions> sdl_resolve(const char* library) {
  // A complete library is never closed: after SDL_Quit the libraries SDL opened (D-Bus) still
  // hold memory, and the leak checker can name them only while they are mapped.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  SdlFunctions table{};
  bool complete = true;
#define LISP86_SDL_BIND(name) complete = bind(handle, "SDL_" #name, table.name) && complete;
  LISP86_SDL_FUNCTIONS(LISP86_SDL_BIND)
#undef LISP86_SDL_BIND
  if (!complete) {
    dlclose(handle);
    return std::nullopt;
  }
  return table;
}

const SdlFunctions* sdl_functions() {
  static const std::optional<SdlFunctions> loaded = load_built_with();
  return loaded ? &*loaded : nullptr;
}

}  // namespace lisp

#endif
