// SPDX-License-Identifier: MIT
#include "extended/decimal18.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "extended/big_unsigned.hpp"
#include "extended/powers_of_five.hpp"

namespace orifice {
namespace {

constexpr std::uint64_t kLeast18 = kPowersOfTen[17];  // the smallest 18-digit number
constexpr std::uint64_t kBeyond18 = kPowersOfTen[18];

#if defined(ORIFICE_COUNT_DIGIT_PATHS)
thread_local DigitPathCounts counts;
#define ORIFICE_COUNT(path) (++counts.path)
#else
#define ORIFICE_COUNT(path) ((void)0)
#endif

// The value m x 2^scale, m with its leading bit at bit 63.
struct Scaled {
  std::uint64_t m;
  int scale;
};

// For one trial point place E: the integer part of value x 10^(18 - E) and
// how the fraction left over compares with one half (-1, 0, +1).
template <typename Int>
struct Trial {
  Int integerPart;
  int fractionVsHalf;
};

// The point place of a value in [2^(b-1), 2^b) is floor(b log10 2) + 1 or one
// less; this gives the first, within one more either way for the widest
// exponents (0.30103 is not log10 2 exactly). For b from -40 to 130 (the
// 128-bit way's range) it is never below the true place.
int GuessPointPlace(int binaryExponent) {
  const long long scaled = static_cast<long long>(binaryExponent) * 30103;  // log10 2 = 0.30103 (to 5 places)
  const long long floorLog = scaled >= 0 ? scaled / 100000 : -((-scaled + 99999) / 100000);
  return static_cast<int>(floorLog) + 1;
}

// The one correction and rounding of every way: tries the guessed point
// place, steps it while the integer part has fewer or more than 18 digits,
// rounds half to even on the fraction, and carries 99...9.5 into a 19th digit
// as one more place. Nothing when `trialAt` cannot take a point place it
// needs (that way's range ends there).
template <typename Int, typename TrialAt>
std::optional<Decimal18> Round18(int pointPlace, TrialAt trialAt) {
  for (int step = 0; step < 4; ++step) {  // the guess is at most two off
    const std::optional<Trial<Int>> trial = trialAt(pointPlace);
    if (!trial) return std::nullopt;
    if (trial->integerPart < kLeast18) {
      --pointPlace;
      continue;
    }
    if (trial->integerPart >= kBeyond18) {
      ++pointPlace;
      continue;
    }
    auto digits = static_cast<std::uint64_t>(trial->integerPart);
    if (trial->fractionVsHalf > 0 || (trial->fractionVsHalf == 0 && (digits & 1) != 0)) ++digits;
    if (digits == kBeyond18) {
      digits = kLeast18;
      ++pointPlace;
    }
    return Decimal18{digits, pointPlace};
  }
  return std::nullopt;
}

template <typename Int>
int Compare(const Int& a, const Int& b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// 5^0 to 5^27: each below 2^63, so that m x 5^k fits 127 bits.
constexpr auto kPowersOfFive = [] {
  std::array<std::uint64_t, 28> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

// 128-bit integers, for point places -9 to 39 (values from 10^-10 to below
// 2^127). With k = 18 - E:
//   - k >= 0: value x 10^k = m x 5^k x 2^(scale + k); m x 5^k is exact in 127
//     bits for k <= 27, and shifting it right by -(scale + k) (1 to 127 bits
//     here) gives the integer part, the bits shifted out the fraction.
//   - k < 0: value / 10^-k = (m x 2^max(scale, 0)) / (10^-k x 2^max(-scale, 0)),
//     both exact in 128 bits for scale <= 63 and -k <= 21; the remainder
//     against the divisor decides the rounding.
std::optional<Trial<Uint128>> By128BitIntegers(Scaled v, int pointPlace) {
  const int k = 18 - pointPlace;
  if (k >= 0) {
    if (k > 27) return std::nullopt;
    const int rest = -(v.scale + k);
    if (rest < 1 || rest > 127) return std::nullopt;
    const Uint128 product = static_cast<Uint128>(v.m) * kPowersOfFive[static_cast<std::size_t>(k)];
    const Uint128 fraction = product & ((static_cast<Uint128>(1) << rest) - 1);
    return Trial<Uint128>{product >> rest, Compare(fraction, static_cast<Uint128>(1) << (rest - 1))};
  }
  if (-k > 21 || v.scale > 63) return std::nullopt;
  const Uint128 numerator = static_cast<Uint128>(v.m) << (v.scale > 0 ? v.scale : 0);
  Uint128 divisor = 1;
  for (int i = 0; i < -k; ++i) divisor *= 10;  // below 2^70
  divisor <<= v.scale < 0 ? -v.scale : 0;      // scale is above -6 here: below 2^76
  return Trial<Uint128>{numerator / divisor, Compare((numerator % divisor) * 2, divisor)};
}

// Any value: value x 10^k = m x 5^k x 2^(scale + k), with 5^k = 5^(56 j) x
// 5^r, 5^(56 j) in [B, B + 1) x 2^b (exact for j = 0) and 5^r exact, lies in
// [m x 5^r x B, m x 5^r x (B + 1)] x 2^t (t = b + scale + k, the + 1 only when
// inexact). When both ends give one integer part on one side of its half,
// that is the trial's; else the one integer or half between them is compared
// exactly with value x 10^k (integers of at most about 11,600 bits: m x 5^k,
// or twice the integer part x 5^-k).
using Limbs5 = std::array<std::uint64_t, 5>;

// A test build (ORIFICE_DECIDE_DIGITS_EXACTLY) decides every trial there by
// the exact comparison, which the bounds otherwise leave to the rare value
// within about 2^-120 of a rounding boundary.
#if defined(ORIFICE_DECIDE_DIGITS_EXACTLY)
constexpr bool kAlwaysExactly = true;
#else
constexpr bool kAlwaysExactly = false;
#endif

// x (three limbs) x (high x 2^64 + low).
Limbs5 Multiply(const std::array<std::uint64_t, 3>& x, std::uint64_t low, std::uint64_t high) {
  Limbs5 product{};
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t carry = 0;
    const std::uint64_t factors[2] = {low, high};
    for (std::size_t f = 0; f < 2; ++f) {
      const Uint128 t = static_cast<Uint128>(x[i]) * factors[f] + product[i + f] + carry;  // below 2^128
      product[i + f] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    product[i + 2] = carry;
  }
  return product;
}

// n x 2^-shift (shift from 1 to 319): its integer part, saturated at
// 2^128 - 1, and how its fraction compares with one half.
Trial<Uint128> Split(const Limbs5& n, int shift) {
  const auto limb = [&n](std::size_t i) { return i < 5 ? n[i] : 0; };
  const int top = shift + 128;  // a bit from here on makes 2^128 or more
  for (auto i = static_cast<std::size_t>(top / 64); i < 5; ++i) {
    if ((i == static_cast<std::size_t>(top / 64) ? n[i] >> (top % 64) : n[i]) != 0) {
      return Trial<Uint128>{~static_cast<Uint128>(0), 0};
    }
  }
  const auto at = static_cast<std::size_t>(shift / 64);
  const int bit = shift % 64;
  std::uint64_t low = limb(at);
  std::uint64_t high = limb(at + 1);
  if (bit != 0) {
    low = (low >> bit) | (high << (64 - bit));
    high = (high >> bit) | (limb(at + 2) << (64 - bit));
  }
  // The fraction's bits: below the half's bit, and the half's bit.
  const int halfBit = shift - 1;
  const auto halfLimb = static_cast<std::size_t>(halfBit / 64);
  const std::uint64_t halfMask = 1ULL << (halfBit % 64);
  bool rest = (n[halfLimb] & (halfMask - 1)) != 0;
  for (std::size_t i = 0; i < halfLimb; ++i) rest = rest || n[i] != 0;
  const int vsHalf = (n[halfLimb] & halfMask) == 0 ? -1 : rest ? 1 : 0;
  return Trial<Uint128>{(static_cast<Uint128>(high) << 64) | low, vsHalf};
}

// The sign of value x 10^k - twiceBoundary / 2, exactly.
int CompareWithBoundary(Scaled v, int k, Uint128 twiceBoundary) {
  detail::BigUnsigned value(v.m);
  detail::BigUnsigned boundary(twiceBoundary);
  if (k >= 0)
    value.MultiplyByPowerOfFive(static_cast<unsigned>(k));
  else
    boundary.MultiplyByPowerOfFive(static_cast<unsigned>(-k));
  return detail::CompareScaled(value, v.scale + k, boundary, -1);
}

std::optional<Trial<Uint128>> ByPowersOfFive(Scaled v, int pointPlace) {
  const int k = 18 - pointPlace;
  const int j = k >= 0 ? k / detail::kPowerOfFiveStep
                       : -((-k + detail::kPowerOfFiveStep - 1) / detail::kPowerOfFiveStep);
  if (j < detail::kFirstPowerOfFiveStep || j > detail::kLastPowerOfFiveStep) return std::nullopt;
  const Uint128 small =
      detail::kSmallPowersOfFive[static_cast<std::size_t>(k - j * detail::kPowerOfFiveStep)];
  const detail::PowerOfFive128& big =
      detail::kPowersOfFive128[static_cast<std::size_t>(j - detail::kFirstPowerOfFiveStep)];
  // The products have from 191 to 320 bits; t from -319 to -1 covers every
  // integer part from 0 to 2^128, and the rest is far from 18 digits.
  const int t = big.binaryExponent + v.scale + k;
  if (t >= 0) return Trial<Uint128>{~static_cast<Uint128>(0), 0};
  if (t <= -320) return Trial<Uint128>{0, -1};

  // x = m x 5^r, three limbs.
  const Uint128 low = static_cast<Uint128>(v.m) * static_cast<std::uint64_t>(small);
  const Uint128 high = static_cast<Uint128>(v.m) * static_cast<std::uint64_t>(small >> 64) + (low >> 64);
  const std::array<std::uint64_t, 3> x{static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high),
                                       static_cast<std::uint64_t>(high >> 64)};
  const Limbs5 lower = Multiply(x, big.low, big.high);
  const Trial<Uint128> below = Split(lower, -t);
  if (j == 0) return below;  // exact

  Limbs5 upper = lower;  // + x: the + 1 on B
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    const Uint128 sum = static_cast<Uint128>(upper[i]) + (i < 3 ? x[i] : 0) + carry;
    upper[i] = static_cast<std::uint64_t>(sum);
    carry = static_cast<std::uint64_t>(sum >> 64);
  }
  const Trial<Uint128> above = Split(upper, -t);
  if (!kAlwaysExactly && below.integerPart == above.integerPart &&
      below.fractionVsHalf == above.fractionVsHalf && below.fractionVsHalf != 0) {
    return below;
  }
  // Too many digits or too few either way: the point place is stepped.
  if (below.integerPart >= kBeyond18) return below;
  if (above.integerPart < kLeast18) return above;
  // Between the two ends (below 10^18 x 2^-127 apart) lies either the half of
  // one integer part or the next integer.
  if (below.integerPart == above.integerPart) {
    return Trial<Uint128>{below.integerPart, CompareWithBoundary(v, k, 2 * below.integerPart + 1)};
  }
  const int vsInteger = CompareWithBoundary(v, k, 2 * above.integerPart);
  return vsInteger >= 0 ? Trial<Uint128>{above.integerPart, -1} : Trial<Uint128>{below.integerPart, 1};
}

}  // namespace

Decimal18 SignificantDecimal18(FiniteNonzero magnitude) noexcept {
  const ExtendedBits bits = magnitude.bits();
  // The value is m x 2^scale with the leading bit of m at bit 63 (m is not 0).
  const int biased = bits.biasedExponent();
  const int lead = std::countl_zero(bits.significand);
  const Scaled v{bits.significand << lead, (biased == 0 ? 1 : biased) - 16383 - 63 - lead};
  const int guess = GuessPointPlace(v.scale + 64);

  if (const auto decimal = Round18<Uint128>(guess, [v](int e) { return By128BitIntegers(v, e); })) {
    ORIFICE_COUNT(integers128);
    return *decimal;
  }
  ORIFICE_COUNT(bigIntegers);
  // The powers of five reach every point place of the format, so the
  // correction ends within its steps; were it not to, value() throws out of
  // this noexcept function, which ends the program.
  return Round18<Uint128>(guess, [v](int e) { return ByPowersOfFive(v, e); }).value();
}

#if defined(ORIFICE_COUNT_DIGIT_PATHS)
DigitPathCounts& DigitPathCountsOfThisThread() noexcept {
  return counts;
}
#endif

}  // namespace orifice
