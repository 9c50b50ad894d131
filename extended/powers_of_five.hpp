// SPDX-License-Identifier: MIT
#pragma once

// Powers of five for the decimal conversions: 5^n for any n from -5040 to
// 4983 lies within a few units of the 128th bit of the product of two table
// entries, 5^(56 j) and 5^r (r from 0 to 55, exact).

#include <array>
#include <cstdint>

#include "extended/soft_extended.hpp"

namespace orifice::detail {

// 5^(56 j) lies in [B, B + 1) x 2^binaryExponent, B = high x 2^64 + low with
// its top bit set; for j = 0 it is exactly B x 2^binaryExponent.
struct PowerOfFive128 {
  std::uint64_t high;
  std::uint64_t low;
  int binaryExponent;
};

inline constexpr int kPowerOfFiveStep = 56;
inline constexpr int kFirstPowerOfFiveStep = -90;  // 5^-5040
inline constexpr int kLastPowerOfFiveStep = 88;    // 5^4928
// For j from kFirstPowerOfFiveStep to kLastPowerOfFiveStep, written by
// tools/powers_of_five.py.
extern const std::array<PowerOfFive128, kLastPowerOfFiveStep - kFirstPowerOfFiveStep + 1> kPowersOfFive128;

// 5^0 to 5^55, each exact in 128 bits (5^55 is below 2^128).
inline constexpr std::array<Uint128, kPowerOfFiveStep> kSmallPowersOfFive = [] {
  std::array<Uint128, kPowerOfFiveStep> powers{};
  Uint128 power = 1;
  for (Uint128& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

}  // namespace orifice::detail
