// Numbers: every number is a single-precision float in a cell of its own; the integer
// conversions truncate toward zero and saturate.
#pragma once

#include <cstdint>

#include "memory/value.h"

namespace lisp {

// Rounds to single precision (an infinity on overflow, zero below the smallest normal number,
// never minus zero) and stores the result in a new float cell.
Value make_float(double x);
float round_to_single(double x);
std::int16_t to_int16(double x);
std::int32_t to_int32(double x);

}  // namespace lisp
