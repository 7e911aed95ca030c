// The evaluator: eval dispatches on the type of an expression and the function kind of a
// call's head; apply calls built-ins, user functions, labels and the c{a|d}*r names.
#pragma once

#include "memory/value.h"

namespace lisp {

Value eval(Value e);
Value apply(Value f, Value args);
Value evlis(Value list);
Value eval_body(Value body);

}  // namespace lisp
