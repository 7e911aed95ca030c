// List and predicate built-ins, the c{a|d}*r names and the shared list routines. No cell that
// existed before a call is changed; new lists are built front to back with the head registered.
#include "builtins/lists.h"

#include <cstdint>
#include <cstring>

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "builtins/numbers.h"
#include "eval/errors.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "toplevel/repl.h"

namespace lisp {

namespace {

// Appends a new cell holding element to the list whose head is *head and last cell is *last.
void append_cell(Value* head, Value* last, Value element) {
  Value c = alloc_cell(TagList);
  set_car(c, element);
  if (*last == kEmpty)
    *head = c;
  else
    set_cdr(*last, c);
  *last = c;
}

// The empty list, the atom nil or a list cell: what reverse, append and length accept.
bool is_list_or_nil(Value v) { return v == kEmpty || v == g_nil || is_list_cell(v); }

// Fails naming caller unless list ends in the empty list.
void require_proper(Value list, const char* caller) {
  for (; is_list_cell(list); list = cdr(list)) poll_break();
  if (list != kEmpty) builtin_error(caller);
}

const char* type_name(Value v) {
  if (v == kEmpty) return "list";
  switch (tag_of(v)) {
    case TagAtom:
      return "atom";
    case TagFloat:
      return "float";
    case TagList:
      return "list";
    case TagPort:
      return "port";
  }
  return "atom";
}

}  // namespace

Value apply_cxr(Value args, const char* name) {
  Value x = one_arg(args, "c{a|d}*r");
  // The names are short: finding the end in line is cheaper than a library call.
  const char* end = name;
  while (*end != '\0') ++end;
  for (const char* p = end - 2; p > name; --p) {
    if (!is_list_cell(x)) builtin_error("c{a|d}*r");
    x = (*p == 'a') ? car(x) : cdr(x);
  }
  return x;
}

Value copy_reverse(Value list, const char* caller) {
  Value result = kEmpty;
  Root2 roots(list, result);
  for (; is_list_cell(list); list = cdr(list)) {
    poll_break();
    Value c = alloc_cell(TagList);
    set_car(c, car(list));
    set_cdr(c, result);
    result = c;
  }
  if (list != kEmpty) builtin_error(caller);
  return result;
}

Value copy_list(Value list, const char* caller) {
  Value result = kEmpty;
  Root2 roots(list, result);
  Value last = kEmpty;
  for (; is_list_cell(list); list = cdr(list)) {
    poll_break();
    append_cell(&result, &last, car(list));
  }
  if (list != kEmpty) builtin_error(caller);
  return result;
}

Value append_two(Value first, Value second) {
  if (first == kEmpty) return second;
  require_proper(first, "append");
  Value result = kEmpty;
  Root rf(first), rs(second), rr(result);
  Value last = kEmpty;
  for (; is_list_cell(first); first = cdr(first)) {
    poll_break();
    append_cell(&result, &last, car(first));
  }
  set_cdr(last, second);
  return result;
}

Value append_lists(Value lists) {
  LISP_CHECK_STACK();
  if (!is_list_cell(lists)) return kEmpty;
  Value h = car(lists);
  if (h == kEmpty || h == g_nil) return append_lists(cdr(lists));
  if (!is_list_cell(h)) builtin_error("append");
  Value rest = append_lists(cdr(lists));
  return append_two(h, rest);
}

Value find_pair(Value key, Value alist) {
  for (; is_list_cell(alist); alist = cdr(alist)) {
    poll_break();
    Value e = car(alist);
    if (is_list_cell(e) && car(e) == key) return e;
  }
  return kEmpty;
}

Value pair_lists(Value keys, Value values, Value tail) {
  Value result = kEmpty;
  Root rk(keys), rv(values), rt(tail), rr(result);
  Value last = kEmpty;
  for (; is_list_cell(keys); keys = cdr(keys)) {
    poll_break();
    // The chain cell is linked first, so the pair made next is reachable at once.
    append_cell(&result, &last, kEmpty);
    Value pair = alloc_cell(TagList);
    set_car(last, pair);
    set_car(pair, car(keys));
    if (is_list_cell(values)) {
      set_cdr(pair, car(values));
      values = cdr(values);
    } else if (values != kEmpty) {
      builtin_error("pairlis");
    }
  }
  if (keys != kEmpty) builtin_error("pairlis");
  if (last == kEmpty) return tail;
  set_cdr(last, tail);
  return result;
}

bool equal_values(Value a, Value b) {
  LISP_CHECK_STACK();
  poll_break();
  if (a == b) return true;
  if (a == kEmpty || b == kEmpty) return false;
  if (tag_of(a) != tag_of(b)) return false;
  switch (tag_of(a)) {
    case TagAtom:
      return std::strcmp(print_name(a), print_name(b)) == 0;
    case TagFloat:
      return static_cast<double>(float_value(a)) == static_cast<double>(float_value(b));
    case TagList:
      return equal_values(car(a), car(b)) && equal_values(cdr(a), cdr(b));
    case TagPort:
      return port_at(a)->stream == port_at(b)->stream;
  }
  return false;
}

// (quote datum)
Value builtin_quote(Value args) { return one_arg(args, "quote"); }

// (car list)
Value builtin_car(Value args) {
  Value x = one_arg(args, "car");
  if (!is_list_cell(x)) builtin_error("car");
  return car(x);
}

// (cdr list)
Value builtin_cdr(Value args) {
  Value x = one_arg(args, "cdr");
  if (!is_list_cell(x)) builtin_error("cdr");
  return cdr(x);
}

// (cons head tail)
Value builtin_cons(Value args) {
  Value a[2];
  exact_args(args, 2, a, "cons");
  Root ra(args);
  Value c = alloc_cell(TagList);
  set_car(c, car(args));
  set_cdr(c, car(cdr(args)));
  return c;
}

// (atom x)
Value builtin_atom(Value args) {
  Value x = one_arg(args, "atom");
  return truth(x != kEmpty && !is_list_cell(x));
}

// (eq x y)
Value builtin_eq(Value args) {
  Value a[2];
  exact_args(args, 2, a, "eq");
  return truth(a[0] == a[1]);
}

// (null x)
Value builtin_null(Value args) { return truth(is_false(one_arg(args, "null"))); }

// (not x)
Value builtin_not(Value args) { return truth(is_false(one_arg(args, "not"))); }

// (assoc key alist)
Value builtin_assoc(Value args) {
  Root ra(args);
  Value a[2];
  exact_args(args, 2, a, "assoc");
  atom_arg(a[0], "assoc");
  if (a[1] == kEmpty || a[1] == g_nil) return kEmpty;
  if (!is_list_cell(a[1])) builtin_error("assoc");
  Value pair = find_pair(a[0], a[1]);
  // A walk that ended without a match must have reached the end of a proper list.
  if (pair == kEmpty) require_proper(a[1], "assoc");
  return pair;
}

// (pairlis keys values tail)
Value builtin_pairlis(Value args) {
  Root ra(args);
  Value a[3];
  exact_args(args, 3, a, "pairlis");
  if (!is_list_cell(a[0]) || !is_list_cell(a[1])) builtin_error("pairlis");
  return pair_lists(a[0], a[1], a[2]);
}

// (reverse list)
Value builtin_reverse(Value args) {
  Value x = one_arg(args, "reverse");
  if (!is_list_or_nil(x)) builtin_error("reverse");
  if (x == g_nil) return kEmpty;
  return copy_reverse(x, "reverse");
}

// (append list ...)
Value builtin_append(Value args) {
  if (!is_list_cell(args)) builtin_error("append");
  return append_lists(args);
}

// (list x ...)
Value builtin_list(Value args) {
  if (!is_list_cell(args)) builtin_error("list");
  return args;
}

// (nth index list)
Value builtin_nth(Value args) {
  Value a[2];
  exact_args(args, 2, a, "nth");
  int k = to_int16(number_arg(a[0], "nth"));
  Value list = a[1];
  if (k < 0 || !is_list_cell(list)) builtin_error("nth");
  for (; k > 0; --k) {
    poll_break();
    if (!is_list_cell(list)) builtin_error("nth");
    list = cdr(list);
  }
  if (list == kEmpty) return kEmpty;
  if (!is_list_cell(list)) builtin_error("nth");
  return car(list);
}

// (length list)
Value builtin_length(Value args) {
  Value x = one_arg(args, "length");
  if (!is_list_or_nil(x)) builtin_error("length");
  // Wide enough that counting round a circular list until the break key stops it never
  // overflows.
  std::int64_t n = 0;
  if (x != g_nil) {
    for (; is_list_cell(x); x = cdr(x)) {
      poll_break();
      ++n;
    }
    if (x != kEmpty) builtin_error("length");
  }
  return make_float(static_cast<double>(n));
}

// (exit)
Value builtin_exit(Value args) {
  no_args(args, "exit");
  exit_program(false);
}

// (equal x y)
Value builtin_equal(Value args) {
  Value a[2];
  exact_args(args, 2, a, "equal");
  return truth(equal_values(a[0], a[1]));
}

// (listp x)
Value builtin_listp(Value args) {
  Value x = one_arg(args, "listp");
  return truth(x == kEmpty || x == g_nil || is_list_cell(x));
}

// (floatp x)
Value builtin_floatp(Value args) { return truth(is_float(one_arg(args, "floatp"))); }

// (portp x)
Value builtin_portp(Value args) { return truth(is_port(one_arg(args, "portp"))); }

// (type x)
Value builtin_type(Value args) {
  const char* name = type_name(one_arg(args, "type"));
  Value atom = lookup_atom(name);
  return atom != kEmpty ? atom : create_atom(name, true);
}

}  // namespace lisp
