// Pictures of the graphics framebuffer: one PNG file at the picture's own resolution, with
// the mode's palette.
#pragma once

#include "screen/emulated_display.h"

namespace lisp {

// Whether this build can write pictures at all.
bool picture_support();

// Writes the display's current graphics picture to path; false when that fails or the
// display is in a text mode.
bool write_picture(const char* path, const EmulatedDisplay& display);

}  // namespace lisp
