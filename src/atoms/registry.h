// Registration of built-in functions: the fixed atoms, the built-in table and the install
// operation shared with the definition forms.
#pragma once

#include "memory/value.h"

namespace lisp {

using BuiltinFn = Value (*)(Value args);

struct BuiltinEntry {
  const char* name;
  unsigned kind;  // 9: arguments evaluated, 11: arguments unevaluated
  BuiltinFn fn;
};

// The table of built-ins in registration order (defined with the built-ins themselves).
extern const BuiltinEntry kBuiltinTable[];
extern const int kBuiltinCount;

// Binds a built-in (binding = table number + 1) or a user function (binding = expression).
void install_function(unsigned kind, std::uint32_t binding, const char* name, Value atom);
void init_builtins();

inline Value call_builtin(Value atom, Value args) {
  return kBuiltinTable[atom_at(atom)->function - 1].fn(args);
}

}  // namespace lisp
