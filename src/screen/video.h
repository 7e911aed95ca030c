// The five video operations the screen built-ins stand on, and the display they drive: the
// emulated display's state, the terminal in text modes, the window in graphics modes, the
// picture file and the log of operations.
#pragma once

#include <cstdint>
#include <cstdio>

#include "screen/emulated_display.h"

namespace lisp {

// Switches the display to a mode and clears it; a mode the display lacks changes nothing.
void display_set_mode(std::uint8_t mode);
void display_set_cursor_type(std::uint8_t start, std::uint8_t end);
// Moves the cursor of display page 0.
void display_set_cursor_position(std::uint8_t row, std::uint8_t column);
void display_select_page(std::uint8_t page);
// Sets one pixel in graphics modes; nothing happens in text modes.
void display_write_dot(std::int16_t x, std::int16_t y, std::uint8_t colour);

// Reads the display settings (the log, the picture file, whether a window may open) and
// whether standard output is a terminal, and has the window refreshed whenever the console
// waits for input. Without it the display is only the emulated state.
void start_display();
// The end of the program, on every way out: writes the picture and closes the window when a
// graphics mode is on, and leaves the terminal with its own cursor.
void shutdown_display();

// Where each video operation is written as one line of its name and arguments; nullptr
// (the default) for nowhere.
void set_video_log(std::FILE* log);
const EmulatedDisplay& emulated_display();

}  // namespace lisp
