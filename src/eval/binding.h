// Shallow binding: every atom carries its own stack of bindings, innermost first, so reading a
// variable is one field read and binding costs one cell.
#pragma once

#include "memory/value.h"

namespace lisp {

inline void pop_binding(Value atom) {
  AtomRecord* a = atom_at(atom);
  if (a->bindings != kEmpty) a->bindings = cdr(a->bindings);
}

void push_binding(Value atom, Value value);
void bind_params(Value params, Value args);
void unbind_params(Value params);
void bind_locals(Value locals);
void reset_all_bindings();
// Assignment: replaces the innermost binding, creating the global one when there is none.
void assign(Value atom, Value value);

}  // namespace lisp
