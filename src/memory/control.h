// The two ways control leaves deep recursion: a transfer to the top-level recovery point after
// an error, and the end of the program. Both are exceptions that only the top level catches.
#pragma once

#include <csignal>

namespace lisp {

// Presses of the break key (Ctrl-C) not yet acted on; only the signal handler increments it.
extern volatile std::sig_atomic_t break_counter;

// Thrown by return_to_top_level; caught only by the console loops.
struct TopLevelTransfer {};

// Thrown by exit_program after the clean-up; caught only by the program's entry.
struct ProgramExit {
  int status = 0;
};

[[noreturn]] void return_to_top_level();

// The one way out of the program: closes files and restores the display (when asked), then
// unwinds to the entry point, which returns the status. The break handler stays installed
// until the process has ended, so a break during the clean-up cannot kill it.
[[noreturn]] void exit_program(bool restore_display);

// Prints a fatal message (memory exhaustion and the like) and ends the program with status 0.
[[noreturn]] void fatal_exit(const char* message);

// Makes a request for memory of the C++ runtime that the system cannot meet end the program
// like the exhaustion of a Lisp region: "LISP - system memory exhausted." and status 0.
void install_memory_handler();

// Clean-up hooks installed by the top level; empty by default so the core links alone.
struct ExitHooks {
  void (*close_files)() = nullptr;
  void (*restore_display)() = nullptr;
  void (*shutdown_display)() = nullptr;  // on every way out: picture, window, terminal
  void (*close_console)() = nullptr;  // the line editor: saves its history
};
extern ExitHooks g_exit_hooks;

}  // namespace lisp
