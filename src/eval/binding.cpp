// Binding and unbinding of parameters, locals and labels. An error pops nothing; the stacks
// are cut back to their global bindings only when the user leaves the error level.
#include "eval/binding.h"

#include <cstdio>

#include "atoms/atoms.h"
#include "eval/errors.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "toplevel/repl.h"

namespace lisp {

void report_bad_parameter() {
  std::fputs("--- bad formal parameter in user function ---\n", message_file());
  builtin_error("apply");
}

void report_parameter_count() {
  std::fputs("--- too few/many parameters to user function ---\n", message_file());
  builtin_error("apply");
}

void report_bad_local() {
  std::fputs("--- bad local variable ---\n", message_file());
  builtin_error("prog");
}

void reset_all_bindings() {
  for (int b = 0; b < kBuckets; ++b) {
    for (Value a = g_atom_table[b]; a != kEmpty; a = atom_at(a)->next_in_bucket) {
      AtomRecord* r = atom_at(a);
      if (r->bindings == kEmpty) continue;
      if (has_flag(a, kGlobalBoundBit)) {
        Value last = r->bindings;
        while (is_list_cell(cdr(last))) last = cdr(last);
        r->bindings = last;
      } else {
        r->bindings = kEmpty;
      }
    }
  }
}

void assign_first(Value atom, Value value) {
  set_flag(atom, kGlobalBoundBit);
  Root rv(value);
  Root ra(atom);
  push_binding(atom, kEmpty);
  set_car(atom_at(atom)->bindings, value);
}

}  // namespace lisp
