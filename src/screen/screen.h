// The screen built-ins and the program's side of the display: the video mode it last set,
// line drawing, and the return to text mode when console input ends.
#pragma once

#include <cstdint>

#include "memory/value.h"

namespace lisp {

// The last video mode set by the program; the display is assumed to start in mode 2.
extern std::int16_t current_video_mode;

// Puts the display back into text mode 2 when the program changed the mode.
void restore_text_mode();

// Draws the straight line from (x1, y1) to (x2, y2), both ends included, dot by dot.
void draw_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::uint8_t colour);

Value builtin_scrmde(Value args);
Value builtin_scrscp(Value args);
Value builtin_scrsct(Value args);
Value builtin_scrsap(Value args);
Value builtin_scrwdot(Value args);
Value builtin_scrline(Value args);

}  // namespace lisp
