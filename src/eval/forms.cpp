// The control and definition forms. go and return make marker lists that prog recognises
// among the values of its own statements; no jump of the implementation is involved.
#include "eval/forms.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "atoms/atoms.h"
#include "atoms/registry.h"
#include "builtins/args.h"
#include "builtins/lists.h"
#include "eval/binding.h"
#include "eval/errors.h"
#include "eval/eval.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "toplevel/repl.h"

namespace lisp {

namespace {

inline Value first_of(Value v) { return is_list_cell(v) ? car(v) : kEmpty; }
inline Value rest_of(Value v) { return is_list_cell(v) ? cdr(v) : kEmpty; }

bool is_marker(Value v, Value marker) { return is_list_cell(v) && car(v) == marker; }

// (marker value): a new two-element list.
Value make_marker(Value marker, Value value) {
  Value second = alloc_cell(TagList);
  set_car(second, value);
  Root rs(second);
  Value m = alloc_cell(TagList);
  set_car(m, marker);
  set_cdr(m, second);
  return m;
}

// The kind a definition is installed with: 13 for lambda and nlambda, 5 for macro, 0 if neither.
unsigned definition_kind(Value e) {
  if (!is_list_cell(e)) return 0;
  Value head = car(e);
  if (head == g_lambda || head == g_nlambda) return FnUser;
  if (head == g_macro) return FnMacro;
  return 0;
}

Value define(Value args, const char* name) {
  Value a[2];
  exact_args(args, 2, a, name);
  if (!is_atom(a[0])) builtin_error(name);
  unsigned kind = definition_kind(a[1]);
  if (kind == 0) builtin_error(name);
  install_function(kind, a[1], nullptr, a[0]);
  return a[0];
}

}  // namespace

// (cond (test form) ...)
Value builtin_cond(Value args) {
  Root ra(args);
  for (Value p = args; is_list_cell(p); p = cdr(p)) {
    poll_break();
    Value clause = car(p);
    if (clause == kEmpty) continue;
    if (!is_list_cell(clause)) builtin_error("cond");
    Value test = eval(car(clause));
    if (is_false(test)) continue;
    // A clause with a test and no form gives the test's value.
    if (!is_list_cell(cdr(clause))) return test;
    return eval(car(cdr(clause)));
  }
  return kEmpty;
}

namespace {

// The atoms that the progs now running have bound, locals and labels, in binding order. A prog
// unbinds exactly the atoms it recorded here, so a statement list or a list of locals that a
// displacing macro rewrote while the prog ran cannot make it unbind others. The record lies
// outside Lisp memory and allocates no cells. Each prog's atoms follow an entry holding the
// position of the enclosing prog's entry; g_prog_frame is the position of the innermost one.
std::vector<Value> g_prog_bound;
std::uint32_t g_prog_frame = 0;

// A prog's part of the record, from its start to its end, normally or by an error (an error
// leaves the bindings themselves in force for the error level). Its work is done out of line
// and keeps nothing in the prog's frame, which leaves the statement loop as tight as it was.
class ProgRecord {
 public:
  [[gnu::noinline]] ProgRecord() {
    g_prog_bound.push_back(g_prog_frame);
    g_prog_frame = static_cast<std::uint32_t>(g_prog_bound.size() - 1);
  }
  [[gnu::noinline]] ~ProgRecord() {
    std::uint32_t frame = g_prog_frame;
    g_prog_frame = g_prog_bound[frame];
    g_prog_bound.resize(frame);
  }
  ProgRecord(const ProgRecord&) = delete;
  ProgRecord& operator=(const ProgRecord&) = delete;

  // Binds the locals to the empty list and each atom statement to the statements after it.
  [[gnu::noinline]] static void bind_all(Value args) {
    Value locals = car(args);
    if (locals != g_nil) {  // (prog nil ...) has no locals
      for (Value p = locals; p != kEmpty; p = cdr(p)) {
        poll_break();
        Value local = is_list_cell(p) ? car(p) : kEmpty;
        if (!is_atom(local)) report_bad_local();
        bind(local, kEmpty);
      }
    }
    for (Value p = cdr(args); is_list_cell(p); p = cdr(p)) {
      poll_break();
      if (is_atom(car(p))) bind(car(p), cdr(p));
    }
  }

  // Removes one binding of every atom recorded, when the prog ends normally.
  [[gnu::noinline]] static void unbind_all() {
    for (std::size_t i = g_prog_frame + 1; i < g_prog_bound.size(); ++i) pop_binding(g_prog_bound[i]);
  }

 private:
  static void bind(Value atom, Value value) {
    push_binding(atom, value);
    g_prog_bound.push_back(atom);
  }
};

}  // namespace

// (prog (local ...) statement ...)
Value builtin_prog(Value args) {
  if (!is_list_cell(args)) builtin_error("prog");
  Value pc = kEmpty;
  Root2 roots(args, pc);
  ProgRecord record;
  ProgRecord::bind_all(args);
  Value result = g_nil;
  for (pc = cdr(args); is_list_cell(pc);) {
    poll_break();
    Value s = car(pc);
    if (is_atom(s)) {
      pc = cdr(pc);
      continue;
    }
    Value v = eval(s);
    if (is_marker(v, g_return_marker)) {
      result = first_of(cdr(v));
      break;
    }
    pc = is_marker(v, g_go_marker) ? first_of(cdr(v)) : cdr(pc);
  }
  ProgRecord::unbind_all();
  return result;
}

// (go label)
Value builtin_go(Value args) {
  if (!is_list_cell(args)) builtin_error("go");
  Root ra(args);
  return make_marker(g_go_marker, car(args));
}

// (return [value])
Value builtin_return(Value args) {
  Root ra(args);
  return make_marker(g_return_marker, is_list_cell(args) ? car(args) : g_nil);
}

// (set atom value)
Value builtin_set(Value args) {
  Value a[2];
  exact_args(args, 2, a, "set");
  if (!is_atom(a[0])) builtin_error("set");
  Root ra(args);
  assign(a[0], a[1]);
  return a[1];
}

// (setq atom form atom form ...)
Value builtin_setq(Value args) {
  Value value = kEmpty;
  Root2 roots(args, value);
  for (Value p = args; is_list_cell(p); p = cdr(cdr(p))) {
    Value name = car(p);
    if (!is_atom(name) || !is_list_cell(cdr(p))) builtin_error("setq");
    value = eval(car(cdr(p)));
    assign(name, value);
  }
  return value;
}

// (and x ...): every argument has been evaluated before the call.
Value builtin_and(Value args) {
  if (!is_list_cell(args)) builtin_error("and");
  for (Value p = args; is_list_cell(p); p = cdr(p)) {
    poll_break();
    if (is_false(car(p))) return g_nil;
  }
  return g_t;
}

// (or x ...)
Value builtin_or(Value args) {
  if (!is_list_cell(args)) builtin_error("or");
  for (Value p = args; is_list_cell(p); p = cdr(p)) {
    poll_break();
    if (!is_false(car(p))) return g_t;
  }
  return g_nil;
}

// (defun name [expr|fexpr|macro] parameters form ...)
Value builtin_defun(Value args) {
  if (args == kEmpty) return kEmpty;
  Value name = first_of(args);
  if (!is_atom(name)) builtin_error("defun");
  Value rest = rest_of(args);
  if (!is_list_cell(rest)) builtin_error("defun");
  Value x = car(rest);
  Value type = g_lambda;
  if (is_atom(x)) {
    const char* word = print_name(x);
    if (std::strcmp(word, "fexpr") == 0)
      type = g_nlambda;
    else if (std::strcmp(word, "expr") == 0)
      type = g_lambda;
    else if (std::strcmp(word, "macro") == 0)
      type = g_macro;
    else
      builtin_error("defun");
    rest = cdr(rest);
    if (!is_list_cell(rest)) builtin_error("defun");
  }
  // rest is (parameters form ...)
  if (!is_list_cell(cdr(rest))) builtin_error("defun");
  Value expression = alloc_cell(TagList);
  set_car(expression, type);
  Root re(expression);
  Value tail = alloc_cell(TagList);
  set_car(tail, car(rest));
  set_cdr(tail, cdr(rest));
  set_cdr(expression, tail);
  install_function(type == g_macro ? FnMacro : FnUser, expression, nullptr, name);
  return name;
}

// (def name expression), unevaluated
Value builtin_def(Value args) { return define(args, "def"); }

// (putd name expression)
Value builtin_putd(Value args) { return define(args, "putd"); }

// (getd name)
Value builtin_getd(Value args) {
  Value a = one_arg(args, "getd");
  if (!is_atom(a)) builtin_error("getd");
  return (fn_kind(a) & 5) == 5 ? atom_at(a)->function : g_nil;
}

// (eval form)
Value builtin_eval(Value args) {
  if (!is_list_cell(args)) builtin_error("eval");
  return eval(car(args));
}

// (apply function arguments)
Value builtin_apply(Value args) {
  Value a[2];
  exact_args(args, 2, a, "apply");
  return apply(a[0], a[1]);
}

// (mapcar function list ...)
Value builtin_mapcar(Value args) {
  if (!is_list_cell(args) || car(args) == kEmpty || !is_list_cell(cdr(args))) builtin_error("mapcar");
  Value f = car(args);
  Value ls = kEmpty, acc = kEmpty, a = kEmpty, cell = kEmpty;
  Root rls(ls), racc(acc), ra(a), rc(cell);
  ls = copy_list(cdr(args));
  while (is_list_cell(car(ls))) {
    poll_break();
    a = copy_list(ls);
    for (Value p = a; is_list_cell(p); p = cdr(p)) set_car(p, first_of(car(p)));
    cell = alloc_cell(TagList);
    set_cdr(cell, acc);
    acc = cell;
    set_car(cell, apply(f, a));
    for (Value p = ls; is_list_cell(p); p = cdr(p)) set_car(p, rest_of(car(p)));
  }
  return copy_reverse(acc);
}

// (macroexpand form)
Value builtin_macroexpand(Value args) {
  Value form = one_arg(args, "macroexpand");
  if (!is_list_cell(form) || !is_atom(car(form)) || (fn_kind(car(form)) & 5) != 5)
    builtin_error("macroexpand");
  Value x = apply(atom_at(car(form))->function, form);
  if (!is_list_cell(x)) std::fputs("--- Warning macro did not return a non empty list ---\n", message_file());
  return x;
}

}  // namespace lisp
