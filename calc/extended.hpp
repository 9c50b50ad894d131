// SPDX-License-Identifier: MIT
#pragma once

#include <limits>

namespace orifice {

// The double-extended format in which every step of the formulas runs and in
// which numbers are read: a 64-bit significand with an explicit leading bit
// and a 15-bit exponent. On x86-64 with GCC or Clang this is the x87 `long
// double`; another back end would replace this one alias.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::is_iec559, "Extended must be an IEEE 754 format");
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must have a 64-bit significand (x87 double-extended)");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384 &&
                  std::numeric_limits<Extended>::min_exponent == -16381,
              "Extended must have a 15-bit exponent");
static_assert(std::numeric_limits<double>::digits == 53, "double must be IEEE 754 binary64");

}  // namespace orifice
