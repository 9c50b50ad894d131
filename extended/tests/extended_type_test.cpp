// SPDX-License-Identifier: MIT
// The number type's limits: the same bits on either back end, those of the
// x87 unit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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

}  // namespace
}  // namespace orifice
