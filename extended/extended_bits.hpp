// SPDX-License-Identifier: MIT
#pragma once

// The bits of a double-extended value and what kind of value they encode:
// the one reading of the encodings that both back ends, the digits and the
// result texts share.

#include <cstdint>

namespace orifice {

// The two fields of a double-extended value.
struct ExtendedBits {
  std::uint64_t significand = 0;   // the explicit leading bit is bit 63
  std::uint16_t signExponent = 0;  // sign in bit 15, biased exponent below

  constexpr bool negative() const noexcept { return (signExponent & 0x8000) != 0; }
  constexpr int biasedExponent() const noexcept { return signExponent & 0x7fff; }
  bool operator==(const ExtendedBits&) const = default;
};

// The kind of value a bit pattern encodes, as the x87 unit reads it; the sign
// plays no part.
enum class ExtendedClass : unsigned char {
  Zero,            // exponent 0, significand 0
  Subnormal,       // exponent 0, leading bit 0, significand not 0
  PseudoDenormal,  // exponent 0, leading bit 1: the value its bits give at exponent 1
  Normal,          // exponent 1 to 0x7ffe, leading bit 1
  Infinity,        // exponent 0x7fff, significand 1 followed by zeros
  // Exponent 0x7fff, leading bit 1, any other fraction (a quiet or signalling
  // NaN); and the encodings that the x87 unit refuses as invalid operands and
  // treats as NaNs (an operation gives the default NaN, a comparison is
  // unordered): an unnormal (exponent 1 to 0x7ffe, leading bit 0, a zero
  // significand included), a pseudo-infinity or a pseudo-NaN (exponent 0x7fff,
  // leading bit 0).
  NaN,
};

// The class of `bits`. Exact, and the same on every processor.
constexpr ExtendedClass ClassOf(ExtendedBits bits) noexcept {
  const int exponent = bits.biasedExponent();
  const bool leadingBit = (bits.significand >> 63) != 0;
  if (exponent == 0) {
    if (bits.significand == 0) return ExtendedClass::Zero;
    return leadingBit ? ExtendedClass::PseudoDenormal : ExtendedClass::Subnormal;
  }
  if (!leadingBit) return ExtendedClass::NaN;  // unnormal, pseudo-infinity, pseudo-NaN
  if (exponent == 0x7fff) return (bits.significand << 1) == 0 ? ExtendedClass::Infinity : ExtendedClass::NaN;
  return ExtendedClass::Normal;
}

// Whether `bits` is one of the encodings that the x87 unit refuses as an
// invalid operand (an unnormal, a pseudo-infinity, a pseudo-NaN). ClassOf
// calls them NaNs; an operation differs only in the NaN it gives: the default
// NaN, where a true NaN operand is passed on.
constexpr bool IsUnsupportedEncoding(ExtendedBits bits) noexcept {
  return bits.biasedExponent() != 0 && (bits.significand >> 63) == 0;
}

}  // namespace orifice
