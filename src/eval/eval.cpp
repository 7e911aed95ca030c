// eval and apply. Each registers what it holds across allocations in the order the HoldStack
// capture expects: eval its expression, apply the function and then its arguments, evlis the
// rest of its input and the head of its result, eval_body the body.
#include "eval/eval.h"

#include <cstdio>

#include "atoms/atoms.h"
#include "atoms/registry.h"
#include "builtins/lists.h"
#include "eval/binding.h"
#include "eval/errors.h"
#include "eval/pure_calls.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "toplevel/repl.h"

namespace lisp {

namespace {

inline Value second(Value v) {
  Value r = cdr(v);
  return is_list_cell(r) ? car(r) : kEmpty;
}

inline Value rest_after_second(Value v) {
  Value r = cdr(v);
  return is_list_cell(r) ? cdr(r) : kEmpty;
}

[[noreturn]] void unbound_atom(Value atom) {
  std::fprintf(message_file(), "--- unbound atom [%s] ---\n", print_name(atom));
  builtin_error("eval");
}

Value eval_macro_call(Value e, Value head) {
  Value x = apply(atom_at(head)->function, e);
  if (!is_list_cell(x)) {
    std::fprintf(message_file(), "--- macro %s did not return list ---\n", print_name(head));
    builtin_error("eval");
  }
  // Displace the call form by its expansion, so the macro runs once for each place.
  set_car(e, car(x));
  set_cdr(e, cdr(x));
  return eval(e);
}

// The body of a lambda expression evaluated with its parameters bound to args.
inline Value run_lambda(Value f, Value args) {
  Value params = second(f);
  bind_params(params, args);
  Value body = rest_after_second(f);
  // A body of one form, the common case, is evaluated here without going through eval_body.
  Value r = is_list_cell(body) && !is_list_cell(cdr(body)) ? eval(car(body)) : eval_body(body);
  unbind_params(params);
  return r;
}

// A lambda expression applied to its arguments from eval, registered as apply registers them.
inline Value apply_lambda(Value f, Value args) {
  Root2 roots(f, args);
  return run_lambda(f, args);
}

}  // namespace

// evlis, in line where the evaluator calls it on its hot paths.
[[gnu::always_inline]] inline Value evaluate_list(Value list) {
  if (!is_list_cell(list)) return kEmpty;
  Value head = kEmpty;
  Root2 roots(list, head);
  head = alloc_cell(TagList);
  Value last = head;
  set_car(head, eval(car(list)));
  for (list = cdr(list); is_list_cell(list); list = cdr(list)) {
    Value c = alloc_cell(TagList);
    set_cdr(last, c);
    last = c;
    set_car(c, eval(car(list)));
  }
  return head;
}

namespace {

// A call form evaluated the general way: arguments evaluated into a new list, then applied.
Value eval_call_form(Value e) {
  constexpr unsigned kBuiltin = in_kind_field(FnBuiltin);
  Root re(e);
  Value h = car(e);
  if (is_atom(h)) [[likely]] {
    unsigned kind = kind_field(h);
    // The most common call, of a built-in taking evaluated arguments, tested first: kind 9
    // fails the three tests below and takes the general case.
    if (kind == kBuiltin) {
      Value a = evaluate_list(cdr(e));
      if (kind_field(h) != kBuiltin) [[unlikely]] return apply(h, a);
      // Registered exactly as apply would register it.
      Root2 roots(h, a);
      return call_builtin(h, a);
    }
    if ((kind & in_kind_field(11)) == in_kind_field(11)) return call_builtin(h, cdr(e));
    if ((kind & in_kind_field(13)) == in_kind_field(13)) {
      Value f = atom_at(h)->function;
      bool quoted = is_list_cell(f) && car(f) == g_nlambda;
      Value a = quoted ? cdr(e) : evaluate_list(cdr(e));
      // Read the definition again: evaluating the arguments may have replaced it, and only the
      // atom keeps the current one alive.
      f = atom_at(h)->function;
      if (!has_flag(h, kTracedBit)) [[likely]] {
        if (is_list_cell(f) && car(f) == g_lambda) [[likely]] return apply_lambda(f, a);
        return apply(f, a);
      }
      trace_enter(h, a);
      Value r = apply(f, a);
      trace_exit(h, r);
      return r;
    }
    if ((kind & in_kind_field(5)) == in_kind_field(5)) return eval_macro_call(e, h);
    Value a = evaluate_list(cdr(e));
    // A c{a|d}*r name, handed over as apply would hand it over, registered as apply registers.
    if (kind_field(h) != kBuiltin && has_flag(h, kCxrBit)) {
      Root2 roots(h, a);
      return apply_cxr(a, print_name(h));
    }
    return apply(h, a);
  }
  if (is_list_cell(h) && car(h) == g_nlambda) return apply(h, cdr(e));
  return apply(h, evlis(cdr(e)));
}

#if !LISP86_GC_STRESS
// A call of a pure built-in, with the general way as the way out; a function of its own, so that
// neither way's registers crowd the other's.
[[gnu::noinline]] Value eval_pure_form(Value e, unsigned op) {
  Value r;
  if (eval_pure_call(e, op, r)) return r;
  return eval_call_form(e);
}
#endif

}  // namespace

Value eval_form(Value e) {
  LISP_CHECK_STACK();
#if !LISP86_GC_STRESS
  // The stress mode collects before every allocation, which the pure path, taking cells where
  // no collection can come, would leave out; there every call takes the general path.
  Value h = car(e);
  if (is_atom(h) && kind_field(h) == in_kind_field(FnBuiltin) && !has_flag(e, kNotPureBit)) {
    unsigned op = g_pure_op[atom_at(h)->function - 1];
    if (op != PureNone) return eval_pure_form(e, op);
  }
#endif
  return eval_call_form(e);
}

namespace {

Value apply_expression(Value f, Value args) {
  Value head = car(f);
  if (head == g_lambda) return run_lambda(f, args);
  if (head == g_nlambda || head == g_macro) {
    Value params = second(f);
    Value one = alloc_cell(TagList);
    set_car(one, args);
    {
      Root r1(one);
      bind_params(params, one);
    }
    Value r = eval_body(rest_after_second(f));
    unbind_params(params);
    return r;
  }
  if (head == g_label) {
    Value name = second(f);
    Value rest = rest_after_second(f);
    Value g = is_list_cell(rest) ? car(rest) : kEmpty;
    if (!is_atom(name)) builtin_error("apply");
    push_binding(name, g);
    Value r = apply(g, args);
    pop_binding(name);
    return r;
  }
  builtin_error("apply");
}

}  // namespace

Value eval_unbound_atom(Value e) {
  if ((fn_kind(e) & 5) == 5) return atom_at(e)->function;
  unbound_atom(e);
}

Value apply(Value f, Value args) {
  LISP_CHECK_STACK();
  Root2 roots(f, args);
  if (f == kEmpty) builtin_error("apply");
  switch (tag_of(f)) {
    case TagAtom: {
      if (fn_kind(f) == FnBuiltin) return call_builtin(f, args);
      if (has_flag(f, kCxrBit)) return apply_cxr(args, print_name(f));
      if (!has_flag(f, kTracedBit)) return apply(eval(f), args);
      trace_enter(f, args);
      Value r = apply(eval(f), args);
      trace_exit(f, r);
      return r;
    }
    case TagList:
      return apply_expression(f, args);
    default:
      builtin_error("apply");
  }
}

Value evlis(Value list) { return evaluate_list(list); }

Value eval_body(Value body) {
  if (!is_list_cell(body)) return kEmpty;
  if (!is_list_cell(cdr(body))) return eval(car(body));
  Root rb(body);
  for (; is_list_cell(cdr(body)); body = cdr(body)) eval(car(body));
  return eval(car(body));
}

}  // namespace lisp
