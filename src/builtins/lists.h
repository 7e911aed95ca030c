// List and predicate built-ins and the list routines that other built-ins share.
#pragma once

#include "memory/value.h"

namespace lisp {

// Applies an atom named c{a|d}*r to its one argument, the letters taken from right to left.
Value apply_cxr(Value args, const char* name);

// The copy routines walk proper lists; a list that ends in a dotted tail fails with the
// built-in error naming caller, the built-in on whose behalf the copy is made.
Value copy_reverse(Value list, const char* caller = "reverse");
Value copy_list(Value list, const char* caller = "copy_list");
// A copy of first's cells ending in second itself; first must be a proper list.
Value append_two(Value first, Value second);
// The concatenation of a list of lists, every one of them copied.
Value append_lists(Value lists);
// The first list-cell element of alist whose car is key itself; other elements are skipped
// and the walk stops at the first tail that is not a list cell.
Value find_pair(Value key, Value alist);
// ((k1 . v1) (k2 . v2) ... . tail), values padded with the empty list.
Value pair_lists(Value keys, Value values, Value tail);
bool equal_values(Value a, Value b);

Value builtin_quote(Value args);
Value builtin_car(Value args);
Value builtin_cdr(Value args);
Value builtin_cons(Value args);
Value builtin_atom(Value args);
Value builtin_eq(Value args);
Value builtin_null(Value args);
Value builtin_assoc(Value args);
Value builtin_pairlis(Value args);
Value builtin_reverse(Value args);
Value builtin_append(Value args);
Value builtin_list(Value args);
Value builtin_nth(Value args);
Value builtin_not(Value args);
Value builtin_length(Value args);
Value builtin_exit(Value args);
Value builtin_equal(Value args);
Value builtin_listp(Value args);
Value builtin_floatp(Value args);
Value builtin_portp(Value args);
Value builtin_type(Value args);

}  // namespace lisp
