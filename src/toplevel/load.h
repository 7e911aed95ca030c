// Loading files: the load built-in, the search for the file and the streams of loads that are
// still in progress when an error abandons them.
#pragma once

#include "memory/value.h"

namespace lisp {

// Finds the file (the name, the name with ".l", both under LISP%LIB, then both in lisp86's own
// library of Lisp code, in the build tree or installed) and evaluates its expressions
// silently; 1 when a file was found and read, 0 when none opened.
int load_file(const char* name);

// Closes the streams of every load in progress; the recovery after an error calls it, since
// the error has abandoned all of them.
void close_abandoned_loads();

// The files being read and evaluated (command-line files and loads), for the location lines
// of an error: begin_file and end_file bracket the reading of one file, note_form_start takes
// the line of the top-level form whose first token was just read, and report_error_location
// prints "FILE:LINE: error in the form that starts here" on standard error for every file in
// progress, innermost first. close_abandoned_loads forgets them all.
void begin_file(int stream, const char* path);
void end_file();
void note_form_start(int stream);
void report_error_location();

Value builtin_load(Value args);

}  // namespace lisp
