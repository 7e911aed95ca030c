// Text modes on a terminal: the control sequences that take its alternate screen, clear it,
// place its cursor and give the cursor the shape the program asked for, and the ones that
// leave it as the user had it, also when a signal ends or stops the program.
#pragma once

#include <cstdint>
#include <cstdio>

namespace lisp {

enum CursorShape { CursorHidden, CursorBlock, CursorUnderline };

// How a cursor of scan lines start..end looks in a character cell of cell_height lines: the
// cursor is off when bits 6-5 of start are 01; otherwise a cursor that covers at least half
// the cell is a block and a thinner one an underline (start beyond end wraps round the cell).
CursorShape cursor_shape(std::uint8_t start, std::uint8_t end, int cell_height);

// Has SIGTERM, SIGHUP and SIGQUIT give the terminal its own cursor, its main screen and its
// own way of taking pastes back before they end the program as they would have, and SIGTSTP
// before it stops the program (the program's cursor, screen and pastes come back when it goes
// on). A signal that was ignored stays ignored. Safe to call again.
void guard_terminal_on_signals();
// How many stop signals (SIGTSTP) since the guard was set could not stop the program, because
// no job-control shell would ever continue it (the program was not continued by SIGCONT).
unsigned long failed_stop_count();

// Bracketed paste: while it is on, the terminal puts ESC[200~ before text pasted into it and
// ESC[201~ after. The line editor has it on only while it reads a line.
void set_bracketed_paste(std::FILE* out, bool on);

class TerminalScreen {
 public:
  explicit TerminalScreen(std::FILE* out) : out_(out) {}

  // A text mode was set: the terminal is cleared, its cursor goes home and gets back the
  // look the terminal gives it. The first one takes the terminal's alternate screen, so that
  // the user's own screen and scrollback are there again at the end.
  void text_mode_set();
  void cursor_position(int row, int column);
  void cursor_type(std::uint8_t start, std::uint8_t end, int cell_height);
  // Undoes whatever was changed about the cursor and goes back to the main screen; nothing is
  // written when nothing was changed.
  void restore();

 private:
  void restore_cursor_look();
  // Tells the signal handlers how the cursor now looks.
  void publish_cursor_look();

  std::FILE* out_;
  bool alternate_ = false;  // the alternate screen was taken
  bool hidden_ = false;   // the cursor was made invisible
  bool shaped_ = false;   // the cursor was given a shape of ours
  int shape_ = 0;         // that shape, as its DECSCUSR number
};

}  // namespace lisp
