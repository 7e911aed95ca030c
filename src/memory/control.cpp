// Non-local exits of the interpreter: the error transfer and the program's end.
#include "memory/control.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace lisp {

ExitHooks g_exit_hooks;
volatile std::sig_atomic_t break_counter = 0;
bool g_script_mode = false;

void return_to_top_level() { throw TopLevelTransfer{}; }

namespace {

// Files, the console's output and the history are finished first: the display may wait on
// its server (for a bounded time), and nothing written must hang on that.
void run_exit_hooks(bool restore_display) {
  if (g_exit_hooks.close_files) g_exit_hooks.close_files();
  std::fflush(stdout);
  if (g_exit_hooks.close_console) g_exit_hooks.close_console();
  if (restore_display && g_exit_hooks.restore_display) g_exit_hooks.restore_display();
  if (g_exit_hooks.shutdown_display) g_exit_hooks.shutdown_display();
  std::fflush(stdout);
  // The break handler is left in force: a break until the process has ended is only counted.
}

// The runtime's new handler. The failed request may come from code that cannot be unwound
// (a destructor, a callback of a C library, another thread), so the program ends here, after
// the same clean-up as every other way out. A request that fails during that clean-up ends it
// at once.
[[noreturn]] void runtime_memory_exhausted() {
  static bool ending = false;
  if (!ending) {
    ending = true;
    std::fputs("LISP - system memory exhausted.\n", message_file());
    run_exit_hooks(false);
  }
  std::fflush(nullptr);
  std::_Exit(g_script_mode ? kStatusFatal : 0);
}

}  // namespace

void exit_program(bool restore_display, int status) {
  run_exit_hooks(restore_display);
  throw ProgramExit{status};
}

void fatal_end() { exit_program(false, g_script_mode ? kStatusFatal : 0); }

void install_memory_handler() { std::set_new_handler(runtime_memory_exhausted); }

void fatal_exit(const char* message) {
  std::fputs(message, message_file());
  fatal_end();
}

}  // namespace lisp
