// Shared argument checkers for built-ins: each fails with the built-in error naming the
// built-in, so a built-in reads as check, compute, return.
#pragma once

#include "eval/errors.h"
#include "memory/value.h"
#include "toplevel/repl.h"

namespace lisp {

// Number of elements of a proper argument list, or -1 when it ends in a dotted tail.
inline int arg_count(Value args) {
  int n = 0;
  for (; is_list_cell(args); args = cdr(args)) {
    poll_break();
    ++n;
  }
  return args == kEmpty ? n : -1;
}

inline void no_args(Value args, const char* name) {
  if (args != kEmpty) builtin_error(name);
}

// Exactly one argument.
inline Value one_arg(Value args, const char* name) {
  if (!is_list_cell(args) || cdr(args) != kEmpty) builtin_error(name);
  return car(args);
}

// Exactly n arguments, stored in out[0..n-1].
inline void exact_args(Value args, int n, Value* out, const char* name) {
  for (int i = 0; i < n; ++i) {
    if (!is_list_cell(args)) builtin_error(name);
    out[i] = car(args);
    args = cdr(args);
  }
  if (args != kEmpty) builtin_error(name);
}

// At least n arguments, the first n stored in out; further ones are ignored.
inline void leading_args(Value args, int n, Value* out, const char* name) {
  for (int i = 0; i < n; ++i) {
    if (!is_list_cell(args)) builtin_error(name);
    out[i] = car(args);
    args = cdr(args);
  }
}

inline Value atom_arg(Value v, const char* name) {
  if (!is_atom(v)) builtin_error(name);
  return v;
}

inline double number_arg(Value v, const char* name) {
  if (!is_float(v)) builtin_error(name);
  return float_value(v);
}

}  // namespace lisp
