// SPDX-License-Identifier: MIT
// The number type's limits: the same bits on either back end, those of the
// x87 unit.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orifice
