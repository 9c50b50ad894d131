// SPDX-License-Identifier: MIT
#pragma once

// Exact conversion of a decimal number, given by its digits and a power of
// ten, to the double-extended format.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "extended/extended.hpp"

namespace orifice {

// The digits of a decimal significand, split at its decimal point: each part
// holds only the digits 0 to 9 (either may be empty). The texts are the
// caller's and must outlive the value.
class DecimalDigits {
 public:
  // Nothing unless both parts hold digits only.
  static constexpr std::optional<DecimalDigits> Of(std::string_view integerPart,
                                                   std::string_view fractionPart) noexcept {
    for (const std::string_view part : {integerPart, fractionPart}) {
      for (const char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
      }
    }
    return DecimalDigits(integerPart, fractionPart);
  }
  constexpr std::string_view integerPart() const noexcept { return integer_; }
  constexpr std::string_view fractionPart() const noexcept { return fraction_; }

 private:
  constexpr DecimalDigits(std::string_view integerPart, std::string_view fractionPart) noexcept
      : integer_(integerPart), fraction_(fractionPart) {}
  std::string_view integer_, fraction_;
};

// (-1 if `negative`) x integerPart.fractionPart x 10^exponent, correctly
// rounded to nearest with ties to even. Too small a magnitude becomes
// subnormal or a zero, too large an infinity, each with the sign; no digits
// or only zeros give a zero with the sign. Any exponent is taken.
// Nothing allocates, and nothing can fail.
//   - At most 19 significant digits with a power of ten from -27 to 27: one
//     multiplication or division of exact operands, which rounds once.
//   - Anything else: the leading 38 digits times a 128-bit power of five
//     bound the value from below and above; when both bounds round alike
//     that is the result, else the value is compared exactly with the
//     halfway point between the two (integers of up to 40,960 bits on the
//     stack, about 10 KB; any length of text, from its first 11,600
//     significant digits and whether any other is not zero).
inline Extended ExtendedFromDecimal(bool negative, DecimalDigits digits, int exponent) noexcept;

namespace detail {
extern const std::array<Extended, 28> kExactPowersOfTen;  // 10^0 to 10^27, each exact
// The long path: the digits' value times 10^exponent, rounded to nearest with
// ties to even; an infinity beyond the range.
ExtendedBits ExactDecimalBits(bool negative, std::string_view integerDigits, std::string_view fractionDigits,
                              int exponent) noexcept;
}  // namespace detail

// Inline, so that the short path costs no call: at most 19 significant
// digits make an integer that the format holds exactly, and a power of ten up
// to 27 is exact too, so one multiplication or division rounds the exact
// value once, to nearest.
inline Extended ExtendedFromDecimal(bool negative, DecimalDigits digits, int exponent) noexcept {
  std::uint64_t mantissa = 0;
  int significant = 0;
  for (const std::string_view part : {digits.integerPart(), digits.fractionPart()}) {
    for (const char c : part) {
      if (significant == 0 && c == '0') continue;
      if (++significant > 19) {
        return FromBits(
            detail::ExactDecimalBits(negative, digits.integerPart(), digits.fractionPart(), exponent));
      }
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  const Extended zero = 0;
  if (mantissa == 0) return negative ? -zero : zero;
  const long long power =
      static_cast<long long>(exponent) - static_cast<long long>(digits.fractionPart().size());
  if (power < -27 || power > 27) {
    return FromBits(
        detail::ExactDecimalBits(negative, digits.integerPart(), digits.fractionPart(), exponent));
  }
  const Extended scale = detail::kExactPowersOfTen[static_cast<std::size_t>(power < 0 ? -power : power)];
  const auto value = static_cast<Extended>(mantissa);
  const Extended magnitude = power < 0 ? value / scale : value * scale;
  return negative ? -magnitude : magnitude;
}

}  // namespace orifice
