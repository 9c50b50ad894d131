// SPDX-License-Identifier: MIT
#include "extended/decimal18.hpp"

#include <boost/multiprecision/cpp_int.hpp>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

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

// Big integers for any value: value x 10^(18 - E) as the exact fraction
// num / den. The widest case is m x 10^4968 for the smallest subnormal (about
// 16,600 bits). Boost's cpp_int allocates for such sizes; its fixed-size
// variant would not, but its division does not finish for some operands
// (Boost 1.74).
using Big = boost::multiprecision::cpp_int;

Trial<Big> ByBigIntegers(Scaled v, int pointPlace) {
  const int k = 18 - pointPlace;
  Big num = v.m;
  Big den = 1;
  if (v.scale >= 0)
    num <<= static_cast<unsigned>(v.scale);
  else
    den <<= static_cast<unsigned>(-v.scale);
  const Big power = boost::multiprecision::pow(Big(10), static_cast<unsigned>(k >= 0 ? k : -k));
  if (k >= 0)
    num *= power;
  else
    den *= power;
  Big quotient;
  Big remainder;
  boost::multiprecision::divide_qr(num, den, quotient, remainder);
  remainder <<= 1;
  return Trial<Big>{quotient, Compare(remainder, den)};
}

}  // namespace

Decimal18 SignificantDecimal18(FiniteNonzero magnitude) {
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
  // Big integers take any point place, so the correction ends within its steps.
  return Round18<Big>(guess, [v](int e) { return std::optional<Trial<Big>>(ByBigIntegers(v, e)); }).value();
}

#if defined(ORIFICE_COUNT_DIGIT_PATHS)
DigitPathCounts& DigitPathCountsOfThisThread() noexcept {
  return counts;
}
#endif

}  // namespace orifice
