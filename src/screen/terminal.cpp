// Terminal control for the text modes, with the standard ANSI/DEC sequences: erase and home,
// absolute cursor position, cursor visibility and the blinking block or underline cursor.
#include "screen/terminal.h"

namespace lisp {

CursorShape cursor_shape(std::uint8_t start, std::uint8_t end, int cell_height) {
  if ((start & 0x60) == 0x20) return CursorHidden;
  int first = start & 0x1F, last = end & 0x1F;
  int lines = first <= last ? last - first + 1 : cell_height - first + last + 1;
  return 2 * lines >= cell_height ? CursorBlock : CursorUnderline;
}

void TerminalScreen::text_mode_set() {
  std::fputs("\x1b[H\x1b[2J", out_);
  restore_cursor_look();
}

void TerminalScreen::cursor_position(int row, int column) {
  std::fprintf(out_, "\x1b[%d;%dH", row + 1, column + 1);
}

void TerminalScreen::cursor_type(std::uint8_t start, std::uint8_t end, int cell_height) {
  CursorShape shape = cursor_shape(start, end, cell_height);
  if (shape == CursorHidden) {
    std::fputs("\x1b[?25l", out_);
    hidden_ = true;
    return;
  }
  // DECSCUSR 1 is a blinking block and 3 a blinking underline, as the PC's cursor blinks.
  std::fputs(shape == CursorBlock ? "\x1b[?25h\x1b[1 q" : "\x1b[?25h\x1b[3 q", out_);
  hidden_ = false;
  shaped_ = true;
}

void TerminalScreen::restore() {
  restore_cursor_look();
  std::fflush(out_);
}

void TerminalScreen::restore_cursor_look() {
  if (hidden_) std::fputs("\x1b[?25h", out_);
  if (shaped_) std::fputs("\x1b[0 q", out_);
  hidden_ = shaped_ = false;
}

}  // namespace lisp
