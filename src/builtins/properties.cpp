// Property-list built-ins. A property list stored with setplist may have any shape: the
// readers walk only real list cells, skip elements that are not pairs and stop at a tail
// that is not a list cell, so nothing outside an actual cell is ever read.
#include "builtins/properties.h"

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "toplevel/repl.h"

namespace lisp {

namespace {

// The pair held by a chain cell of a property list, when it is one and has that indicator.
bool holds_indicator(Value chain_cell, Value indicator) {
  Value pair = car(chain_cell);
  return is_list_cell(pair) && car(pair) == indicator;
}

}  // namespace

// (putprop atom value indicator)
Value builtin_putprop(Value args) {
  Value a[3];
  exact_args(args, 3, a, "putprop");
  Value atom = atom_arg(a[0], "putprop");
  Value value = a[1], indicator = a[2];
  Value element = kEmpty, pair = kEmpty;
  Root r_atom(atom), r_ind(indicator), r_val(value), r_elem(element), r_pair(pair);
  element = alloc_cell(TagList);
  pair = alloc_cell(TagList);
  set_cdr(element, atom_at(atom)->plist);
  set_car(element, pair);
  atom_at(atom)->plist = element;
  set_car(pair, indicator);
  set_cdr(pair, value);
  return value;
}

// (get atom indicator)
Value builtin_get(Value args) {
  Value a[2];
  exact_args(args, 2, a, "get");
  Value atom = atom_arg(a[0], "get");
  Value indicator = atom_arg(a[1], "get");
  for (Value p = atom_at(atom)->plist; is_list_cell(p); p = cdr(p)) {
    poll_break();
    if (holds_indicator(p, indicator)) return cdr(car(p));
  }
  return g_nil;
}

// (remprop atom indicator)
Value builtin_remprop(Value args) {
  Value a[2];
  leading_args(args, 2, a, "remprop");
  Value atom = atom_arg(a[0], "remprop");
  Value indicator = a[1];
  if (indicator == kEmpty) builtin_error("remprop");
  // The link to the current chain cell: the atom's plist field, then the cdr of each cell.
  Value prev = kEmpty;
  for (Value p = atom_at(atom)->plist; is_list_cell(p); prev = p, p = cdr(p)) {
    poll_break();
    if (!holds_indicator(p, indicator)) continue;
    if (prev == kEmpty)
      atom_at(atom)->plist = cdr(p);
    else
      set_cdr(prev, cdr(p));
    return p;
  }
  return kEmpty;
}

// (plist atom)
Value builtin_plist(Value args) {
  Value atom = atom_arg(one_arg(args, "plist"), "plist");
  Value source = atom_at(atom)->plist;
  Value result = kEmpty;
  Root r_src(source), r_res(result);
  Value last = kEmpty;  // reachable from result
  for (; is_list_cell(source); source = cdr(source)) {
    poll_break();
    if (!is_list_cell(car(source))) continue;
    Value c = alloc_cell(TagList);
    set_car(c, car(source));
    if (last == kEmpty)
      result = c;
    else
      set_cdr(last, c);
    last = c;
  }
  return result;
}

// (setplist atom list)
Value builtin_setplist(Value args) {
  Value a[2];
  leading_args(args, 2, a, "setplist");
  Value atom = atom_arg(a[0], "setplist");
  if (a[1] == kEmpty) builtin_error("setplist");
  atom_at(atom)->plist = a[1];
  return a[1];
}

}  // namespace lisp
