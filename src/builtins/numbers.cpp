// Making numbers and converting them to integers.
#include "builtins/numbers.h"

#include <cfloat>
#include <cmath>

#include "memory/memory.h"

namespace lisp {

float round_to_single(double x) {
  float f = static_cast<float>(x);
  if (std::fabs(f) < FLT_MIN) f = 0.0f;  // flushes subnormals and minus zero to plus zero
  return f;
}

Value make_float(double x) {
  Value v = alloc_cell(TagFloat);
  FloatCell* f = float_at(v);
  f->number = round_to_single(x);
  f->unused = 0;
  return v;
}

std::int16_t to_int16(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 32768.0) return 32767;
  if (x <= -32768.0) return -32767;
  return static_cast<std::int16_t>(x);
}

std::int32_t to_int32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647;
  return static_cast<std::int32_t>(x);
}

}  // namespace lisp
