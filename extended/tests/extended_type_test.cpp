// SPDX-License-Identifier: MIT
// The number type's limits: the same bits on either back end, those of the
// x87 unit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "extended/decimal18.hpp"
#include "extended/extended.hpp"

namespace orifice {
namespace {

struct LimitCase {
  const char* what;
  Extended value;
  ExtendedBits bits;
};

TEST(ExtendedLimits, BitsAsTheX87UnitGivesThem) {
  using Limits = std::numeric_limits<Extended>;
  const LimitCase cases[] = {
      {"min", Limits::min(), {1ULL << 63, 0x0001}},
      {"max", Limits::max(), {~0ULL, 0x7ffe}},
      {"lowest", Limits::lowest(), {~0ULL, 0xfffe}},
      {"epsilon", Limits::epsilon(), {1ULL << 63, 16383 - 63}},
      {"round_error", Limits::round_error(), {1ULL << 63, 16382}},
      {"infinity", Limits::infinity(), {1ULL << 63, 0x7fff}},
      {"quiet_NaN", Limits::quiet_NaN(), {3ULL << 62, 0x7fff}},
      {"signaling_NaN", Limits::signaling_NaN(), {5ULL << 61, 0x7fff}},
      {"denorm_min", Limits::denorm_min(), {1, 0x0000}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BitsOf(c.value), c.bits);
  }
  EXPECT_EQ(Limits::digits, 64);
  EXPECT_EQ(Limits::max_exponent, 16384);
  EXPECT_EQ(Limits::min_exponent, -16381);
  EXPECT_TRUE(Limits::has_signaling_NaN);
}

struct ToDoubleCase {
  const char* what;
  ExtendedBits value;
  std::uint64_t doubleBits;
};

// The boundaries where the rounding to double decides: ties (to even), just
// past a tie, the overflow threshold, the subnormal range, and the specials.
TEST(ExtendedToDouble, RoundsToNearestTiesToEven) {
  constexpr std::uint16_t kOne = 16383;
  constexpr std::uint64_t kHalfUlpOfOne = 1ULL << 10;  // 2^-53 beside a leading 2^0
  const ToDoubleCase cases[] = {
      {"1", {1ULL << 63, kOne}, 0x3ff0000000000000},
      {"1 + half an ulp: a tie, to even", {1ULL << 63 | kHalfUlpOfOne, kOne}, 0x3ff0000000000000},
      {"1 + half an ulp + 2^-63: up", {1ULL << 63 | kHalfUlpOfOne | 1, kOne}, 0x3ff0000000000001},
      {"1 + three halves of an ulp: a tie, to even",
       {1ULL << 63 | 3 * kHalfUlpOfOne, kOne},
       0x3ff0000000000002},
      {"-1 - half an ulp: a tie, to even", {1ULL << 63 | kHalfUlpOfOne, 0x8000 | kOne}, 0xbff0000000000000},
      {"the largest double", {~0ULL << 11, kOne + 1023}, 0x7fefffffffffffff},
      {"just below the overflow threshold",
       {(~0ULL << 11) | (kHalfUlpOfOne - 1), kOne + 1023},
       0x7fefffffffffffff},
      {"the overflow threshold: a tie, to infinity",
       {(~0ULL << 11) | kHalfUlpOfOne, kOne + 1023},
       0x7ff0000000000000},
      {"2^1024", {1ULL << 63, kOne + 1024}, 0x7ff0000000000000},
      {"the largest extended, negative", {~0ULL, 0xfffe}, 0xfff0000000000000},
      {"2^-1022, the least normal double", {1ULL << 63, kOne - 1022}, 0x0010000000000000},
      {"2^-1074, the least subnormal", {1ULL << 63, kOne - 1074}, 0x0000000000000001},
      {"3 x 2^-1075: a tie, to even", {3ULL << 62, kOne - 1074}, 0x0000000000000002},
      {"2^-1075: a tie, to zero", {1ULL << 63, kOne - 1075}, 0x0000000000000000},
      {"2^-1075 + a little: up", {1ULL << 63 | 1, kOne - 1075}, 0x0000000000000001},
      {"-2^-1075: a tie, to minus zero", {1ULL << 63, 0x8000 | (kOne - 1075)}, 0x8000000000000000},
      {"the least extended subnormal", {1, 0}, 0x0000000000000000},
      {"minus zero", {0, 0x8000}, 0x8000000000000000},
      {"minus infinity", {1ULL << 63, 0xffff}, 0xfff0000000000000},
  };
  for (const ToDoubleCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ToDouble(FromBits(c.value))), c.doubleBits);
  }
  EXPECT_TRUE(std::isnan(ToDouble(std::numeric_limits<Extended>::quiet_NaN())));
}

struct ClassCase {
  const char* what;
  ExtendedBits bits;
  ExtendedClass kind;
  bool unsupported = false;  // an encoding that the x87 unit refuses as an operand
};

constexpr std::uint64_t kLead = 1ULL << 63;
constexpr std::uint64_t kQuiet = 1ULL << 62;

// Every kind of encoding, the ones that no operation makes included: each
// reads the same everywhere that the bits are read.
const ClassCase kClassCases[] = {
    {"+0", {0, 0x0000}, ExtendedClass::Zero},
    {"-0", {0, 0x8000}, ExtendedClass::Zero},
    {"the smallest subnormal", {1, 0x0000}, ExtendedClass::Subnormal},
    {"the largest subnormal, negative", {kLead - 1, 0x8000}, ExtendedClass::Subnormal},
    {"a pseudo-denormal: 2^-16382", {kLead, 0x0000}, ExtendedClass::PseudoDenormal},
    {"a pseudo-denormal, negative", {kLead | 5, 0x8000}, ExtendedClass::PseudoDenormal},
    {"the smallest normal", {kLead, 0x0001}, ExtendedClass::Normal},
    {"1", {kLead, 0x3fff}, ExtendedClass::Normal},
    {"the largest", {~0ULL, 0x7ffe}, ExtendedClass::Normal},
    {"the lowest", {~0ULL, 0xfffe}, ExtendedClass::Normal},
    {"+infinity", {kLead, 0x7fff}, ExtendedClass::Infinity},
    {"-infinity", {kLead, 0xffff}, ExtendedClass::Infinity},
    {"a quiet NaN", {kLead | kQuiet, 0x7fff}, ExtendedClass::NaN},
    {"the default NaN", {kLead | kQuiet, 0xffff}, ExtendedClass::NaN},
    {"a signalling NaN", {kLead | 1, 0x7fff}, ExtendedClass::NaN},
    {"a pseudo-infinity", {0, 0x7fff}, ExtendedClass::NaN, true},
    {"a pseudo-infinity, negative", {0, 0xffff}, ExtendedClass::NaN, true},
    {"a pseudo-NaN", {1, 0x7fff}, ExtendedClass::NaN, true},
    {"a quiet pseudo-NaN", {kQuiet | 7, 0xffff}, ExtendedClass::NaN, true},
    {"an unnormal: 1 without its leading bit", {kQuiet, 0x3fff}, ExtendedClass::NaN, true},
    {"an unnormal at exponent 1", {kLead - 1, 0x0001}, ExtendedClass::NaN, true},
    {"an unnormal at the top exponent", {kLead - 1, 0x7ffe}, ExtendedClass::NaN, true},
    {"a pseudo-zero: an unnormal with no significand", {0, 0x3fff}, ExtendedClass::NaN, true},
};

// The value of `bits`, out of the optimiser's reach: the tests judge what the
// program does at run time, not how the compiler folds a constant.
Extended AtRunTime(ExtendedBits bits) {
#if defined(ORIFICE_EXTENDED_SOFT)
  return FromBits(bits);
#else
  volatile Extended stored = FromBits(bits);
  return stored;
#endif
}

TEST(ExtendedClasses, OneReadingOfEveryEncoding) {
  for (const ClassCase& c : kClassCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClassOf(c.bits), c.kind);
    EXPECT_EQ(IsUnsupportedEncoding(c.bits), c.unsupported);
    const Extended x = AtRunTime(c.bits);
    EXPECT_EQ(IsNaN(x), c.kind == ExtendedClass::NaN);
    EXPECT_EQ(IsInf(x), c.kind == ExtendedClass::Infinity);
    EXPECT_EQ(IsFinite(x), c.kind != ExtendedClass::NaN && c.kind != ExtendedClass::Infinity);
    // Only the finite nonzero classes have significant digits.
    const bool finiteNonzero = c.kind == ExtendedClass::Subnormal ||
                               c.kind == ExtendedClass::PseudoDenormal || c.kind == ExtendedClass::Normal;
    EXPECT_EQ(FiniteNonzero::Of(c.bits).has_value(), finiteNonzero);
    // Comparisons are unordered exactly for the NaNs, on either back end.
    EXPECT_EQ(x == x, c.kind != ExtendedClass::NaN);
  }
}

#if defined(ORIFICE_LONG_DOUBLE_IS_X87)
// The x87 unit's own judgement of the same bits, at run time: an unordered
// comparison for the NaN class, the default NaN from an operation on a
// refused encoding, a quieted NaN from one on a true NaN.
TEST(ExtendedClasses, AsTheX87UnitReadsThem) {
  constexpr ExtendedBits kDefaultNaN{kLead | kQuiet, 0xffff};
  for (const ClassCase& c : kClassCases) {
    SCOPED_TRACE(c.what);
    volatile long double stored = X87Value(c.bits);
    const long double x = stored;
    EXPECT_EQ(x != x, c.kind == ExtendedClass::NaN);
    EXPECT_EQ(static_cast<bool>(std::isinf(x)), c.kind == ExtendedClass::Infinity);
    volatile long double one = 1;
    const ExtendedBits product = X87Bits(x * one);
    if (c.unsupported) {
      EXPECT_EQ(product, kDefaultNaN);
    } else if (c.kind == ExtendedClass::NaN) {
      EXPECT_EQ(product, (ExtendedBits{c.bits.significand | kQuiet, c.bits.signExponent}));
    }
  }
}
#endif

}  // namespace
}  // namespace orifice
