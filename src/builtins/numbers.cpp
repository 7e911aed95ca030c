// Making numbers and converting them to integers.
#include "builtins/numbers.h"

#include <cfloat>
#include <cmath>


namespace lisp {

std::int16_t to_int16(double x) {
  // NaN fails both range tests below, so without this line it would reach the cast, which is
  // undefined for it.
  if (std::isnan(x)) return 0;
  if (x >= 32768.0) return 32767;
  if (x <= -32768.0) return -32767;
  return static_cast<std::int16_t>(x);
}

std::int32_t to_int32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0) return 2147483647;
  // The minimum itself is never returned: -2147483648.0 gives -2147483647, so negating a result
  // cannot overflow.
  if (x <= -2147483648.0) return -2147483647;
  return static_cast<std::int32_t>(x);
}

}  // namespace lisp
