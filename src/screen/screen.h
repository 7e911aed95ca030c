// The screen built-ins and the display behind them.
#pragma once

#include <cstdint>

namespace lisp {

// The last video mode set by the program; the display is assumed to start in mode 2.
extern std::int16_t current_video_mode;

// Puts the display back into text mode 2 when the program changed the mode.
void restore_text_mode();

}  // namespace lisp
