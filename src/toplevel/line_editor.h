// The console's line editor: on a terminal, console lines are typed with cursor movement,
// history kept across runs and Tab completion of atom names; redirected input is untouched.
#pragma once

namespace lisp {

// Makes the line editor the console's source of lines when standard input and standard output
// are both terminals and the setting LISP%EDIT is not 0. Does nothing in a build without the
// editor library.
void start_line_editor();

// Saves the history file and hands the console back to plain standard input. Run on every
// way out of the program (as the console exit hook); harmless when the editor never started.
void stop_line_editor();

}  // namespace lisp
