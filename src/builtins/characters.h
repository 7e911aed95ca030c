// Character built-ins: names taken apart into characters and put back together, character
// codes, and environment variables read into atoms.
#pragma once

#include "memory/value.h"

namespace lisp {

Value builtin_explode(Value args);
Value builtin_exploden(Value args);
Value builtin_implode(Value args);
Value builtin_ascii(Value args);
Value builtin_nthchar(Value args);
Value builtin_alphalessp(Value args);
Value builtin_getenv(Value args);

}  // namespace lisp
