// Arithmetic and comparison built-ins. A fold keeps its running value in single precision:
// each step widens to double, computes and rounds back, so the order of arguments shows.
#include "builtins/arith.h"

#include <cstdint>
#include <cstdio>

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "builtins/numbers.h"
#include "memory/control.h"
#include "memory/roots.h"
#include "toplevel/repl.h"

namespace lisp {

namespace {

using Step = double (*)(double r, double x);

struct Fold {
  const char* name;
  double empty;       // the result with no arguments
  bool first_starts;  // the first argument is the starting value instead of a step
};

template <Step step>
Value fold_numbers(Value args, const Fold& fold) {
  Root ra(args);
  float r = static_cast<float>(fold.empty);
  Value p = args;
  if (fold.first_starts && is_list_cell(p)) {
    r = round_to_single(number_arg(car(p), fold.name));
    p = cdr(p);
  }
  for (; is_list_cell(p); p = cdr(p)) {
    poll_break();
    r = round_to_single(step(r, number_arg(car(p), fold.name)));
  }
  if (p != kEmpty) builtin_error(fold.name);
  return make_rounded_float(r);  // r is a rounded step or the fold's empty value, 0 or 1
}

// A zero divisor is reported and skipped; the walk goes on with r unchanged.
double divide(double r, double x) {
  if (x == 0.0) {
    std::fputs("--- divide by zero ---\n", message_file());
    return r;
  }
  return fold_divide_nonzero(r, x);
}

// The two numbers of a comparison or of mod.
void two_numbers(Value args, double out[2], const char* name) {
  Value a[2];
  exact_args(args, 2, a, name);
  out[0] = number_arg(a[0], name);
  out[1] = number_arg(a[1], name);
}

}  // namespace

// (+ number ...)
Value builtin_plus(Value args) { return fold_numbers<fold_add>(args, {"+", 0.0, false}); }

// (- number ...)
Value builtin_minus(Value args) { return fold_numbers<fold_subtract>(args, {"-", 0.0, true}); }

// (* number ...)
Value builtin_times(Value args) { return fold_numbers<fold_multiply>(args, {"*", 1.0, false}); }

// (/ number ...)
Value builtin_quotient(Value args) { return fold_numbers<divide>(args, {"/", 1.0, true}); }

// (max number ...)
Value builtin_max(Value args) { return fold_numbers<fold_larger>(args, {"max", 0.0, true}); }

// (min number ...)
Value builtin_min(Value args) { return fold_numbers<fold_smaller>(args, {"min", 0.0, true}); }

// (mod dividend divisor)
Value builtin_mod(Value args) {
  Root ra(args);
  double x[2];
  two_numbers(args, x, "mod");
  return make_float(integer_remainder(x[0], x[1]));
}

// (< number number)
Value builtin_lessp(Value args) {
  Root ra(args);
  double x[2];
  two_numbers(args, x, "<");
  return truth(x[0] < x[1]);
}

// (> number number)
Value builtin_greaterp(Value args) {
  Root ra(args);
  double x[2];
  two_numbers(args, x, ">");
  return truth(x[0] > x[1]);
}

// (= number number)
Value builtin_numeq(Value args) {
  Root ra(args);
  double x[2];
  two_numbers(args, x, "=");
  return truth(x[0] == x[1]);
}

}  // namespace lisp
