// List and predicate built-ins, the c{a|d}*r names and the shared list routines.
#include "builtins/lists.h"

#include <cstring>

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "eval/errors.h"
#include "memory/memory.h"
#include "memory/roots.h"

namespace lisp {

Value apply_cxr(Value args, const char* name) {
  Value x = one_arg(args, "c{a|d}*r");
  for (const char* p = name + std::strlen(name) - 2; p > name; --p) {
    if (!is_list_cell(x)) builtin_error("c{a|d}*r");
    x = (*p == 'a') ? car(x) : cdr(x);
  }
  return x;
}

// (quote datum)
Value builtin_quote(Value args) { return one_arg(args, "quote"); }

}  // namespace lisp
