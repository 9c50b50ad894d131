// SPDX-License-Identifier: MIT
#include "calc/decimal_digits.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace orifice {
namespace {

__extension__ using Uint128 = unsigned __int128;  // GCC and Clang on 64-bit targets

constexpr std::uint64_t kPowersOfTen[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};
constexpr std::uint64_t kLeast18 = kPowersOfTen[17];  // the smallest 18-digit number
constexpr std::uint64_t kBeyond18 = kPowersOfTen[18];

// By std::to_chars, which is correctly rounded for every value.
Digits18 ByLibrary(Extended magnitude) {
  char buffer[48];  // "d.ddddddddddddddddde+dddd"
  const auto converted =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
  Digits18 result{};
  result.digits[0] = buffer[0];
  for (int i = 1; i < 18; ++i) result.digits[static_cast<std::size_t>(i)] = buffer[i + 1];
  int exponent = 0;
  const char* e = buffer + 20;  // after "e"
  std::from_chars(e + (*e == '+' ? 1 : 0), converted.ptr, exponent);
  result.pointPlace = exponent + 1;
  return result;
}

// The value is m x 2^-shift with a 64-bit m. For a trial point place E,
// m x 10^(18-E) is exact in 128 bits while 18 - E <= 19, and shifting it
// right by `shift` gives the 18-digit integer part with an exact remainder,
// which decides the rounding, ties included.
bool ByIntegers(Extended magnitude, Digits18& result) {
  int binaryExponent = 0;
  const Extended fraction = std::frexp(magnitude, &binaryExponent);  // in [0.5, 1)
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));  // exact: 64 bits
  const int shift = 64 - binaryExponent;
  if (shift <= 0 || shift > 120) return false;  // 2^63 or more, or far below 0.01

  // The magnitude lies in [2^(b-1), 2^b): its point place is b x log10(2)
  // rounded up, or one less; the loop corrects a guess that is one off.
  int pointPlace = (binaryExponent * 30103 + 99999) / 100000;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = 18 - pointPlace;
    if (scale < 0 || scale > 19) return false;
    const Uint128 product = static_cast<Uint128>(m) * kPowersOfTen[scale];
    Uint128 n = product >> shift;
    if (n < kLeast18) {
      --pointPlace;
      continue;
    }
    if (n >= kBeyond18) {
      ++pointPlace;
      continue;
    }
    const Uint128 remainder = product & ((static_cast<Uint128>(1) << shift) - 1);
    const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
    if (remainder > half || (remainder == half && (n & 1) != 0)) ++n;
    if (n == kBeyond18) {  // 99...9.5 carried into a 19th digit
      n = kLeast18;
      ++pointPlace;
    }
    // Two halves of nine digits, each in 32-bit arithmetic.
    const auto digits = static_cast<std::uint64_t>(n);
    auto high = static_cast<std::uint32_t>(digits / 1000000000U);
    auto low = static_cast<std::uint32_t>(digits % 1000000000U);
    for (std::size_t i = 9; i-- > 0;) {
      result.digits[i] = static_cast<char>('0' + high % 10);
      result.digits[i + 9] = static_cast<char>('0' + low % 10);
      high /= 10;
      low /= 10;
    }
    result.pointPlace = pointPlace;
    return true;
  }
  return false;
}

}  // namespace

Digits18 SignificantDigits18(Extended magnitude) {
  Digits18 result{};
  if (ByIntegers(magnitude, result)) return result;
  return ByLibrary(magnitude);
}

}  // namespace orifice
