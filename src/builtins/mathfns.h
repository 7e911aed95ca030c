// The mathematical built-ins: absolute value, the elementary functions, powers, factorial and
// the pseudo-random generator.
#pragma once

#include "memory/value.h"

namespace lisp {

// Back to the generator's first seed, as at the start of a run.
void reset_random_seed();

Value builtin_abs(Value args);
Value builtin_sqrt(Value args);
Value builtin_exp(Value args);
Value builtin_log(Value args);
Value builtin_log10(Value args);
Value builtin_sin(Value args);
Value builtin_cos(Value args);
Value builtin_asin(Value args);
Value builtin_acos(Value args);
Value builtin_atan(Value args);
Value builtin_expt(Value args);
Value builtin_fact(Value args);
Value builtin_random(Value args);

}  // namespace lisp
