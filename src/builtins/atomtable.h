// Built-ins that expose the atom table: oblist, hashtabstat, gensym and boundp.
#pragma once

#include "memory/value.h"

namespace lisp {

// Back to the first gensym name, as at the start of a run.
void reset_gensym_counter();

Value builtin_oblist(Value args);
Value builtin_hashtabstat(Value args);
Value builtin_gensym(Value args);
Value builtin_boundp(Value args);

}  // namespace lisp
