// SPDX-License-Identifier: MIT
#pragma once

// Exact conversions between Extended and the C++ `long double`, for tests that
// use the C library as an oracle. Exact where long double is the x87 format
// or IEEE quad (both hold every double-extended value).

#include <cmath>
#include <cstdint>
#include <limits>

#include "extended/extended.hpp"
#include "extended/x87_bits.hpp"

namespace orifice::testing {

inline long double ToLongDouble(Extended x) {
  const ExtendedBits bits = BitsOf(x);
  const int biased = bits.biasedExponent();
  const bool negative = bits.negative();
  switch (ClassOf(bits)) {
    case ExtendedClass::Infinity:
      return negative ? -HUGE_VALL : HUGE_VALL;
    case ExtendedClass::NaN:
      return negative ? -NAN : NAN;
    default:  // zeros and the finite values: their bits' value
      break;
  }
  const long double magnitude =
      std::ldexp(static_cast<long double>(bits.significand), (biased == 0 ? 1 : biased) - 16383 - 63);
  return negative ? -magnitude : magnitude;
}

// The double-extended value of a long double (a literal such as 18.2L):
// exact where long double is the x87 format, rounded once to nearest where it
// is IEEE quad, and exact from a double where it is no wider.
inline Extended FromLongDouble(long double x) {
#if !defined(ORIFICE_EXTENDED_SOFT)
  return x;
#elif defined(ORIFICE_LONG_DOUBLE_IS_X87)
  return FromBits(X87Bits(x));
#else
  if constexpr (std::numeric_limits<long double>::digits <= 53) {
    return Extended(static_cast<double>(x));
  } else {
    if (std::isnan(x)) return Extended(static_cast<double>(x));
    const bool negative = std::signbit(x);
    if (std::isinf(x))
      return FromBits({1ULL << 63, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | 0x7fff)});
    // The top 128 bits of the significand, rounded once.
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
    const long double scaled = std::ldexp(fraction, 64);
    const auto high = static_cast<std::uint64_t>(scaled);
    const auto low = static_cast<std::uint64_t>(std::ldexp(scaled - static_cast<long double>(high), 64));
    const Uint128 m = (static_cast<Uint128>(high) << 64) | low;
    return FromBits(soft::Round(negative, exponent - 128, m));
  }
#endif
}

}  // namespace orifice::testing
