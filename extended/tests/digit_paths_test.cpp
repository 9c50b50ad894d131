// SPDX-License-Identifier: MIT
// Which way SignificantDecimal18 takes, at the edges of its 128-bit range
// (values from 10^-10 to below 2^127) and inside it: counted, not timed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "extended/decimal18.hpp"
#include "extended/decimal_reading.hpp"

namespace orifice {
namespace {

enum class Way { Integers128, BigIntegers };

Way WayTaken(Extended value) {
  DigitPathCounts& counts = DigitPathCountsOfThisThread();
  counts = {};
  SignificantDecimal18(FiniteNonzero::Of(BitsOf(value)).value());
  EXPECT_EQ(counts.integers128 + counts.bigIntegers, 1u);
  return counts.bigIntegers == 1 ? Way::BigIntegers : Way::Integers128;
}

// The neighbours of a positive normal value, by its bits.
Extended Next(Extended x) {
  ExtendedBits b = BitsOf(x);
  if (++b.significand == 0) {
    b.significand = 1ULL << 63;
    ++b.signExponent;
  }
  return FromBits(b);
}
Extended Previous(Extended x) {
  ExtendedBits b = BitsOf(x);
  if (b.significand == 1ULL << 63) {
    b.significand = ~0ULL;
    --b.signExponent;
  } else {
    --b.significand;
  }
  return FromBits(b);
}

Extended PowerOfTwo(int exponent) {
  return FromBits(ExtendedBits{1ULL << 63, static_cast<std::uint16_t>(16383 + exponent)});
}

TEST(DigitPaths, EdgesOfThe128BitRange) {
  // The value nearest 10^-10 lies within half a unit of it: the one below is
  // below 10^-10, the one above above it.
  const Extended nearTenToMinus10 = ExtendedFromDecimal(false, DecimalDigits::Of("1", "").value(), -10);
  struct EdgeCase {
    const char* what;
    Extended value;
    Way way;
  };
  const EdgeCase cases[] = {
      {"just below 10^-10", Previous(nearTenToMinus10), Way::BigIntegers},
      {"just above 10^-10", Next(nearTenToMinus10), Way::Integers128},
      {"the largest value below 2^127", Previous(PowerOfTwo(127)), Way::Integers128},
      {"2^127", PowerOfTwo(127), Way::BigIntegers},
      // Once taken by big integers although inside the range.
      {"2^59", PowerOfTwo(59), Way::Integers128},
      {"just below 10^18", Previous(ExtendedFromDecimal(false, DecimalDigits::Of("1", "").value(), 18)),
       Way::Integers128},
      {"10^18", ExtendedFromDecimal(false, DecimalDigits::Of("1", "").value(), 18), Way::Integers128},
      {"the largest value below 2^61", Previous(PowerOfTwo(61)), Way::Integers128},
      {"2^126", PowerOfTwo(126), Way::Integers128},
      {"the smallest subnormal", FromBits(ExtendedBits{1, 0}), Way::BigIntegers},
      {"the largest value", FromBits(ExtendedBits{~0ULL, 0x7ffe}), Way::BigIntegers},
      {"a bore, 18.20 mm", Extended(18.198173837975265), Way::Integers128},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WayTaken(c.value), c.way);
  }
}

// No double from 10^-10 to below 2^127 takes big integers: random doubles over
// every binary exponent of the range, and the doubles around each power of ten.
TEST(DigitPaths, DoublesInsideTheRangeTake128Bits) {
  std::mt19937_64 random(20261216);
  for (int exponent = -33; exponent < 127; ++exponent) {
    for (int i = 0; i < 200; ++i) {
      const double value = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, exponent);
      if (value < 1e-10) continue;  // below 10^-10 in the lowest binade
      SCOPED_TRACE(value);
      EXPECT_EQ(WayTaken(Extended(value)), Way::Integers128);
    }
  }
  for (int p = -9; p <= 38; ++p) {
    const double power = std::pow(10.0, p);
    for (const double value : {std::nextafter(power, 0.0), power, std::nextafter(power, 1e300)}) {
      if (value < 1e-10 || value >= 0x1p127) continue;
      SCOPED_TRACE(value);
      EXPECT_EQ(WayTaken(Extended(value)), Way::Integers128);
    }
  }
}

}  // namespace
}  // namespace orifice
