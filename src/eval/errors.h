// Error reports and tracing: the one failure path of built-ins and the trace lines of user
// functions.
#pragma once

#include "memory/value.h"

namespace lisp {

extern int g_trace_depth;

// Prints "--- error evaluating built in function [name] ---" and returns to the top level.
[[noreturn]] void builtin_error(const char* name);

// The common tail of every error report: capture the HoldStack, empty the MarkStack, reset the
// trace depth and return to the top level.
[[noreturn]] void abandon_evaluation();

void trace_enter(Value atom, Value args);
void trace_exit(Value atom, Value value);
Value traced_atoms();

Value builtin_trace(Value args);
Value builtin_untrace(Value args);

}  // namespace lisp
