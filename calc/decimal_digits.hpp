// SPDX-License-Identifier: MIT
#pragma once

// The significant decimal digits of a double-extended value, the first step
// of writing a result.

#include <array>
#include <cstdint>

#include "calc/extended.hpp"

namespace orifice {

// 10^0 to 10^19, every power of ten that 64 bits hold.
inline constexpr std::uint64_t kPowersOfTen[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// A positive value's 18 significant digits and the place of its decimal
// point: the value is about 0.d1d2...d18 x 10^pointPlace (d1 is not zero).
struct Digits18 {
  std::array<char, 18> digits;  // '0' to '9'
  int pointPlace;

  bool operator==(const Digits18&) const = default;
};

// The same as an 18-digit integer: the value is about digits x 10^(pointPlace - 18).
struct Decimal18 {
  std::uint64_t digits;  // from 10^17 to below 10^18
  int pointPlace;
};

// The 18 significant digits of a positive finite value, correctly rounded
// with ties to even, from the value's significand and exponent by integer
// arithmetic alone. Magnitudes from about 1E-9 to below 2^127 take 128-bit
// products, shifts and divisions and do not allocate; the rest big integers
// (Boost cpp_int), which allocate and can throw only std::bad_alloc.
Digits18 SignificantDigits18(Extended magnitude);
Decimal18 SignificantDecimal18(Extended magnitude);
// The same from the bits of a finite nonzero value; the sign bit is ignored.
Decimal18 SignificantDecimal18(ExtendedBits bits);

}  // namespace orifice
