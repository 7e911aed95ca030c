// Numbers: every number is a single-precision float in a cell of its own; the integer
// conversions truncate toward zero and saturate.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "memory/memory.h"
#include "memory/value.h"

namespace lisp {

// Rounds to single precision (an infinity on overflow, zero below the smallest normal number,
// never minus zero) and stores the result in a new float cell.
inline float round_to_single(double x) {
  float f = static_cast<float>(x);
  if (std::fabs(f) < FLT_MIN) f = 0.0f;  // flushes subnormals and minus zero to plus zero
  return f;
}

// A new float cell for a number that round_to_single has already given.
inline Value make_rounded_float(float x) {
  Value v = alloc_cell(TagFloat);
  FloatCell* f = float_at(v);
  f->number = x;
  f->unused = 0;
  return v;
}

inline Value make_float(double x) { return make_rounded_float(round_to_single(x)); }

// The steps of the folds: r is the running value, x the next argument.
inline double fold_add(double r, double x) { return x + r; }
inline double fold_subtract(double r, double x) { return r - x; }
inline double fold_multiply(double r, double x) { return x * r; }
inline double fold_larger(double r, double x) { return x > r ? x : r; }
inline double fold_smaller(double r, double x) { return x < r ? x : r; }
// Division by a divisor that is not zero; a zero divisor is the caller's to report.
inline double fold_divide_nonzero(double r, double x) { return r / x; }

std::int16_t to_int16(double x);
std::int32_t to_int32(double x);

// The remainder of mod, on the operands truncated to integers; 0 for a zero divisor. Both lie
// within +-2147483647, so the remainder cannot overflow.
inline double integer_remainder(double x, double y) {
  std::int32_t a = to_int32(x);
  std::int32_t b = to_int32(y);
  return b == 0 ? 0.0 : static_cast<double>(a % b);
}

}  // namespace lisp
