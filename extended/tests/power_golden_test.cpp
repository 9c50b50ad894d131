// SPDX-License-Identifier: MIT
// The power function's results as bits, on every processor: the x87 build's
// results for the formulas' arguments and the hard cases, which the soft
// back end, arm64 and the web page's module must give bit for bit, and the
// special cases that the header promises.
#include <gtest/gtest.h>

#include <limits>

#include "extended/power.hpp"
#include "power_test_support.hpp"

namespace orifice {
namespace {

using power_testing::Decimal;
using power_testing::Hex;

TEST(PowerGolden, GivesTheX87BuildsBits) {
  for (const power_testing::GoldenPower& c : power_testing::kGoldenPowers) {
    EXPECT_EQ(Hex(BitsOf(Pow(FromBits(c.x), FromBits(c.y)))), Hex(c.want))
        << c.what << ": " << Hex(c.x) << " ^ " << Hex(c.y);
  }
}

enum class Want { TheDefaultNaN, One, X, Infinity, Zero };

struct SpecialCase {
  const char* what;
  Extended x;
  Extended y;
  Want want;
};

TEST(PowerSpecialCases, AsTheHeaderSays) {
  using Limits = std::numeric_limits<Extended>;
  const Extended justAboveOne = FromBits({0x8000000000000001ULL, 0x3fff});
  const Extended justBelowOne = FromBits({0xffffffffffffffffULL, 0x3ffe});
  const Extended hugeY = FromBits({1ULL << 63, 16383 + 16001});
  const SpecialCase cases[] = {
      {"x a NaN", Limits::quiet_NaN(), 2, Want::TheDefaultNaN},
      {"x a NaN, y = 0", Limits::quiet_NaN(), 0, Want::TheDefaultNaN},
      {"y a NaN", 2, Limits::quiet_NaN(), Want::TheDefaultNaN},
      {"y a NaN, x = 1", 1, Limits::quiet_NaN(), Want::TheDefaultNaN},
      {"x infinite", Limits::infinity(), 1, Want::TheDefaultNaN},
      {"y infinite", 2, Limits::infinity(), Want::TheDefaultNaN},
      {"y -infinite, x = 1", 1, -Limits::infinity(), Want::TheDefaultNaN},
      {"x negative", -2, 2, Want::TheDefaultNaN},
      {"x negative, y = 0", -2, 0, Want::TheDefaultNaN},
      {"x = +0", 0, 1, Want::TheDefaultNaN},
      {"x = -0", -Extended(0), 2, Want::TheDefaultNaN},
      {"y = 0", Decimal("0.0105"), 0, Want::One},
      {"y = -0", 7, -Extended(0), Want::One},
      {"y = 0, x the smallest subnormal", Limits::denorm_min(), 0, Want::One},
      {"x = 1", 1, Decimal("1.852"), Want::One},
      {"x = 1, y huge", 1, Limits::max(), Want::One},
      {"y = 1", Decimal("0.0681"), 1, Want::X},
      {"y = 1, x the smallest subnormal", Limits::denorm_min(), 1, Want::X},
      {"y = 1, x the largest", Limits::max(), 1, Want::X},
      {"10^5000: overflow", 10, 5000, Want::Infinity},
      {"0.5^-16384: overflow at the edge", Decimal("0.5"), -16384, Want::Infinity},
      {"(1 + 2^-63)^(2^16001)", justAboveOne, hugeY, Want::Infinity},
      {"(1 - 2^-64)^-(2^16001)", justBelowOne, -hugeY, Want::Infinity},
      {"10^-5000: underflow", 10, -5000, Want::Zero},
      {"(1 - 2^-64)^(2^16001)", justBelowOne, hugeY, Want::Zero},
      {"the largest^-1.5", Limits::max(), Decimal("-1.5"), Want::Zero},
  };
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Extended r = Pow(c.x, c.y);
    switch (c.want) {
      case Want::TheDefaultNaN:
        EXPECT_EQ(Hex(BitsOf(r)), Hex({0xc000000000000000ULL, 0xffff}));
        break;
      case Want::One:
        EXPECT_EQ(Hex(BitsOf(r)), Hex(BitsOf(Extended(1))));
        break;
      case Want::X:
        EXPECT_EQ(Hex(BitsOf(r)), Hex(BitsOf(c.x)));
        break;
      case Want::Infinity:
        EXPECT_EQ(Hex(BitsOf(r)), Hex(BitsOf(Limits::infinity())));
        break;
      case Want::Zero:
        EXPECT_EQ(Hex(BitsOf(r)), Hex(BitsOf(Extended(0))));
        break;
    }
  }
}

}  // namespace
}  // namespace orifice
