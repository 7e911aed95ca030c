// The control structure and definition forms: cond, prog with go and return, set and setq,
// and and or, defun, def, putd and getd, and eval, apply, mapcar and macroexpand.
#pragma once

#include "memory/value.h"

namespace lisp {

Value builtin_cond(Value args);
Value builtin_prog(Value args);
Value builtin_go(Value args);
Value builtin_return(Value args);
Value builtin_set(Value args);
Value builtin_setq(Value args);
Value builtin_and(Value args);
Value builtin_or(Value args);
Value builtin_defun(Value args);
Value builtin_def(Value args);
Value builtin_putd(Value args);
Value builtin_getd(Value args);
Value builtin_eval(Value args);
Value builtin_apply(Value args);
Value builtin_mapcar(Value args);
Value builtin_macroexpand(Value args);

}  // namespace lisp
