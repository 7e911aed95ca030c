// Non-local exits of the interpreter: the error transfer and the program's end.
#include "memory/control.h"

#include <cstdio>

namespace lisp {

ExitHooks g_exit_hooks;
volatile std::sig_atomic_t break_counter = 0;
bool g_script_mode = false;

void return_to_top_level() { throw TopLevelTransfer{}; }

void exit_program(bool restore_display, int status) {
  if (restore_display && g_exit_hooks.restore_display) g_exit_hooks.restore_display();
  if (g_exit_hooks.shutdown_display) g_exit_hooks.shutdown_display();
  std::fflush(stdout);
  if (g_exit_hooks.close_console) g_exit_hooks.close_console();
  if (g_exit_hooks.close_files) g_exit_hooks.close_files();
  if (g_exit_hooks.restore_break) g_exit_hooks.restore_break();
  throw ProgramExit{status};
}

void fatal_end() { exit_program(false, g_script_mode ? kStatusFatal : 0); }

void fatal_exit(const char* message) {
  std::fputs(message, message_file());
  fatal_end();
}

}  // namespace lisp
