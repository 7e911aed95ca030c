// The elementary-function routines under the mathematical built-ins: double in, double out,
// each checking its own domain and failing with the built-in error named after the function.
#pragma once

namespace lisp {

double math_sqrt(double x);   // x >= 0
double math_log(double x);    // x > 0
double math_log10(double x);  // x > 0
double math_exp(double x);    // -87.33654499999999 <= x <= 88.722839
double math_sin(double x);    // |x| <= 298156830
double math_cos(double x);    // |x| + pi/2 <= 298156830
double math_asin(double x);   // |x| <= 1
double math_acos(double x);   // |x| <= 1
double math_atan(double x);   // every x

}  // namespace lisp
