// Unit tests of the elementary-function routines: sweeps compared with the C library in single
// and in double precision, the documented values, and the domain failures.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/elementary.h"
#include "memory/control.h"
#include "world.h"

namespace {

using Routine = double (*)(double);

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Taken off kAngleLimit in angle_args, because the cosine leaves its domain a quarter turn before
// the sine does.
constexpr double kHalfPi = std::numbers::pi / 2;
// Rounded to the nearest float so that log_args can step through the floats on both sides of it.
constexpr float kSqrtHalf = static_cast<float>(std::numbers::sqrt2 / 2);
// The tangent of pi/12, about 0.268. atan_args takes the neighbours of this float in both
// directions.
constexpr float kTwoMinusSqrt3 = static_cast<float>(2.0 - std::numbers::sqrt3);

// ---------------------------------------------------------------------------------------------
// Argument sweeps. Every argument is a single-precision number, as the built-ins pass them.

using Floats = std::vector<float>;

// memcpy reads the representation without breaking the aliasing rules, for example 1.0f gives
// 0x3f800000.
std::uint32_t bits_of(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float float_of(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// n + 1 positive floats from lo to hi, evenly spaced in their bit patterns: every binade
// between them gets its share.
void add_bit_sweep(Floats& out, float lo, float hi, int n) {
  // Positive floats sort in the same order as their bit patterns, so adding to the pattern climbs
  // in value. lo must be positive and not above hi, or the unsigned b - a wraps around; n must be
  // above zero.
  std::uint32_t a = bits_of(lo);
  std::uint32_t b = bits_of(hi);
  // The product needs 64 bits: from FLT_MIN to FLT_MAX b - a is about 2.13e9, and times 3000 it is
  // far beyond 32 bits. Multiplying before dividing makes i == n land exactly on hi.
  for (int i = 0; i <= n; ++i)
    out.push_back(float_of(a + static_cast<std::uint32_t>((std::uint64_t{b - a} * i) / n)));
}

// n + 1 floats from lo to hi, evenly spaced in value.
void add_linear_sweep(Floats& out, double lo, double hi, int n) {
  // The sum is formed in double and rounded to float once at the end. From -1 to 1 with n = 3000,
  // i = 1500 gives 2 * 1500 / 3000 - 1, which is exactly zero, so the symmetric sweeps include it.
  for (int i = 0; i <= n; ++i) out.push_back(static_cast<float>(lo + (hi - lo) * i / n));
}

// from and the count floats after it, stepping toward target.
void add_neighbours(Floats& out, float from, float target, int count) {
  // The step comes after the push, so from itself is the first value and count + 1 values are
  // added. target gives only the direction as long as it lies further away than count floats.
  for (int i = 0; i <= count; ++i, from = std::nextafter(from, target)) out.push_back(from);
}

void add_negatives(Floats& out) {
  // The size is taken once because the loop appends to the same vector; testing against out.size()
  // would never end.
  std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) out.push_back(-out[i]);
}

// The largest float not above x and the smallest float not below it.
float float_at_most(double x) {
  // Conversion rounds to nearest and may pass x. 88.722839 becomes about 88.7228394, which is too
  // large, so the float below it, about 88.7228317, is returned. The comparison is made in double
  // and is therefore exact.
  float f = static_cast<float>(x);
  return f > x ? std::nextafter(f, -FLT_MAX) : f;
}
float float_at_least(double x) {
  // The mirror case: -87.33654499999999 rounds to about -87.3365479, below x, so the next float
  // up, about -87.3365402, is returned.
  float f = static_cast<float>(x);
  return f < x ? std::nextafter(f, FLT_MAX) : f;
}

// ---------------------------------------------------------------------------------------------
// Distance in units in the last place of single precision: the number of floats between the
// two, with both zeros counted as one.

std::int64_t ordered(float f) {
  // Turns sign and magnitude into a signed integer that rises with the value, so adjacent floats
  // differ by one. The smallest positive float gives 1, its negative gives -1 and both zeros give
  // 0.
  std::uint32_t u = bits_of(f);
  std::int64_t magnitude = u & 0x7fffffffu;
  return (u & 0x80000000u) ? -magnitude : magnitude;
}

std::int64_t ulp_distance(float a, float b) {
  // Two NaNs agree whatever their bits. A single NaN gets the largest distance, which no bound in
  // the table admits. Infinity needs no case of its own: it counts as one step beyond FLT_MAX.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

// The same in double precision, before the results are rounded.
std::int64_t ordered(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  // Masking off the sign leaves 63 bits, so the magnitude fits the signed type and can be negated.
  std::int64_t magnitude = static_cast<std::int64_t>(u & 0x7fffffffffffffffu);
  return (u >> 63) ? -magnitude : magnitude;
}

std::int64_t ulp_distance(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

// Each argument belongs to the largest distance beside it and stays zero while that distance is
// zero. The two pairs are filled independently, so they may name different arguments.
struct Worst {
  std::int64_t ulps = 0;  // single precision
  float at = 0.0f;
  std::int64_t double_ulps = 0;
  float double_at = 0.0f;
};

// Arguments of magnitude above double_limit count only in single precision: there the
// reduction of a large angle by a two-part pi, not the approximation, sets the error.
Worst sweep(Routine ours, Routine reference, const Floats& args, double double_limit) {
  Worst w;
  for (float x : args) {
    double mine = ours(x);
    double theirs = reference(x);
    // The casts select the float overload, the later call on the plain doubles the other one. One
    // float step spans 2^29 double steps, so results that differ by a few double steps usually
    // round to the same float.
    std::int64_t d = ulp_distance(static_cast<float>(mine), static_cast<float>(theirs));
    // Strictly greater, so the first of several equally bad arguments is the one reported.
    if (d > w.ulps) {
      w.ulps = d;
      w.at = x;
    }
    // Written as a negated <= so that a NaN argument would be skipped too. A limit of kInf lets
    // all other arguments through.
    if (!(std::fabs(x) <= double_limit)) continue;
    d = ulp_distance(mine, theirs);
    if (d > w.double_ulps) {
      w.double_ulps = d;
      w.double_at = x;
    }
  }
  return w;
}

// The std functions are overloaded for several floating types; these wrappers give one plain
// double version each, which fits Routine.
double c_sqrt(double x) { return std::sqrt(x); }
double c_log(double x) { return std::log(x); }
double c_log10(double x) { return std::log10(x); }
double c_exp(double x) { return std::exp(x); }
double c_sin(double x) { return std::sin(x); }
double c_cos(double x) { return std::cos(x); }
double c_asin(double x) { return std::asin(x); }
double c_acos(double x) { return std::acos(x); }
double c_atan(double x) { return std::atan(x); }

// The largest argument the exponential accepts: kDomainEdges takes this very value,
// kDomainFailures has 88.72283900000001 rejected.
constexpr double kExpHigh = 88.722839;
constexpr double kExpLow = -87.33654499999999;
// The sine accepts this magnitude and rejects 298156830.5. For the cosine the limit is lower by
// kHalfPi.
constexpr double kAngleLimit = 298156830.0;

// Holds no negative argument, since math_sqrt throws on those and the exception would end the
// sweep test.
Floats sqrt_args() {
  Floats a{0.0f};
  add_bit_sweep(a, FLT_MIN, FLT_MAX, 3000);
  add_linear_sweep(a, 0.0, 4.0, 1000);
  add_neighbours(a, FLT_MIN, 1.0f, 100);
  add_neighbours(a, FLT_MAX, 0.0f, 100);
  return a;
}

// Starts at FLT_MIN, not at zero, because both logarithms fail there.
Floats log_args() {
  Floats a;
  add_bit_sweep(a, FLT_MIN, FLT_MAX, 3000);
  add_linear_sweep(a, 0.5, 2.0, 1000);
  // The logarithm passes through zero at 1, where units in the last place become very small and an
  // absolute error weighs most. Hence the dense steps on both sides.
  add_neighbours(a, 1.0f, 2.0f, 200);
  add_neighbours(a, 1.0f, 0.0f, 200);
  add_neighbours(a, kSqrtHalf, 0.0f, 50);  // where the reduction switches
  add_neighbours(a, kSqrtHalf, 1.0f, 50);
  add_neighbours(a, FLT_MIN, 1.0f, 50);
  add_neighbours(a, FLT_MAX, 0.0f, 50);
  return a;
}

Floats exp_args() {
  Floats a;
  // Both limits are rounded inward. Plain conversion would put each end just outside the domain,
  // and math_exp would throw.
  float high = float_at_most(kExpHigh);
  float low = float_at_least(kExpLow);
  add_linear_sweep(a, low, high, 3000);
  add_neighbours(a, high, 0.0f, 200);
  add_neighbours(a, low, 0.0f, 200);
  // Arguments close to zero on both sides, kept apart so that only they are mirrored and not the
  // main range. They reach down to where the result is exactly 1.
  Floats small;
  add_bit_sweep(small, 1e-20f, 1.0f, 500);
  add_negatives(small);
  a.insert(a.end(), small.begin(), small.end());
  return a;
}

Floats angle_args() {
  Floats a;
  add_linear_sweep(a, -10.0, 10.0, 2000);
  Floats wide;
  // Shared by sine and cosine, so the tighter cosine limit applies: 298156830 less half pi is
  // about 298156828.43. Floats are 32 apart at this size, which makes 298156800 the largest one
  // used.
  add_bit_sweep(wide, 1e-12f, float_at_most(kAngleLimit - kHalfPi), 2000);
  add_neighbours(wide, float_at_most(kAngleLimit - kHalfPi), 0.0f, 200);
  add_negatives(wide);
  a.insert(a.end(), wide.begin(), wide.end());
  return a;
}

Floats unit_interval_args() {
  Floats a;
  add_linear_sweep(a, -1.0, 1.0, 3000);
  Floats edges;
  // Steps only downward from 1, since the next float above it is outside the domain of both
  // arcsine and arccosine.
  add_neighbours(edges, 1.0f, 0.0f, 200);
  add_neighbours(edges, 0.5f, 0.0f, 50);  // where the reduction switches
  add_neighbours(edges, 0.5f, 1.0f, 50);
  add_bit_sweep(edges, 1e-30f, 0.5f, 500);
  add_negatives(edges);
  a.insert(a.end(), edges.begin(), edges.end());
  return a;
}

Floats atan_args() {
  Floats a{0.0f};
  Floats wide;
  add_bit_sweep(wide, 1e-30f, 1e30f, 3000);
  add_neighbours(wide, 1.0f, 0.0f, 50);
  add_neighbours(wide, 1.0f, 2.0f, 50);
  add_neighbours(wide, kTwoMinusSqrt3, 0.0f, 50);
  add_neighbours(wide, kTwoMinusSqrt3, 1.0f, 50);
  // The arctangent has no domain limit, so the sweep goes up to the largest finite float. Infinity
  // is left to the value and edge tables.
  add_neighbours(wide, FLT_MAX, 0.0f, 20);
  add_negatives(wide);
  a.insert(a.end(), wide.begin(), wide.end());
  add_linear_sweep(a, -4.0, 4.0, 1000);
  return a;
}

struct SweepCase {
  const char* name;
  Routine ours;
  Routine reference;
  // A function, so a row's arguments are built only when the test reaches it.
  Floats (*args)();
  // The largest distances measured with the routines as they stand, in single precision and
  // in double precision for arguments up to double_limit in magnitude.
  std::int64_t bound;
  std::int64_t double_bound;
  // Finite only for sine and cosine, whose arguments run far beyond 100.
  double double_limit;
};

// A single-precision bound of 0 demands the very same float as the C library for every argument.
// The double bounds leave room for one or two steps.
const SweepCase kSweeps[] = {
    {"sqrt", lisp::math_sqrt, c_sqrt, sqrt_args, 0, 2, kInf},
    {"log", lisp::math_log, c_log, log_args, 0, 1, kInf},
    {"log10", lisp::math_log10, c_log10, log_args, 0, 2, kInf},
    {"exp", lisp::math_exp, c_exp, exp_args, 0, 1, kInf},
    {"sin", lisp::math_sin, c_sin, angle_args, 0, 2, 100.0},
    {"cos", lisp::math_cos, c_cos, angle_args, 0, 2, 100.0},
    {"asin", lisp::math_asin, c_asin, unit_interval_args, 0, 2, kInf},
    {"acos", lisp::math_acos, c_acos, unit_interval_args, 0, 2, kInf},
    {"atan", lisp::math_atan, c_atan, atan_args, 0, 2, kInf},
};

TEST(ElementarySweep, AgreesWithTheCLibrary) {
  for (const SweepCase& c : kSweeps) {
    Floats args = c.args();
    // A sweep over few or no arguments would report distance zero and pass, so a shrunken argument
    // list stops the test here.
    ASSERT_GE(args.size(), 2000u) << c.name;
    Worst w = sweep(c.ours, c.reference, args, c.double_limit);
    // Printed before the checks, so the measured distances are visible on success too and can be
    // compared with the bounds. Nine significant digits identify a float uniquely.
    std::printf("%-6s %zu arguments: at most %lld ulp (at %.9g), %lld double ulp (at %.9g)\n",
                c.name, args.size(), static_cast<long long>(w.ulps), static_cast<double>(w.at),
                static_cast<long long>(w.double_ulps), static_cast<double>(w.double_at));
    EXPECT_LE(w.ulps, c.bound) << c.name << " at " << w.at;
    EXPECT_LE(w.double_ulps, c.double_bound) << c.name << " at " << w.double_at;
  }
}

// ---------------------------------------------------------------------------------------------
// Documented values, after rounding to single precision.

struct ValueCase {
  const char* name;
  Routine fn;
  // Kept in double, so a row can pass an argument that no float holds exactly.
  double in;
  float out;
};

const ValueCase kValues[] = {
    {"sqrt", lisp::math_sqrt, 0.0, 0.0f},
    {"sqrt", lisp::math_sqrt, 0.25, 0.5f},
    {"sqrt", lisp::math_sqrt, 2.0, 1.4142135f},
    {"sqrt", lisp::math_sqrt, 4.0, 2.0f},
    {"sqrt", lisp::math_sqrt, 8.0, 2.82842712f},  // odd exponent
    {"log", lisp::math_log, 1.0, 0.0f},
    {"log", lisp::math_log, 2.0, 0.69314718f},
    {"log", lisp::math_log, 10.0, 2.3025851f},
    {"log", lisp::math_log, 0.5, -0.69314718f},
    {"log10", lisp::math_log10, 100.0, 2.0f},
    {"log10", lisp::math_log10, 1000.0, 3.0f},
    {"exp", lisp::math_exp, 0.0, 1.0f},
    {"exp", lisp::math_exp, 1.0, 2.7182817f},
    {"exp", lisp::math_exp, -1.0, 0.36787945f},
    {"exp", lisp::math_exp, 10.0, 22026.465f},
    {"exp", lisp::math_exp, 1e-17, 1.0f},  // below the threshold: exactly 1
    {"sin", lisp::math_sin, 0.0, 0.0f},
    {"sin", lisp::math_sin, 1.0, 0.84147096f},
    {"sin", lisp::math_sin, -1.0, -0.84147096f},
    {"sin", lisp::math_sin, 10.0, -0.54402113f},
    {"sin", lisp::math_sin, 1e-9, 1e-9f},  // below the threshold: the argument itself
    {"cos", lisp::math_cos, 0.0, 1.0f},
    {"cos", lisp::math_cos, 1.0, 0.54030228f},
    {"cos", lisp::math_cos, 2.0, -0.41614684f},
    {"cos", lisp::math_cos, -2.0, -0.41614684f},
    {"asin", lisp::math_asin, 0.5, 0.52359879f},
    {"asin", lisp::math_asin, 1.0, 1.5707964f},
    {"asin", lisp::math_asin, -1.0, -1.5707964f},
    {"asin", lisp::math_asin, 0.0, 0.0f},
    {"acos", lisp::math_acos, 1.0, 0.0f},
    {"acos", lisp::math_acos, -1.0, 3.1415927f},
    {"acos", lisp::math_acos, 0.5, 1.0471976f},
    {"acos", lisp::math_acos, 0.0, 1.5707964f},
    {"atan", lisp::math_atan, 0.0, 0.0f},
    {"atan", lisp::math_atan, 1.0, 0.78539819f},
    {"atan", lisp::math_atan, -1.0, -0.78539819f},
    {"atan", lisp::math_atan, 0.5, 0.46364760f},
    {"atan", lisp::math_atan, 1000.0, 1.5697963f},
    {"atan", lisp::math_atan, kInf, 1.5707964f},
};

// Equality is exact, with no tolerance: a result one float away fails. A negative zero would still
// pass for 0.0f, as the two compare equal.
TEST(ElementaryValues, MatchTheDocumentedResults) {
  for (const ValueCase& c : kValues)
    EXPECT_EQ(static_cast<float>(c.fn(c.in)), c.out) << c.name << "(" << c.in << ")";
}

TEST(ElementaryValues, ExpReachesTheTopOfSinglePrecision) {
  // Just under the limit of 88.722839. The result is about 3.4028e38, a hair below FLT_MAX, so it
  // must survive the conversion without turning into infinity.
  float top = static_cast<float>(lisp::math_exp(88.72283));
  EXPECT_TRUE(std::isfinite(top));
  EXPECT_GT(top, 3.4e38f);
}

TEST(ElementaryValues, AtanOfNotANumberIsNotANumber) {
  // Needs a test of its own, because NaN equals nothing and a row in kValues could never match.
  EXPECT_TRUE(std::isnan(lisp::math_atan(kNaN)));
}

// ---------------------------------------------------------------------------------------------
// Domain failures: the built-in error naming the routine, then the transfer to the top level.

struct DomainCase {
  Routine fn;
  double in;
  const char* message;
};

// Many rows sit just past a limit whose last accepted value is in kDomainEdges. The cosine already
// fails at 298156828.5, because half pi more is about 298156830.07, beyond the limit of 298156830.
const DomainCase kDomainFailures[] = {
    {lisp::math_sqrt, -0.5, "--- error evaluating built in function [sqrt] ---\n"},
    {lisp::math_sqrt, -1e-38, "--- error evaluating built in function [sqrt] ---\n"},
    {lisp::math_sqrt, -kInf, "--- error evaluating built in function [sqrt] ---\n"},
    {lisp::math_sqrt, kNaN, "--- error evaluating built in function [sqrt] ---\n"},
    {lisp::math_log, 0.0, "--- error evaluating built in function [log] ---\n"},
    {lisp::math_log, -0.0, "--- error evaluating built in function [log] ---\n"},
    {lisp::math_log, -1.0, "--- error evaluating built in function [log] ---\n"},
    {lisp::math_log, kNaN, "--- error evaluating built in function [log] ---\n"},
    {lisp::math_log10, 0.0, "--- error evaluating built in function [log10] ---\n"},
    {lisp::math_log10, -100.0, "--- error evaluating built in function [log10] ---\n"},
    {lisp::math_exp, 88.73, "--- error evaluating built in function [exp] ---\n"},
    {lisp::math_exp, 88.72283900000001, "--- error evaluating built in function [exp] ---\n"},
    {lisp::math_exp, -87.34, "--- error evaluating built in function [exp] ---\n"},
    {lisp::math_exp, -87.336545, "--- error evaluating built in function [exp] ---\n"},
    {lisp::math_exp, kInf, "--- error evaluating built in function [exp] ---\n"},
    {lisp::math_exp, -kInf, "--- error evaluating built in function [exp] ---\n"},
    {lisp::math_exp, kNaN, "--- error evaluating built in function [exp] ---\n"},
    {lisp::math_sin, 298156830.5, "--- error evaluating built in function [sin] ---\n"},
    {lisp::math_sin, -298156832.0, "--- error evaluating built in function [sin] ---\n"},
    {lisp::math_sin, kInf, "--- error evaluating built in function [sin] ---\n"},
    {lisp::math_sin, kNaN, "--- error evaluating built in function [sin] ---\n"},
    {lisp::math_cos, 298156828.5, "--- error evaluating built in function [cos] ---\n"},
    {lisp::math_cos, -298156828.5, "--- error evaluating built in function [cos] ---\n"},
    {lisp::math_cos, kNaN, "--- error evaluating built in function [cos] ---\n"},
    {lisp::math_asin, 1.0000001, "--- error evaluating built in function [asin] ---\n"},
    {lisp::math_asin, -1.0000001, "--- error evaluating built in function [asin] ---\n"},
    {lisp::math_asin, 1.0000000000000002, "--- error evaluating built in function [asin] ---\n"},
    {lisp::math_asin, 1.5, "--- error evaluating built in function [asin] ---\n"},
    {lisp::math_asin, kNaN, "--- error evaluating built in function [asin] ---\n"},
    {lisp::math_acos, 1.0000001, "--- error evaluating built in function [acos] ---\n"},
    {lisp::math_acos, -1.0000001, "--- error evaluating built in function [acos] ---\n"},
    {lisp::math_acos, -1.0000000000000002, "--- error evaluating built in function [acos] ---\n"},
    {lisp::math_acos, -kInf, "--- error evaluating built in function [acos] ---\n"},
    {lisp::math_acos, kNaN, "--- error evaluating built in function [acos] ---\n"},
};

using ElementaryDomain = World;

TEST_F(ElementaryDomain, FailuresNameTheRoutine) {
  for (const DomainCase& c : kDomainFailures) {
    // Each capture is closed by GetCapturedStdout before the next row opens one. The checks
    // between them are EXPECT, not ASSERT, so a failing row cannot leave the capture open.
    testing::internal::CaptureStdout();
    EXPECT_THROW(c.fn(c.in), lisp::TopLevelTransfer) << c.message << c.in;
    // The whole output must equal the message, so the text has to be written before the exception
    // leaves the routine, and nothing may follow it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.in;
  }
}

// The last arguments inside each domain are accepted without a word.
struct EdgeCase {
  const char* name;
  Routine fn;
  double in;
};

// Negative zero is accepted by the square root although -1e-38 is refused. The logarithms accept
// 1e-300, which would be zero as a float, so their check must be made on the double.
const EdgeCase kDomainEdges[] = {
    {"sqrt", lisp::math_sqrt, 0.0},
    {"sqrt", lisp::math_sqrt, -0.0},
    {"log", lisp::math_log, 1e-300},
    {"log10", lisp::math_log10, 1e-300},
    {"exp", lisp::math_exp, 88.722839},
    {"exp", lisp::math_exp, -87.33654499999999},
    {"sin", lisp::math_sin, 298156830.0},
    {"sin", lisp::math_sin, -298156830.0},
    {"cos", lisp::math_cos, 298156828.0},
    {"cos", lisp::math_cos, -298156828.0},
    {"asin", lisp::math_asin, 1.0},
    {"asin", lisp::math_asin, -1.0},
    {"acos", lisp::math_acos, 1.0},
    {"acos", lisp::math_acos, -1.0},
    {"atan", lisp::math_atan, -kInf},
};

TEST_F(ElementaryDomain, LimitsAreInside) {
  for (const EdgeCase& c : kDomainEdges) {
    testing::internal::CaptureStdout();
    // Gives the last check a defined value if the call throws; the throw itself is reported by
    // EXPECT_NO_THROW.
    double result = 0.0;
    EXPECT_NO_THROW(result = c.fn(c.in)) << c.name << "(" << c.in << ")";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name << "(" << c.in << ")";
    // Holds even at the extremes: the logarithm of 1e-300 is about -690.8, and the arctangent of
    // minus infinity is minus half pi.
    EXPECT_TRUE(std::isfinite(result)) << c.name << "(" << c.in << ")";
  }
}

}  // namespace
