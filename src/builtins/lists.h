// List and predicate built-ins and the list routines that other built-ins share.
#pragma once

#include "memory/value.h"

namespace lisp {

// Applies an atom named c{a|d}*r to its one argument, the letters taken from right to left.
Value apply_cxr(Value args, const char* name);

Value copy_reverse(Value list);
Value copy_list(Value list);
Value append_two(Value first, Value second);
Value append_lists(Value lists);
Value find_pair(Value key, Value alist);
Value pair_lists(Value keys, Value values, Value tail);
bool equal_values(Value a, Value b);

Value builtin_quote(Value args);

}  // namespace lisp
