// gc, memstat and showstack.
#include "builtins/system.h"

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "builtins/numbers.h"
#include "memory/collector.h"
#include "memory/memory.h"
#include "memory/roots.h"

namespace lisp {

// (gc)
Value builtin_gc(Value args) {
  no_args(args, "gc");
  collect_now();
  return g_t;
}

// (memstat) -> (cons% alpha% heap%)
Value builtin_memstat(Value args) {
  no_args(args, "memstat");
  Value result = kEmpty;
  // A later alloc_cell may collect, so the head is rooted; last needs no root of its own because
  // it points into the same list.
  Root rr(result);
  Value last = kEmpty;
  for (int region = 0; region < 3; ++region) {
    Value c = alloc_cell(TagList);
    // Linked before the float is made, so the rooted result already reaches c if make_float
    // allocates and sets off a collection.
    if (last == kEmpty)
      result = c;
    else
      set_cdr(last, c);
    last = c;
    set_car(c, make_float(static_cast<double>(usage_percent(region))));
  }
  return result;
}

// (showstack)
Value builtin_showstack(Value args) {
  no_args(args, "showstack");
  hold_stack_operation(0);
  return g_t;
}

}  // namespace lisp
