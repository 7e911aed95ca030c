// The evaluator: eval dispatches on the type of an expression and the function kind of a
// call's head; apply calls built-ins, user functions, labels and the c{a|d}*r names.
#pragma once

#include "memory/control.h"
#include "memory/value.h"
#include "toplevel/repl.h"

namespace lisp {

// The evaluation of a call form, and of an atom with no binding.
Value eval_form(Value e);
Value eval_unbound_atom(Value e);

// Every evaluation step first acts on a pending break; then the empty list, numbers and ports
// are their own values and a bound atom's value is the car of its first binding cell.
inline Value eval(Value e) {
  if (break_counter != 0) report_interrupt();
  if (is_list_cell(e)) return eval_form(e);
  if (is_atom(e)) {  // the empty list reads as a port: its own value, like numbers
    Value b = atom_at(e)->bindings;
    return b != kEmpty ? car(b) : eval_unbound_atom(e);
  }
  return e;
}
Value apply(Value f, Value args);
Value evlis(Value list);
Value eval_body(Value body);

}  // namespace lisp
