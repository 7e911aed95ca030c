// The read-eval-print loop and the recovery that follows every error. Errors arrive here as a
// TopLevelTransfer; the bindings of the abandoned evaluation stay in force at "er>" until
// console input ends there.
#include "toplevel/repl.h"

#include <cstdio>

#include "eval/binding.h"
#include "eval/errors.h"
#include "eval/eval.h"
#include "memory/collector.h"
#include "memory/control.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/parser.h"
#include "reader/printer.h"
#include "reader/streams.h"
#include "toplevel/load.h"

namespace lisp {

int command_file = -1;
bool show_stats = false;

bool g_last_transfer_was_break = false;

void report_interrupt() {
  g_last_transfer_was_break = true;
  std::fputs("\n--- Interrupted ---\n", message_file());
  hold_capture();
  break_counter = 0;
  mark_reset();
  g_trace_depth = 0;
  return_to_top_level();
}

void read_eval_print(int stream, bool interactive, bool stats, const char* prompt) {
  for (;;) {
    if (interactive) console_prompt(prompt);
    current_token = next_token(stream, token_text);
    if (current_token == TokenEnd) return;
    if (stream != kStdin) note_form_start(stream);
    Value expression = (current_token == TokenAtom || current_token == TokenNumber)
                           ? token_value()
                           : read_datum(stream);
    if (stream == kStdin) break_counter = 0;
    Value value = eval(expression);
    if (interactive) {
      // A break that came after the last evaluation step (while read or readc waited for the
      // console, say) is forgotten like one typed while the expression was entered; one
      // pressed while the value is printed stops the printing.
      if (stream == kStdin) break_counter = 0;
      print_value(kStdout, value, true, kEmpty);
      std::fputc('\n', stdout);
      check_standard_output();
    }
    if (g_mark_top != 0) {
      std::fputs("--- Internal: Bad Mark Stack Top (missing pop?) ---\n", message_file());
      mark_reset();
      return_to_top_level();
    }
    if (stats) print_gc_statistics();
  }
}

void run_console_levels(bool starting_with_error) {
  bool error = starting_with_error;
  for (;;) {
    try {
      if (error) {
        report_error_location();
        close_abandoned_loads();
        if (command_file >= 0) {
          close_stream(command_file);
          command_file = -1;
        }
        reset_reader();
        read_eval_print(kStdin, true, show_stats, "er>");
        reset_all_bindings();
        error = false;
      }
      reset_console_input();
      reset_reader();
      read_eval_print(kStdin, true, show_stats, "-->");
      return;
    } catch (const TopLevelTransfer&) {
      error = true;
    }
  }
}

}  // namespace lisp
