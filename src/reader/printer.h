// The printer: writes a value in its external form to a stream, never allocating.
#pragma once

#include <cstdio>

#include "memory/value.h"

namespace lisp {

// Writes value; with escape set, names that would not read back are written between bars;
// wherever the stop value itself is met, " <**>" is written instead.
void print_value(int stream, Value value, bool escape, Value stop);
void print_atom(int stream, Value value, bool escape);
// Writes a number as the printer does: whole numbers up to 32767 without a point.
void print_number(std::FILE* out, float f);

}  // namespace lisp
