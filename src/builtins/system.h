// Built-ins on the interpreter itself: collection, memory usage and the captured stack.
#pragma once

#include "memory/value.h"

namespace lisp {

Value builtin_gc(Value args);
Value builtin_memstat(Value args);
Value builtin_showstack(Value args);

}  // namespace lisp
