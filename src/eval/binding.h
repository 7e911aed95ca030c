// Shallow binding: every atom carries its own stack of bindings, innermost first, so reading a
// variable is one field read and binding costs one cell.
#pragma once

#include "memory/memory.h"
#include "memory/value.h"
#include "toplevel/repl.h"

namespace lisp {

inline void pop_binding(Value atom) {
  AtomRecord* a = atom_at(atom);
  if (a->bindings != kEmpty) a->bindings = cdr(a->bindings);
}

// A new innermost binding of atom; the caller keeps atom and value reachable.
inline void push_binding(Value atom, Value value) {
  Value c = alloc_cell(TagList);
  set_car(c, value);
  set_cdr(c, atom_at(atom)->bindings);
  atom_at(atom)->bindings = c;
}

[[noreturn]] void report_bad_parameter();
[[noreturn]] void report_parameter_count();

// Binds each parameter to the argument in the same place; a parameter that is not an atom, and
// lists of different lengths, fail naming apply.
inline void bind_params(Value params, Value args) {
  while (params != kEmpty && args != kEmpty) {
    poll_break();
    Value p = is_list_cell(params) ? car(params) : kEmpty;
    if (!is_atom(p)) report_bad_parameter();
    if (!is_list_cell(args)) break;  // a dotted argument list: reported as a count mismatch
    push_binding(p, car(args));
    params = cdr(params);
    args = cdr(args);
  }
  if (params != kEmpty || args != kEmpty) report_parameter_count();
}

inline void unbind_params(Value params) {
  for (; is_list_cell(params); params = cdr(params))
    if (is_atom(car(params))) pop_binding(car(params));
}
// A prog local that is not an atom: "--- bad local variable ---", failing naming prog.
[[noreturn]] void report_bad_local();
void reset_all_bindings();
// The assignment of an atom without any binding: creates its global binding.
void assign_first(Value atom, Value value);

// Assignment: replaces the innermost binding, creating the global one when there is none.
inline void assign(Value atom, Value value) {
  Value b = atom_at(atom)->bindings;
  if (b == kEmpty) [[unlikely]] return assign_first(atom, value);
  set_car(b, value);
}

}  // namespace lisp
