// Loading SDL for the window at run time: the library found at build time gives every function
// the window calls, and a missing library or one without SDL's functions gives none.
#include <gtest/gtest.h>

#if LISP86_HAVE_SDL2

#include "screen/sdl_loader.h"

namespace {

TEST(SdlLoader, TheLibraryFoundAtBuildTimeHasEveryFunction) {
  const lisp::SdlFunctions* sdl = lisp::sdl_functions();
  ASSERT_NE(sdl, nullptr);
#define LISP86_SDL_CHECK(name) EXPECT_NE(sdl->name, nullptr) << "SDL_" #name;
  LISP86_SDL_FUNCTIONS(LISP86_SDL_CHECK)
#undef LISP86_SDL_CHECK
  EXPECT_EQ(lisp::sdl_functions(), sdl);  // loaded once, the same table from then on
}

TEST(SdlLoader, TheFunctionsAreSdlsOwn) {
  const lisp::SdlFunctions* sdl = lisp::sdl_functions();
  ASSERT_NE(sdl, nullptr);
  // Surfaces need neither a display nor SDL_Init.
  SDL_Surface* surface = sdl->CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->w, 3);
  EXPECT_EQ(surface->h, 2);
  EXPECT_EQ(sdl->MapRGB(surface->format, 0x12, 0x34, 0x56), 0xff123456u);
  sdl->FreeSurface(surface);
}

TEST(SdlLoader, AMissingLibraryGivesNoFunctions) {
  EXPECT_FALSE(lisp::sdl_resolve("libSDL2-no-such-version.so.0").has_value());
  EXPECT_FALSE(lisp::sdl_resolve("/nonexistent/libSDL2-2.0.so.0").has_value());
}

TEST(SdlLoader, ALibraryWithoutSdlsFunctionsGivesNone) {
  EXPECT_FALSE(lisp::sdl_resolve("libm.so.6").has_value());
}

}  // namespace

#endif
