// Unit tests of number making and conversion: rounding to single precision, the saturating
// integer conversions and the printed form of numbers.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "builtins/numbers.h"
#include "reader/printer.h"
#include "world.h"

namespace {

using lisp::Value;

// The result expected where a double lies beyond the largest float, about 3.4e38: both 3.5e38 and
// 1e39 must become infinity, not FLT_MAX.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The input is a double so that it can hold what a float can't, such as 16777217.0. The output is
// compared exactly, with no tolerance.
struct RoundCase {
  double in;
  float out;
};

// Expected values are single-precision literals; every zero must be plus zero.
const RoundCase kRoundCases[] = {
    {2.5, 2.5f},
    {0.1, 0.1f},
    {-7.0, -7.0f},
    {16777217.0, 16777216.0f},  // 2^24 + 1 needs 25 bits
    {16777218.6, 16777218.0f},
    {1.0 / 3.0, 0.333333343f},
    {1e39, kInf},
    {-1e39, -kInf},
    {3.5e38, kInf},
    {1.2e-38, 1.2e-38f},               // just above the smallest normal number
    {static_cast<double>(FLT_MIN), FLT_MIN},
    {1e-38, 0.0f},                     // below it: flushed to zero
    {-1e-40, 0.0f},
    {1e-300, 0.0f},
    {-0.0, 0.0f},
};

class NumberMaking : public World {};

TEST_F(NumberMaking, StoresTheArgumentRoundedToSinglePrecision) {
  for (const RoundCase& c : kRoundCases) {
    Value v = lisp::make_float(c.in);
    ASSERT_TRUE(lisp::is_float(v)) << c.in;
    float f = lisp::float_value(v);
    EXPECT_EQ(f, c.out) << "make_float(" << c.in << ")";
    // Minus zero equals plus zero under ==, so the value check alone would accept -0.0f for
    // -1e-40. The sign bit tells them apart.
    EXPECT_EQ(std::signbit(f), std::signbit(c.out)) << "sign of make_float(" << c.in << ")";
    EXPECT_EQ(lisp::round_to_single(c.in), c.out) << "round_to_single(" << c.in << ")";
  }
}

TEST_F(NumberMaking, NaNStaysNaN) {
  // NaN is unequal even to itself, so only isnan can test this result.
  EXPECT_TRUE(std::isnan(lisp::float_value(lisp::make_float(std::nan("")))));
}

TEST_F(NumberMaking, EveryCallMakesANewCell) {
  Value a = lisp::kEmpty;
  // The root holds the address of a, so it also covers the cell assigned on the next line. Without
  // it a collection during the second make_float could reclaim the first cell and hand it out
  // again, making a equal b.
  lisp::Root ra(a);
  a = lisp::make_float(1.0);
  Value b = lisp::make_float(1.0);
  EXPECT_NE(a, b);
  EXPECT_EQ(lisp::float_value(a), lisp::float_value(b));
}

struct IntCase {
  double in;
  long out;
};

// The range is symmetric: the lowest result is -32767, so -32768.0 saturates although a 16-bit
// integer could hold it.
const IntCase kInt16Cases[] = {
    {0.0, 0},         {-0.5, 0},        {0.999, 0},        {1.9, 1},
    {-1.9, -1},       {32767.0, 32767}, {32767.9, 32767},  {32768.0, 32767},
    {-32767.9, -32767}, {-32768.0, -32767}, {1e10, 32767},  {-1e10, -32767},
    {HUGE_VAL, 32767}, {-HUGE_VAL, -32767},
};

TEST(NumberConversion, ToInt16TruncatesAndSaturates) {
  for (const IntCase& c : kInt16Cases) EXPECT_EQ(lisp::to_int16(c.in), c.out) << c.in;
  EXPECT_EQ(lisp::to_int16(std::nan("")), 0);
}

const IntCase kInt32Cases[] = {
    {0.0, 0},
    {-7.9, -7},
    {100000.7, 100000},
    {2147483647.0, 2147483647},
    {2147483647.9, 2147483647},
    {2147483648.0, 2147483647},
    {3e9, 2147483647},
    {-2147483647.5, -2147483647},
    {-2147483648.0, -2147483647},
    {-3e9, -2147483647},
    {HUGE_VAL, 2147483647},
    {-HUGE_VAL, -2147483647},
};

// Converting an out-of-range double or a NaN to an integer is undefined in C++, so these rows need
// the limits applied before the cast.
TEST(NumberConversion, ToInt32TruncatesAndSaturates) {
  for (const IntCase& c : kInt32Cases) EXPECT_EQ(lisp::to_int32(c.in), c.out) << c.in;
  EXPECT_EQ(lisp::to_int32(std::nan("")), 0);
}

std::string printed(float f) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  lisp::print_number(out, f);
  // The stream must be closed before the buffer is read, because text and size are current only
  // after a flush or close. The buffer then belongs to the caller, who frees it.
  std::fclose(out);
  std::string s(text, size);
  std::free(text);
  return s;
}

struct PrintCase {
  float in;
  const char* out;
};

// Being whole is not enough to lose the decimals: 32767 prints as an integer, 32768 with six
// zeros. A NaN prints without its sign.
const PrintCase kPrintCases[] = {
    {7.0f, "7"},
    {-3.0f, "-3"},
    {0.0f, "0"},
    {2.5f, "2.500000"},
    {-0.25f, "-0.250000"},
    {0.1f, "0.100000"},
    {1e-7f, "0.000000"},  // not whole, so printed with six decimals
    {32767.0f, "32767"},
    {-32767.0f, "-32767"},
    {32768.0f, "32768.000000"},
    {-32768.0f, "-32768.000000"},
    {16777216.0f, "16777216.000000"},
    {kInf, "inf"},
    {-kInf, "-inf"},
    {std::numeric_limits<float>::quiet_NaN(), "nan"},
    {-std::numeric_limits<float>::quiet_NaN(), "nan"},
};

TEST(NumberPrinting, WholeNumbersUpTo32767HaveNoPoint) {
  for (const PrintCase& c : kPrintCases) EXPECT_EQ(printed(c.in), c.out) << c.in;
}

}  // namespace
