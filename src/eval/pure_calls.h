// Calls of the built-ins that only compute a value from their arguments (arithmetic,
// comparisons, predicates, car, cdr and the c{a|d}*r names), evaluated without argument lists.
//
// The general path evaluates such a call by making its argument list, calling the built-in and
// dropping the list. Here the arguments' values are gathered in place, and the cells of the lists
// are only counted: the cursor passes them and the count of cells in use grows as if they had
// been made, in the order the general path takes them, and results are taken at the cursor as
// it would take them. Only cells free at the cursor are taken, so no collection can come while
// such a list would be live; anything else the general path would do beside computing the value
// (an error, a pending break, a collection, a MarkStack overflow, the message of a zero divisor)
// makes the path give back what it took and leave the call to the general path. The stress mode,
// which collects before every allocation, does without it (eval_form).
#pragma once

#include <cstdint>

#include "atoms/atoms.h"
#include "builtins/numbers.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "memory/value.h"

namespace lisp {

// What such a built-in computes, by built-in number (function binding - 1); PureNone for the
// others.
enum PureOp : std::uint8_t {
  PureNone,
  PurePlus, PureMinus, PureTimes, PureQuotient, PureMax, PureMin, PureMod,
  PureLess, PureGreater, PureNumEq,
  PureCar, PureCdr, PureAtom, PureEq, PureNull, PureListp, PureFloatp, PureAnd, PureOr,
  PureQuote,  // the one of kind 11: its argument taken as it stands
  PureCxr,    // not a built-in: an atom with no function binding and a c{a|d}*r name
};
extern const std::uint8_t* const g_pure_op;

namespace pure {

// The MarkStack entries the general path holds: while an argument of a call is evaluated, the
// call form and evlis's input and result; while the built-in runs, at most the call form, the
// function and its arguments, and the built-in's own registration of them.
inline constexpr int kEntriesPerArgumentLevel = 3;
inline constexpr int kEntriesAtCall = 4;

[[gnu::always_inline]] inline bool all_floats(const Value* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!is_float(v[i])) return false;
  return true;
}

// The fold of the arithmetic built-ins, step by step in single precision as theirs.
template <double (*step)(double, double)>
[[gnu::always_inline]] inline float fold(const Value* v, int n, float empty, bool first_starts) {
  float r = empty;
  int i = 0;
  if (first_starts && n > 0) {
    r = round_to_single(float_value(v[0]));
    i = 1;
  }
  for (; i < n; ++i) r = round_to_single(step(r, float_value(v[i])));
  return r;
}

inline bool float_result(float x, Value& out) {
  if (!take_cell_in_place(TagFloat, out)) return false;
  FloatCell* f = float_at(out);
  f->number = x;
  f->unused = 0;
  return true;
}

inline bool cxr_of(Value x, const char* name, Value& out) {
  const char* end = name;
  while (*end != '\0') ++end;
  for (const char* p = end - 2; p > name; --p) {
    if (!is_list_cell(x)) return false;
    x = (*p == 'a') ? car(x) : cdr(x);
  }
  out = x;
  return true;
}

// What built-in op gives for the n argument values v of call form e; false when the general
// path would do more than give it.
[[gnu::always_inline]] inline bool compute(Value e, unsigned op, const Value* v, int n, Value& out) {
  switch (op) {
    case PurePlus:
      return all_floats(v, n) && float_result(fold<fold_add>(v, n, 0.0f, false), out);
    case PureMinus:
      return all_floats(v, n) && float_result(fold<fold_subtract>(v, n, 0.0f, true), out);
    case PureTimes:
      return all_floats(v, n) && float_result(fold<fold_multiply>(v, n, 1.0f, false), out);
    case PureQuotient:
      if (!all_floats(v, n)) return false;
      for (int i = 1; i < n; ++i)
        if (float_value(v[i]) == 0.0f) return false;  // the general path reports it
      return float_result(fold<fold_divide_nonzero>(v, n, 1.0f, true), out);
    case PureMax:
      return all_floats(v, n) && float_result(fold<fold_larger>(v, n, 0.0f, true), out);
    case PureMin:
      return all_floats(v, n) && float_result(fold<fold_smaller>(v, n, 0.0f, true), out);
    case PureMod:
      return n == 2 && all_floats(v, 2) &&
             float_result(round_to_single(integer_remainder(float_value(v[0]), float_value(v[1]))),
                          out);
    case PureLess:
      if (n != 2 || !all_floats(v, 2)) return false;
      out = truth(float_value(v[0]) < float_value(v[1]));
      return true;
    case PureGreater:
      if (n != 2 || !all_floats(v, 2)) return false;
      out = truth(float_value(v[0]) > float_value(v[1]));
      return true;
    case PureNumEq:
      if (n != 2 || !all_floats(v, 2)) return false;
      out = truth(float_value(v[0]) == float_value(v[1]));
      return true;
    case PureCar:
      if (n != 1 || !is_list_cell(v[0])) return false;
      out = car(v[0]);
      return true;
    case PureCdr:
      if (n != 1 || !is_list_cell(v[0])) return false;
      out = cdr(v[0]);
      return true;
    case PureCxr:
      return n == 1 && cxr_of(v[0], print_name(car(e)), out);
    case PureAtom:
      if (n != 1) return false;
      out = truth(v[0] != kEmpty && !is_list_cell(v[0]));
      return true;
    case PureEq:
      if (n != 2) return false;
      out = truth(v[0] == v[1]);
      return true;
    case PureNull:
      if (n != 1) return false;
      out = truth(is_false(v[0]));
      return true;
    case PureListp:
      if (n != 1) return false;
      out = truth(v[0] == kEmpty || v[0] == g_nil || is_list_cell(v[0]));
      return true;
    case PureFloatp:
      if (n != 1) return false;
      out = truth(is_float(v[0]));
      return true;
    case PureAnd:
    case PureOr: {
      if (n == 0) return false;
      bool want_false = op == PureAnd;
      for (int i = 0; i < n; ++i)
        if (is_false(v[i]) == want_false) {
          out = want_false ? g_nil : g_t;
          return true;
        }
      out = want_false ? g_t : g_nil;
      return true;
    }
    default:
      return false;
  }
}

// The value of an argument that needs no evaluation of its own: an atom with a value or a
// constant.
inline bool plain_value(Value x, Value& out) {
  if (is_list_cell(x)) return false;
  if (is_atom(x)) {
    Value b = atom_at(x)->bindings;
    if (b == kEmpty) return false;
    out = car(b);
    return true;
  }
  out = x;
  return true;
}

inline bool free_at(Value v) { return (cell_at(v)->header & kMarkBit) == 0; }

}  // namespace pure

// The calls of other shapes: arguments that are quoted forms or pure calls themselves, or more
// than two. Marks e with kNotPureBit when its shape rules the path out.
bool eval_pure_call_general(Value e, unsigned op, Value& result);

// An argument that is a form of its own (a quoted form or a pure call), at the first level of
// argument evaluation.
bool eval_pure_argument(Value x, Value& out);
// Gives back the cells taken since the cursor stood at `cursor` with `in_use` cells in use, and
// marks e when its shape rules the pure path out; returns false.
bool give_up_pure_call(Value e, Value cursor, std::int64_t in_use);

// Evaluates call form e of pure built-in op as the general path would and returns true, or
// returns false with nothing changed.
inline bool eval_pure_call(Value e, unsigned op, Value& result) {
  using namespace pure;
  if (break_counter != 0) return false;
  // The commonest shapes first, in line: one or two arguments.
  Value p = cdr(e);
  if (is_list_cell(p) && g_mark_top + kEntriesAtCall <= kMarkStackSize) {
    Value q = cdr(p);
    if (!is_list_cell(q) || !is_list_cell(cdr(q))) {
      Value cursor = g_cons_cursor;
      std::int64_t in_use = g_stats.cells_in_use;
      Value v[2];
      const auto argument = [](Value x, Value& out) {
        return is_list_cell(x) ? eval_pure_argument(x, out) : plain_value(x, out);
      };
      if (count_cell_in_place() && argument(car(p), v[0])) {
        if (!is_list_cell(q)) {
          if (compute(e, op, v, 1, result)) return true;
        } else if (count_cell_in_place() && argument(car(q), v[1])) {
          if (compute(e, op, v, 2, result)) return true;
        }
      }
      return give_up_pure_call(e, cursor, in_use);
    }
  }
  return eval_pure_call_general(e, op, result);
}

}  // namespace lisp
