// The read-eval-print loop, the two console levels and the reaction to the break key.
#pragma once

#include "memory/control.h"

namespace lisp {

// Reads expressions from a stream until it is exhausted; with interactive set, prints the
// prompt before each and the value after it.
void read_eval_print(int stream, bool interactive, bool show_stats, const char* prompt);

// Prints "--- Interrupted ---" and returns to the top level.
[[noreturn]] void report_interrupt();

// Acts on a pending break. Called at every step of a walk along a list that a displacing
// macro may have made circular, so that the break key stops the walk as it stops eval.
inline void poll_break() {
  if (break_counter != 0) report_interrupt();
}

// The console levels: runs "-->" (after the error level first when starting_with_error is
// set) until console input ends at the normal level.
void run_console_levels(bool starting_with_error);

// The stream of the command-line file being read, or -1; closed by the recovery.
extern int command_file;
// Set by the interrupt report, so that script mode can end with the status of a break.
extern bool g_last_transfer_was_break;
extern bool show_stats;

}  // namespace lisp
