// The pure calls of the shapes the inline path leaves: nested calls and quoted forms as
// arguments, evaluated depth first with the cells counted as evlis would take them.
#include "eval/pure_calls.h"

#include <array>

#include "atoms/atoms.h"
#include "atoms/registry.h"
#include "builtins/arith.h"
#include "builtins/lists.h"
#include "builtins/numbers.h"
#include "eval/forms.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"

namespace lisp {

namespace {

constexpr int kMaxBuiltins = 128;

std::array<std::uint8_t, kMaxBuiltins> pure_op_table() {
  struct Pure {
    BuiltinFn fn;
    PureOp op;
  };
  static constexpr Pure kPure[] = {
      {builtin_plus, PurePlus},     {builtin_minus, PureMinus},   {builtin_times, PureTimes},
      {builtin_quotient, PureQuotient}, {builtin_max, PureMax},   {builtin_min, PureMin},
      {builtin_mod, PureMod},       {builtin_lessp, PureLess},    {builtin_greaterp, PureGreater},
      {builtin_numeq, PureNumEq},   {builtin_car, PureCar},       {builtin_cdr, PureCdr},
      {builtin_atom, PureAtom},     {builtin_eq, PureEq},         {builtin_null, PureNull},
      {builtin_not, PureNull},      {builtin_listp, PureListp},   {builtin_floatp, PureFloatp},
      {builtin_and, PureAnd},       {builtin_or, PureOr},         {builtin_quote, PureQuote},
  };
  std::array<std::uint8_t, kMaxBuiltins> table{};
  for (int i = 0; i < kBuiltinCount && i < kMaxBuiltins; ++i)
    for (const Pure& p : kPure)
      if (kBuiltinTable[i].fn == p.fn) table[i] = p.op;
  return table;
}

// Built once from the built-in table, which is constant data and so ready before this runs.
const std::array<std::uint8_t, kMaxBuiltins> kPureOps = pure_op_table();

using namespace pure;
constexpr int kMaxArgs = 8;

bool pure_call(Value e, unsigned op, int depth, Value& out);

// Set when the path gave up for the shape of a form rather than for the values it met.
bool g_shape_failure = false;

inline bool shape_failure() {
  g_shape_failure = true;
  return false;
}

// An argument's value as eval would give it, at the given depth of argument evaluation.
inline bool pure_value(Value x, int depth, Value& out) {
  if (break_counter != 0) return false;
  if (is_list_cell(x)) {
    Value h = car(x);
    if (!is_atom(h) || has_flag(x, kNotPureBit)) return shape_failure();
    unsigned kind = kind_field(h);
    if (kind == in_kind_field(FnBuiltin)) {
      unsigned op = kPureOps[atom_at(h)->function - 1];
      return op != PureNone ? pure_call(x, op, depth, out) : shape_failure();
    }
    if (kind == in_kind_field(FnBuiltinNoEval)) {
      if (kPureOps[atom_at(h)->function - 1] != PureQuote) return shape_failure();
      Value a = cdr(x);
      if (!is_list_cell(a) || cdr(a) != kEmpty) return false;
      out = car(a);
      return true;
    }
    if (kind == 0 && has_flag(h, kCxrBit)) return pure_call(x, PureCxr, depth, out);
    return shape_failure();
  }
  return plain_value(x, out);
}

bool pure_call(Value e, unsigned op, int depth, Value& out) {
  if (g_mark_top + kEntriesPerArgumentLevel * depth + kEntriesAtCall > kMarkStackSize) return false;
  if (stack_pointer() < g_stack_limit) return false;
  Value v[kMaxArgs];
  // evlis takes each argument's cell before it evaluates the argument, and stops at a dotted tail.
  // One or two arguments, the common case, with their number known to compute.
  Value p = cdr(e);
  if (is_list_cell(p) && (!is_list_cell(cdr(p)) || !is_list_cell(cdr(cdr(p))))) {
    if (!count_cell_in_place() || !pure_value(car(p), depth + 1, v[0])) return false;
    Value q = cdr(p);
    if (!is_list_cell(q)) return compute(e, op, v, 1, out);
    if (!count_cell_in_place() || !pure_value(car(q), depth + 1, v[1])) return false;
    return compute(e, op, v, 2, out);
  }
  int n = 0;
  for (; is_list_cell(p); p = cdr(p)) {
    if (n == kMaxArgs) return shape_failure();
    if (!count_cell_in_place()) return false;
    if (!pure_value(car(p), depth + 1, v[n])) return false;
    ++n;
  }
  return compute(e, op, v, n, out);
}

}  // namespace

const std::uint8_t* const g_pure_op = kPureOps.data();

bool eval_pure_argument(Value x, Value& out) { return pure_value(x, 1, out); }

bool give_up_pure_call(Value e, Value cursor, std::int64_t in_use) {
  if (g_cons_cursor != cursor) give_back_cells(cursor, in_use);
  if (g_shape_failure) {
    g_shape_failure = false;
    set_flag(e, kNotPureBit);
  }
  return false;
}

bool eval_pure_call_general(Value e, unsigned op, Value& result) {
  Value cursor = g_cons_cursor;
  std::int64_t in_use = g_stats.cells_in_use;
  if (pure_call(e, op, 0, result)) return true;
  return give_up_pure_call(e, cursor, in_use);
}

}  // namespace lisp
