// Arithmetic and comparison built-ins: folds over single-precision numbers, the integer
// remainder and the three comparisons.
#pragma once

#include "memory/value.h"

namespace lisp {

Value builtin_plus(Value args);
Value builtin_minus(Value args);
Value builtin_times(Value args);
Value builtin_quotient(Value args);
Value builtin_max(Value args);
Value builtin_min(Value args);
Value builtin_mod(Value args);
Value builtin_lessp(Value args);
Value builtin_greaterp(Value args);
Value builtin_numeq(Value args);

}  // namespace lisp
