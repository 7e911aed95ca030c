// Port built-ins: files opened as ports, and reading and printing on them or on the console.
#pragma once

#include "memory/value.h"

namespace lisp {

Value builtin_fileopen(Value args);
Value builtin_close(Value args);
Value builtin_read(Value args);
Value builtin_readc(Value args);
Value builtin_print(Value args);
Value builtin_patom(Value args);

}  // namespace lisp
