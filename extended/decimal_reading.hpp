// SPDX-License-Identifier: MIT
#pragma once

// Exact conversion of a decimal number, given by its digits and a power of
// ten, to the double-extended format.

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
//   - At most 19 significant digits with a power of ten from -27 to 27: one
//     multiplication or division of exact operands, which rounds once; no
//     allocation, and nothing can fail.
//   - Anything else: exact big-integer arithmetic (Boost cpp_int), which
//     allocates; std::bad_alloc is the only failure.
Extended ExtendedFromDecimal(bool negative, DecimalDigits digits, int exponent);

}  // namespace orifice
