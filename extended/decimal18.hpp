// SPDX-License-Identifier: MIT
#pragma once

// The 18 significant decimal digits of a double-extended value: the form
// from which every decimal text of a value is written.

#include <cstdint>
#include <optional>

#include "extended/extended.hpp"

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

// A positive value as an 18-digit integer and the place of its decimal
// point: the value is about digits x 10^(pointPlace - 18), that is
// 0.d1d2...d18 x 10^pointPlace with d1 not zero.
struct Decimal18 {
  std::uint64_t digits;  // from 10^17 to below 10^18
  int pointPlace;

  bool operator==(const Decimal18&) const = default;
};

// A finite nonzero value: the only kind that has significant digits. The
// sign is not part of it. Made only from such a value, so that every value
// of the type meets SignificantDecimal18's need.
class FiniteNonzero {
 public:
  // A normal value, a subnormal or a pseudo-denormal (ClassOf); nothing for
  // a zero, an infinity or a NaN, the encodings that ClassOf calls NaNs
  // included.
  static constexpr std::optional<FiniteNonzero> Of(ExtendedBits bits) noexcept {
    switch (ClassOf(bits)) {
      case ExtendedClass::Subnormal:
      case ExtendedClass::PseudoDenormal:
      case ExtendedClass::Normal:
        return FiniteNonzero(bits);
      case ExtendedClass::Zero:
      case ExtendedClass::Infinity:
      case ExtendedClass::NaN:
        break;
    }
    return std::nullopt;
  }
  constexpr ExtendedBits bits() const noexcept { return bits_; }

 private:
  constexpr explicit FiniteNonzero(ExtendedBits bits) noexcept : bits_(bits) {}
  ExtendedBits bits_;
};

// The magnitude's 18 significant digits, correctly rounded to nearest with
// ties to even, from its significand and exponent by integer arithmetic
// alone (no floating point, the same on either back end).
//   - Magnitudes from 10^-10 to below 2^127 (every double there, and the
//     formulas' results) take 128-bit integer arithmetic: no allocation, and
//     nothing can fail.
//   - The rest take 128-bit bounds from a table of powers of five and, for a
//     value too near a rounding boundary for them, an exact comparison of
//     integers of fixed size on the stack.
// Nothing allocates or throws. The point place is guessed from the binary
// exponent, at most two places off, and each trial says which way the true
// one lies, so that four trials always find it; were they ever not to (a
// fault of this code, which the test of every binary exponent rules out),
// the program ends through std::terminate rather than return wrong digits.
Decimal18 SignificantDecimal18(FiniteNonzero magnitude) noexcept;

// Which way SignificantDecimal18 took, counted per thread in a build with
// ORIFICE_COUNT_DIGIT_PATHS (the tests' check of each way's range); absent
// otherwise.
#if defined(ORIFICE_COUNT_DIGIT_PATHS)
struct DigitPathCounts {
  unsigned long integers128 = 0;
  unsigned long bigIntegers = 0;  // the powers of five's way
};
DigitPathCounts& DigitPathCountsOfThisThread() noexcept;
#endif

}  // namespace orifice
