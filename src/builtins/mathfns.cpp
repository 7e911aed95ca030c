// The mathematical built-ins. Each reads its arguments into local doubles before its one
// allocation, the result cell, so none registers anything with the mark stack.
#include "builtins/mathfns.h"

#include <cstdint>

#include "builtins/args.h"
#include "builtins/numbers.h"
#include "math/elementary.h"

namespace lisp {

namespace {

// The generator: seed = seed * 125 mod 2796203, set once at start and never reset, not even
// by error recovery. The modulus is prime and the seed starts non-zero, so it never becomes 0,
// and seed * 125 stays within 32 bits.
constexpr std::int32_t kRandomModulus = 2796203;
constexpr std::int32_t kFirstSeed = 100001;
std::int32_t g_random_seed = kFirstSeed;

std::int32_t next_seed() {
  std::int32_t s = g_random_seed * 125;
  s = s - (s / kRandomModulus) * kRandomModulus;
  g_random_seed = s;
  return s;
}

}  // namespace

void reset_random_seed() { g_random_seed = kFirstSeed; }

namespace {

// The one number of a one-argument built-in.
double sole_number(Value args, const char* name) { return number_arg(one_arg(args, name), name); }

// The first two numbers of the argument list; further arguments are ignored.
void two_leading_numbers(Value args, double out[2], const char* name) {
  Value a[2];
  leading_args(args, 2, a, name);
  out[0] = number_arg(a[0], name);
  out[1] = number_arg(a[1], name);
}

}  // namespace

// (abs number)
Value builtin_abs(Value args) {
  double x = sole_number(args, "abs");
  return make_float(x < 0.0 ? -x : x);
}

// (sqrt number)
Value builtin_sqrt(Value args) { return make_float(math_sqrt(sole_number(args, "sqrt"))); }

// (exp number)
Value builtin_exp(Value args) { return make_float(math_exp(sole_number(args, "exp"))); }

// (log number)
Value builtin_log(Value args) { return make_float(math_log(sole_number(args, "log"))); }

// (log10 number)
Value builtin_log10(Value args) { return make_float(math_log10(sole_number(args, "log10"))); }

// (sin radians)
Value builtin_sin(Value args) { return make_float(math_sin(sole_number(args, "sin"))); }

// (cos radians)
Value builtin_cos(Value args) { return make_float(math_cos(sole_number(args, "cos"))); }

// (asin number)
Value builtin_asin(Value args) { return make_float(math_asin(sole_number(args, "asin"))); }

// (acos number)
Value builtin_acos(Value args) { return make_float(math_acos(sole_number(args, "acos"))); }

// (atan a b): the arctangent of a / b, without quadrant correction; 0 when b is zero.
Value builtin_atan(Value args) {
  double n[2];
  two_leading_numbers(args, n, "atan");
  double q = n[1] == 0.0 ? 0.0 : n[0] / n[1];
  return make_float(math_atan(q));
}

// (expt x y): e^(y ln x), so a base of zero or below fails in the logarithm.
Value builtin_expt(Value args) {
  double n[2];
  two_leading_numbers(args, n, "expt");
  double l = math_log(n[0]);
  return make_float(math_exp(n[1] * l));
}

// (fact number): the product n (n-1) ... 2 of the integer part, kept in single precision.
Value builtin_fact(Value args) {
  int n = to_int16(sole_number(args, "fact"));
  float r = 1.0f;
  for (; n > 1; --n) r = round_to_single(static_cast<double>(r) * n);
  return make_float(r);
}

// (random [bound]): a number between 0 and the bound, 32767 without one.
Value builtin_random(Value args) {
  double bound = 32767.0;
  if (is_list_cell(args)) bound = number_arg(car(args), "random");
  double s = next_seed();
  return make_float(bound * (s / kRandomModulus));
}

}  // namespace lisp
