// SPDX-License-Identifier: MIT
#include "calc/decimal_digits.hpp"

#include <boost/multiprecision/cpp_int.hpp>

#include <array>
#include <bit>
#include <cstdint>

namespace orifice {
namespace {

constexpr std::uint64_t kLeast18 = kPowersOfTen[17];  // the smallest 18-digit number
constexpr std::uint64_t kBeyond18 = kPowersOfTen[18];

// Writes an 18-digit number: two halves of nine digits, each in 32-bit
// arithmetic.
void WriteDigits(std::uint64_t n, Digits18& result) {
  auto high = static_cast<std::uint32_t>(n / 1000000000U);
  auto low = static_cast<std::uint32_t>(n % 1000000000U);
  for (std::size_t i = 9; i-- > 0;) {
    result.digits[i] = static_cast<char>('0' + high % 10);
    result.digits[i + 9] = static_cast<char>('0' + low % 10);
    high /= 10;
    low /= 10;
  }
}

// The point place of a value in [2^(b-1), 2^b): floor(log10) + 1 of it, or
// one more; the callers correct a guess that is one off.
int GuessPointPlace(int binaryExponent) {
  const long long scaled = static_cast<long long>(binaryExponent) * 30103;
  const long long floorLog = scaled >= 0 ? scaled / 100000 : -((-scaled + 99999) / 100000);
  return static_cast<int>(floorLog) + 1;
}

// Any value m x 2^scale, with big integers: n = m x 2^scale x 10^(18-E) as an
// exact fraction num / den, its integer part and the remainder for rounding.
// The widest case is m x 10^4968 for the smallest subnormal (about 16,600
// bits). Boost's cpp_int allocates for such sizes; its fixed-size variant
// would not, but its division does not finish for some operands (Boost 1.74).
using Big = boost::multiprecision::cpp_int;

void ByBigIntegers(std::uint64_t m, int scale, Decimal18& result) {
  int pointPlace = GuessPointPlace(scale + 64);
  for (;;) {
    const int decimalScale = 18 - pointPlace;
    Big num = m;
    Big den = 1;
    if (scale >= 0)
      num <<= static_cast<unsigned>(scale);
    else
      den <<= static_cast<unsigned>(-scale);
    const Big power = boost::multiprecision::pow(
        Big(10), static_cast<unsigned>(decimalScale >= 0 ? decimalScale : -decimalScale));
    if (decimalScale >= 0)
      num *= power;
    else
      den *= power;
    Big quotient;
    Big remainder;
    boost::multiprecision::divide_qr(num, den, quotient, remainder);
    if (quotient < kLeast18) {
      --pointPlace;
      continue;
    }
    if (quotient >= kBeyond18) {
      ++pointPlace;
      continue;
    }
    auto n = static_cast<std::uint64_t>(quotient);
    remainder <<= 1;
    if (remainder > den || (remainder == den && (n & 1) != 0)) ++n;
    if (n == kBeyond18) {
      n = kLeast18;
      ++pointPlace;
    }
    result.digits = n;
    result.pointPlace = pointPlace;
    return;
  }
}

// 5^0 to 5^27, all below 2^63.
constexpr auto kPowersOfFive = [] {
  std::array<std::uint64_t, 28> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

// The value is m x 2^-shift with a 64-bit m, below 10^18. For a trial point
// place E, m x 10^(18-E) = m x 5^(18-E) x 2^(18-E) is exact in 128 bits
// while 18 - E <= 27, and shifting it right by shift - (18 - E) gives the
// 18-digit integer part with an exact remainder, which decides the rounding,
// ties included.
bool ByIntegers(std::uint64_t m, int binaryScale, Decimal18& result) {
  const int shift = -binaryScale;
  if (shift <= 1 || shift > 150) return false;  // 2^62 or more, or far below 1E-9

  int pointPlace = GuessPointPlace(binaryScale + 64);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = 18 - pointPlace;
    if (scale < 0 || scale > 27) return false;
    const int rest = shift - scale;
    if (rest < 1 || rest > 127) return false;
    const Uint128 product = static_cast<Uint128>(m) * kPowersOfFive[static_cast<std::size_t>(scale)];
    Uint128 n = product >> rest;
    if (n < kLeast18) {
      --pointPlace;
      continue;
    }
    if (n >= kBeyond18) {
      ++pointPlace;
      continue;
    }
    const Uint128 remainder = product & ((static_cast<Uint128>(1) << rest) - 1);
    const Uint128 half = static_cast<Uint128>(1) << (rest - 1);
    if (remainder > half || (remainder == half && (n & 1) != 0)) ++n;
    if (n == kBeyond18) {  // 99...9.5 carried into a 19th digit
      n = kLeast18;
      ++pointPlace;
    }
    result.digits = static_cast<std::uint64_t>(n);
    result.pointPlace = pointPlace;
    return true;
  }
  return false;
}

// From 2^61 to below 2^127: four times the value, m x 2^(scale+2), is an
// exact 128-bit integer, and dividing it by 4 x 10^(E-18) (E - 18 at most 21)
// gives the 18 digits and a remainder.
bool ByLargeIntegers(std::uint64_t m, int binaryScale, Decimal18& result) {
  if (binaryScale < -2 || binaryScale > 62) return false;
  const Uint128 fourfold = static_cast<Uint128>(m) << (binaryScale + 2);
  int pointPlace = GuessPointPlace(binaryScale + 64);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int drop = pointPlace - 18;
    if (drop < 0 || drop > 21) return false;
    Uint128 divisor = 4;
    for (int i = 0; i < drop; ++i) divisor *= 10;
    Uint128 n = fourfold / divisor;
    if (n < kLeast18) {
      --pointPlace;
      continue;
    }
    if (n >= kBeyond18) {
      ++pointPlace;
      continue;
    }
    const Uint128 remainder = fourfold % divisor;
    const Uint128 twice = remainder * 2;  // below 8 x 10^21: no overflow
    if (twice > divisor || (twice == divisor && (n & 1) != 0)) ++n;
    if (n == kBeyond18) {
      n = kLeast18;
      ++pointPlace;
    }
    result.digits = static_cast<std::uint64_t>(n);
    result.pointPlace = pointPlace;
    return true;
  }
  return false;
}

}  // namespace

Decimal18 SignificantDecimal18(Extended magnitude) {
  return SignificantDecimal18(BitsOf(magnitude));
}

Decimal18 SignificantDecimal18(ExtendedBits bits) {
  // The value is m x 2^scale with the leading bit of m at bit 63.
  const int biased = bits.biasedExponent();
  std::uint64_t m = bits.significand;
  int scale = (biased == 0 ? 1 : biased) - 16383 - 63;
  const int lead = std::countl_zero(m);
  m <<= lead;
  scale -= lead;

  Decimal18 result{};
  if (!ByIntegers(m, scale, result) && !ByLargeIntegers(m, scale, result)) {
    ByBigIntegers(m, scale, result);
  }
  return result;
}

Digits18 SignificantDigits18(Extended magnitude) {
  const Decimal18 decimal = SignificantDecimal18(magnitude);
  Digits18 result{};
  WriteDigits(decimal.digits, result);
  result.pointPlace = decimal.pointPlace;
  return result;
}

}  // namespace orifice
