// SPDX-License-Identifier: MIT
#include "extended/decimal18.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "test_support/long_double.hpp"

namespace orifice {
namespace {

// The oracle: std::to_chars, correctly rounded for every value.
std::string LibraryDigits(long double magnitude) {
  char buffer[48];
  const auto converted =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
  return std::string(buffer, converted.ptr);
}

// The digits of a positive finite value in the library's scientific form,
// "d.ddddddddddddddddde+XX".
std::string SignificantDigits18(long double magnitude) {
  const Decimal18 d =
      SignificantDecimal18(FiniteNonzero::Of(BitsOf(testing::FromLongDouble(magnitude))).value());
  const std::string digits = std::to_string(d.digits);
  const int exponent = d.pointPlace - 1;
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return digits.substr(0, 1) + "." + digits.substr(1) + e;
}

void ExpectAsLibrary(long double magnitude) {
  ASSERT_EQ(SignificantDigits18(magnitude), LibraryDigits(magnitude)) << static_cast<double>(magnitude);
}

// Only a finite nonzero value has significant digits: zero, the infinities
// and the NaNs are refused when the argument is made.
TEST(SignificantDecimal18, OnlyFiniteNonzeroValues) {
  EXPECT_FALSE(FiniteNonzero::Of(ExtendedBits{0, 0}).has_value());
  EXPECT_FALSE(FiniteNonzero::Of(ExtendedBits{0, 0x8000}).has_value());           // -0
  EXPECT_FALSE(FiniteNonzero::Of(ExtendedBits{1ULL << 63, 0x7fff}).has_value());  // infinity
  EXPECT_FALSE(FiniteNonzero::Of(ExtendedBits{3ULL << 62, 0xffff}).has_value());  // a NaN
  EXPECT_FALSE(FiniteNonzero::Of(ExtendedBits{1, 0x7fff}).has_value());           // a signalling NaN
  ASSERT_TRUE(FiniteNonzero::Of(ExtendedBits{1, 0}).has_value());                 // the smallest subnormal
  EXPECT_EQ(SignificantDecimal18(*FiniteNonzero::Of(ExtendedBits{1, 0x8000})),    // the sign is ignored
            SignificantDecimal18(*FiniteNonzero::Of(ExtendedBits{1, 0})));
}

TEST(SignificantDigits18, Examples) {
  EXPECT_EQ(SignificantDigits18(18.198173837975265L), "1.81981738379752650e+01");
  EXPECT_EQ(SignificantDigits18(0.5L), "5.00000000000000000e-01");
  EXPECT_EQ(SignificantDigits18(1e18L), "1.00000000000000000e+18");
  // Ties at the 18th digit go to the even digit.
  EXPECT_EQ(SignificantDigits18(100000000000000000.5L), "1.00000000000000000e+17");
  EXPECT_EQ(SignificantDigits18(100000000000000001.5L), "1.00000000000000002e+17");
  EXPECT_EQ(SignificantDigits18(1000000000000000005.0L), "1.00000000000000000e+18");
  EXPECT_EQ(SignificantDigits18(1000000000000000015.0L), "1.00000000000000002e+18");
  // A carry into a 19th digit moves the point.
  EXPECT_EQ(SignificantDigits18(999999999999999999.5L), "1.00000000000000000e+18");
}

// Every path against the oracle: random significands over the whole range of
// the integer path and beyond its edges, exact ties, decimal-looking values
// and the neighbours of the powers of ten.
TEST(SignificantDigits18, AgreesWithTheLibrary) {
  if (std::numeric_limits<long double>::digits != 64) {
    // The library's long double (binary128 on arm64) is not the format the
    // digits are taken from; the back ends are compared on x86-64 instead.
    GTEST_SKIP() << "the C library's long double is not the double-extended format here";
  }
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t significand = random() | (1ULL << 63);
    const int exponent = static_cast<int>(random() % 90) - 80;  // about 2^-17 to 2^73
    ExpectAsLibrary(std::ldexp(static_cast<long double>(significand), exponent));
  }
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t n = 100000000000000000ULL + random() % 800000000000000000ULL;
    ExpectAsLibrary(static_cast<long double>(n) + 0.5L);                            // tie at the 18th digit
    ExpectAsLibrary(static_cast<long double>(n % 900000000000000000ULL) * 10 + 5);  // 19 digits ending in 5
    ExpectAsLibrary(
        static_cast<long double>(static_cast<double>(n % 100000000) / 1e4));  // results as doubles
    ExpectAsLibrary(static_cast<long double>(n % 10000000) / 100);
  }
  // The whole range: subnormals, the big-integer path, 2^63 to 2^127.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t significand = random() | (1ULL << 63);
    const int exponent = static_cast<int>(random() % 32828) - 16445 - 63;  // to 2^16384
    ExpectAsLibrary(std::ldexp(static_cast<long double>(significand), exponent));
    ExpectAsLibrary(std::ldexp(static_cast<long double>(significand), static_cast<int>(random() % 140)));
  }
  ExpectAsLibrary(std::numeric_limits<long double>::denorm_min());
  ExpectAsLibrary(std::numeric_limits<long double>::max());
  for (int p = -4; p <= 20; ++p) {
    const long double power = std::pow(10.0L, p);
    long double below = power, above = power;
    for (int step = 0; step < 50; ++step) {
      ExpectAsLibrary(below);
      ExpectAsLibrary(above);
      below = std::nextafter(below, 0.0L);
      above = std::nextafter(above, 1e30L);
    }
  }
}

// Both ends of every binade of the format, the subnormal ones included: for
// a binary exponent these are where the true point place lies furthest from
// the guessed one, so that the search's bounded trials are seen to find it
// for every value. Against the library where it has the format.
TEST(SignificantDigits18, BothEndsOfEveryBinade) {
  const bool againstTheLibrary = std::numeric_limits<long double>::digits == 64;
  std::vector<ExtendedBits> ends;
  for (int shift = 0; shift < 63; ++shift) {
    ends.push_back({1ULL << shift, 0});
    ends.push_back({(2ULL << shift) - 1, 0});
  }
  for (std::uint16_t exponent = 1; exponent <= 0x7ffe; ++exponent) {
    ends.push_back({1ULL << 63, exponent});
    ends.push_back({~0ULL, exponent});
  }
  for (const ExtendedBits bits : ends) {
    const Decimal18 d = SignificantDecimal18(FiniteNonzero::Of(bits).value());
    ASSERT_TRUE(d.digits >= kPowersOfTen[17] && d.digits < kPowersOfTen[18]) << bits.signExponent;
    if (againstTheLibrary) ExpectAsLibrary(testing::ToLongDouble(FromBits(bits)));
  }
}

}  // namespace
}  // namespace orifice
