// Square root, logarithms, exponential and the circular functions, computed by argument
// reduction with a constant split into an exact and a small part, a short rational or
// polynomial approximation on the reduced interval, and reconstruction.
#include "math/elementary.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "eval/errors.h"

namespace lisp {

namespace {

// ln 2 = kLn2High + kLn2Low, the first part exact in few bits so that N * kLn2High is exact.
constexpr double kLn2Low = -0.00021219444005469057;
constexpr double kLn2HighNum = 355.0;
constexpr double kLn2HighDen = 512.0;

constexpr double kSqrtHalf = 0.7071067811865475;
constexpr double kHalfPi = 1.5707963267948966;

// Below this magnitude the circular and inverse functions return their argument.
constexpr double kTinyAngle = 1.0536712e-08;

constexpr double asin_offsets[2] = {0.0, 0.7853981633974483};
constexpr double acos_offsets[2] = {1.5707963267948966, 0.7853981633974483};
constexpr double atan_offsets[4] = {0.0, 0.5235987755982989, 1.5707963267948966,
                                    1.0471975511965979};

// A positive finite x as f * 2^e with 0.5 <= f < 1.
double split(double x, int& e) { return std::frexp(x, &e); }

double scale(double x, int e) { return std::ldexp(x, e); }

// The sine of the reduced argument: y is |x| (or |x| + pi/2 for the cosine), sgn the sign of
// the result before the quadrant's own sign.
double sin_core(double x, double y, double sgn, bool cosine) {
  constexpr double kYMax = 298156830.0;
  constexpr double kInvPi = 0.31830988618379064;
  constexpr double kPiHigh = 3.1416015625;
  constexpr double kPiLow = -8.908910206761536e-06;
  constexpr double s1 = -0.16666666666666663;
  constexpr double s2 = 0.008333333333333165;
  constexpr double s3 = -0.0001984126984120184;
  constexpr double s4 = 2.755731921015275e-06;
  constexpr double s5 = -2.5052106798274583e-08;
  constexpr double s6 = 1.6058936490371587e-10;
  constexpr double s7 = -7.642917806891046e-13;
  constexpr double s8 = 2.7204790957888843e-15;

  if (!(y <= kYMax)) builtin_error(cosine ? "cos" : "sin");
  double xn = y * kInvPi;
  std::int32_t n = static_cast<std::int32_t>(xn);
  if (xn - n > 0.5) ++n;
  if (n % 2 != 0) sgn = -sgn;
  xn = n;
  if (cosine) xn -= 0.5;
  double f = (std::fabs(x) - xn * kPiHigh) - xn * kPiLow;
  if (std::fabs(f) < kTinyAngle) return sgn * f;
  double g = f * f;
  double p = (((((((s8 * g + s7) * g + s6) * g + s5) * g + s4) * g + s3) * g + s2) * g + s1) * g;
  return sgn * (f + f * p);
}

struct AsinCore {
  double r;
  int index;  // into the offset tables
};

// The arcsine of |x|, reduced for |x| > 0.5 to -2 asin(sqrt((1 - |x|) / 2)).
AsinCore asin_core(double x, bool cosine) {
  constexpr double p1 = -27.368494524164255;
  constexpr double p2 = 57.20822787789173;
  constexpr double p3 = -39.68886299750488;
  constexpr double p4 = 10.152522233806463;
  constexpr double p5 = -0.6967457344735064;
  constexpr double q0 = -164.2109671449856;
  constexpr double q1 = 417.1443024826041;
  constexpr double q2 = -381.86303361750146;
  constexpr double q3 = 150.95270841030603;
  constexpr double q4 = -23.823859153670238;

  double y = std::fabs(x);
  if (!(y <= 1.0)) builtin_error(cosine ? "acos" : "asin");
  double g;
  int index;
  if (y > 0.5) {
    index = cosine ? 0 : 1;
    g = (1.0 - y) * 0.5;
    y = -2.0 * math_sqrt(g);
  } else {
    index = cosine ? 1 : 0;
    if (y < kTinyAngle) return {y, index};
    g = y * y;
  }
  double gp = ((((p5 * g + p4) * g + p3) * g + p2) * g + p1) * g;
  double q = ((((g + q4) * g + q3) * g + q2) * g + q1) * g + q0;
  return {y + y * (gp / q), index};
}

}  // namespace

double math_sqrt(double x) {
  if (x == 0.0) return 0.0;
  if (!(x > 0.0)) builtin_error("sqrt");
  if (x > DBL_MAX) return x;  // an infinity has no fraction and exponent to split
  int e;
  double f = split(x, e);
  double y = 0.5901599999999999 * f + 0.41730999999999996;
  // Three Heron steps with their halvings folded together.
  y = y + f / y;
  y = scale(y, -2) + f / y;
  y = scale(y + f / y, -1);
  if (e % 2 != 0) {
    y = y * kSqrtHalf;
    e = e + 1;
  }
  return scale(y, e / 2);
}

double math_log(double x) {
  constexpr double a0 = -64.12494342374558;
  constexpr double a1 = 16.383943563021532;
  constexpr double a2 = -0.7895611288749125;
  constexpr double b0 = -769.4993210849487;
  constexpr double b1 = 312.0322209192453;
  constexpr double b2 = -35.66797773903464;

  if (!(x > 0.0)) builtin_error("log");
  if (x > DBL_MAX) return x;
  int n;
  double f = split(x, n);
  double znum;
  double zden;
  if (f > kSqrtHalf) {
    znum = (f - 0.5) - 0.5;
    zden = f * 0.5 + 0.5;
  } else {
    n = n - 1;
    znum = f - 0.5;
    zden = znum * 0.5 + 0.5;
  }
  double z = znum / zden;
  double w = z * z;
  double a = (a2 * w + a1) * w + a0;
  double b = ((w + b2) * w + b1) * w + b0;
  double r = z + z * (w * a / b);
  double xn = n;
  return (xn * kLn2Low + r) + (xn * kLn2HighNum) / kLn2HighDen;
}

double math_log10(double x) {
  if (!(x > 0.0)) builtin_error("log10");
  return math_log(x) * 0.4342944819032518;
}

double math_exp(double x) {
  constexpr double kBigX = 88.722839;
  constexpr double kSmallX = -87.33654499999999;
  constexpr double kEps = 5.551115e-17;
  constexpr double kInvLn2 = 1.4426950408889634;
  constexpr double p0 = 0.25;
  constexpr double p1 = 0.007575318015942277;
  constexpr double p2 = 3.1555192765684645e-05;
  constexpr double q0 = 0.5;
  constexpr double q1 = 0.05681730269855122;
  constexpr double q2 = 0.000631218943743985;
  constexpr double q3 = 7.510402839987004e-07;

  if (!(x >= kSmallX && x <= kBigX)) builtin_error("exp");
  if (std::fabs(x) < kEps) return 1.0;
  double t = x * kInvLn2;
  // The nearest integer to t, halves going toward zero.
  int n = static_cast<int>(t);
  if (t >= 0.0 && t - n > 0.5) ++n;
  if (t < 0.0 && n - t > 0.5) --n;
  double xn = n;
  double g = (x - (xn * kLn2HighNum) / kLn2HighDen) - xn * kLn2Low;
  double z = g * g;
  double gp = ((p2 * z + p1) * z + p0) * g;
  double q = ((q3 * z + q2) * z + q1) * z + q0;
  double r = 0.5 + gp / (q - gp);
  return scale(r, n + 1);
}

double math_sin(double x) {
  if (x < 0.0) return sin_core(x, -x, -1.0, false);
  return sin_core(x, x, 1.0, false);
}

double math_cos(double x) { return sin_core(x, std::fabs(x) + kHalfPi, 1.0, true); }

double math_asin(double x) {
  AsinCore c = asin_core(x, false);
  double result = (asin_offsets[c.index] + asin_offsets[c.index]) + c.r;
  return x < 0.0 ? -result : result;
}

double math_acos(double x) {
  AsinCore c = asin_core(x, true);
  if (x < 0.0) return (acos_offsets[c.index] + acos_offsets[c.index]) + c.r;
  return (asin_offsets[c.index] - c.r) + asin_offsets[c.index];
}

double math_atan(double x) {
  constexpr double kSqrt3 = 1.7320508075688772;
  constexpr double p0 = -13.688768894191925;
  constexpr double p1 = -20.50585519586165;
  constexpr double p2 = -8.494624035132068;
  constexpr double p3 = -0.8375829936815006;
  constexpr double q0 = 41.06630668257578;
  constexpr double q1 = 86.15734959713023;
  constexpr double q2 = 59.57843614259734;
  constexpr double q3 = 15.024001160028575;

  double f = std::fabs(x);
  int n = 0;
  if (f > 1.0) {
    f = 1.0 / f;
    n = 2;
  }
  // Reduce to |f| <= 2 - sqrt 3 with atan f = pi/6 + atan((sqrt3 f - 1) / (sqrt3 + f)).
  if (f > 2.0 - kSqrt3) {
    n = n + 1;
    f = ((((kSqrt3 - 1.0) * f - 0.5) - 0.5) + f) / (kSqrt3 + f);
  }
  double r;
  if (std::fabs(f) < kTinyAngle) {
    r = f;
  } else {
    double g = f * f;
    double gp = (((p3 * g + p2) * g + p1) * g + p0) * g;
    double q = (((g + q3) * g + q2) * g + q1) * g + q0;
    r = f + f * (gp / q);
  }
  if (n > 1) r = -r;
  r = atan_offsets[n] + r;
  return x < 0.0 ? -r : r;
}

}  // namespace lisp
