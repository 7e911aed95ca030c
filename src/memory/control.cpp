// Non-local exits of the interpreter: the error transfer and the program's end.
#include "memory/control.h"

#include <cstdio>

namespace lisp {

ExitHooks g_exit_hooks;
volatile std::sig_atomic_t break_counter = 0;

void return_to_top_level() { throw TopLevelTransfer{}; }

void exit_program(bool restore_display) {
  if (restore_display && g_exit_hooks.restore_display) g_exit_hooks.restore_display();
  if (g_exit_hooks.shutdown_display) g_exit_hooks.shutdown_display();
  std::fflush(stdout);
  if (g_exit_hooks.close_console) g_exit_hooks.close_console();
  if (g_exit_hooks.close_files) g_exit_hooks.close_files();
  // The break handler is left in force: a break until the process has ended is only counted.
  throw ProgramExit{0};
}

void fatal_exit(const char* message) {
  std::fputs(message, stdout);
  exit_program(false);
}

}  // namespace lisp
