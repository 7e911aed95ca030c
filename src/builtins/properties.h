// Property-list built-ins: every atom's plist holds (indicator . value) pairs, newest first,
// with indicators compared by identity.
#pragma once

#include "memory/value.h"

namespace lisp {

Value builtin_putprop(Value args);
Value builtin_get(Value args);
Value builtin_remprop(Value args);
Value builtin_plist(Value args);
Value builtin_setplist(Value args);

}  // namespace lisp
