// Start-up, options, the environment lookup and the break handler.
#pragma once

#include <optional>
#include <string>

namespace lisp {

inline constexpr const char* kBanner = "lisp86 version 0.1\n";

// The whole life of the interpreter; returns only through exit_program (a ProgramExit).
[[noreturn]] void run_lisp(int argc, char** argv);

// The value of the environment variable with exactly that name (at most 255 characters, in a
// buffer that the next lookup overwrites), or nullptr.
const char* env_lookup(const char* name);
// env_lookup of the name, or of the same name with "_" for "%" when the first is absent.
const char* env_lookup_setting(const char* name);
// One of lisp86's own settings, whole however long it is: the variable of that name, or of the
// same name with "_" for "%" when the first is absent; nullopt when neither is set.
std::optional<std::string> setting_lookup(const char* name);
int parse_decimal(const char* text);

// The break handler stays in force until the process has ended, so that a break during the
// program's last steps is only counted; restore_break_handler is for a host that runs the
// interpreter again in the same process.
void install_break_handler();
void restore_break_handler();

// Run first of all: each of descriptors 0-2 that is not open is opened on /dev/null, so that
// no file the program opens takes the place of the console or of the messages.
void open_missing_standard_descriptors();

// A write to a pipe whose reader has left, or beyond the file-size limit, fails like any other
// write instead of ending the process.
void ignore_output_signals();

}  // namespace lisp
