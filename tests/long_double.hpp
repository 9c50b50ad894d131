// SPDX-License-Identifier: MIT
#pragma once

// Exact conversions between Extended and the C++ `long double`, for tests that
// use the C library as an oracle. Exact where long double is the x87 format
// or IEEE quad (both hold every double-extended value).

#include <cmath>

#include "extended/extended.hpp"

namespace orifice::testing {

inline long double ToLongDouble(Extended x) {
  const ExtendedBits bits = BitsOf(x);
  const int biased = bits.biasedExponent();
  const bool negative = bits.negative();
  if (biased == 0x7fff) {
    if ((bits.significand << 1) == 0) {
      return negative ? -HUGE_VALL : HUGE_VALL;
    }
    return negative ? -NAN : NAN;
  }
  const long double magnitude =
      std::ldexp(static_cast<long double>(bits.significand), (biased == 0 ? 1 : biased) - 16383 - 63);
  return negative ? -magnitude : magnitude;
}

}  // namespace orifice::testing
