// SPDX-License-Identifier: MIT
// The power function on both back ends, which must agree to the bit: the x87
// build's Pow beside the software format's (the twin library) on seeded
// random operands of every kind, beyond the golden table's rows.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "test_support/twin.hpp"

namespace {

std::string Hex(twin::Bits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, b.signExponent, b.significand);
  return text;
}

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

  // Normal values of a binade from 2^lowest to 2^(lowest + count - 1), either sign.
  twin::Bits Normal(int lowest, int count, bool negative) {
    return {random_() | (1ULL << 63),
            static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (16383 + lowest + Below(count)))};
  }

  twin::Bits X() {
    switch (Below(8)) {
      case 0:
        return Normal(-1, 2, false);  // near 1, from both sides
      case 1:
        return {
            (1ULL << 63) + static_cast<std::uint64_t>(Below(4)) - 2 * static_cast<std::uint64_t>(Below(2)),
            static_cast<std::uint16_t>(16383 + Below(40) - 20)};  // at powers of two
      case 2:
        return Normal(-16382, 32767, false);  // any normal value
      case 3:
        return {random_() >> Below(64), 0};  // subnormals and zero
      case 4:
        return {random_(),
                static_cast<std::uint16_t>(random_())};  // any bits: NaNs, negatives, invalid encodings
      default:
        return Normal(-20, 40, false);  // the formulas' range and more
    }
  }

  twin::Bits Y() {
    switch (Below(6)) {
      case 0:
        return Normal(-4, 7, Below(2) == 0);  // [-8, 8]
      case 1:
        return Normal(-70, 85, Below(2) == 0);  // tiny to 2^14
      case 2:
        return {random_(), static_cast<std::uint16_t>(random_())};  // any bits
      case 3: {                                                     // small integers and halves
        const std::uint64_t n = 1 + static_cast<std::uint64_t>(Below(64));
        const int lead = 63 - std::countl_zero(n);
        return {n << (63 - lead),
                static_cast<std::uint16_t>((Below(2) ? 0x8000 : 0) | (16383 + lead - Below(2)))};
      }
      default:
        return Normal(-3, 5, Below(2) == 0);
    }
  }

 private:
  std::mt19937_64 random_;
};

TEST(SoftPower, BothBackEndsGiveTheSameBits) {
  Operands operands(20261218);
  int differences = 0;
  for (int i = 0; i < 300000; ++i) {
    const twin::Bits x = operands.X();
    const twin::Bits y = operands.Y();
    const twin::Bits own = own::Pow(x, y);
    const twin::Bits other = twin::Pow(x, y);
    if (!(own == other) && ++differences <= 10) {
      ADD_FAILURE() << Hex(x) << " ^ " << Hex(y) << ": " << Hex(own) << " here, " << Hex(other)
                    << " on the other back end";
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
