// The two ways control leaves deep recursion: a transfer to the top-level recovery point after
// an error, and the end of the program. Both are exceptions that only the top level catches.
#pragma once

#include <csignal>
#include <cstdio>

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

// Set by `lisp86 --script`: the program runs without the console dialogue, its error and
// fatal messages go to standard error, and its exit status tells how it ended.
extern bool g_script_mode;
inline constexpr int kStatusError = 1;      // script mode: an error ended the program
inline constexpr int kStatusFatal = 2;      // script mode: memory ran out
inline constexpr int kStatusInterrupt = 130;  // script mode: the break key ended it

// Where messages are printed: standard output in a console session, standard error in script
// mode, where what the program printed is flushed first so that the two keep their order on a
// shared terminal or file. message_stream is the same as an entry of the stream table.
inline std::FILE* message_file() {
  if (!g_script_mode) return stdout;
  std::fflush(stdout);
  return stderr;
}
inline int message_stream() { return g_script_mode ? 2 : 1; }

// The one way out of the program: closes files and restores the display (when asked), then
// unwinds to the entry point, which returns the status. The break handler stays installed
// until the process has ended, so a break during the clean-up cannot kill it.
[[noreturn]] void exit_program(bool restore_display, int status = 0);

// Prints a fatal message (memory exhaustion and the like) and ends the program with status 0
// (kStatusFatal in script mode).
[[noreturn]] void fatal_exit(const char* message);
// Ends the program after a fatal message that the caller printed itself.
[[noreturn]] void fatal_end();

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
