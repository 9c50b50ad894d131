// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <limits>

#include "extended/soft_extended.hpp"
#include "extended/x87_bits.hpp"

namespace orifice {

// The double-extended format in which every step of the formulas runs and in
// which numbers are read: a 64-bit significand with an explicit leading bit
// and a 15-bit exponent. Two back ends give the same bits, chosen by the
// build (ORIFICE_EXTENDED): `x87`, the processor's `long double` on x86 with
// GCC or Clang, and `soft`, the same format computed with integers
// (extended/soft_extended.hpp) on every other processor.
//
// Besides the arithmetic operators and comparisons, each back end gives the
// functions below; none allocates or throws, and none has a precondition.
//   IsNaN, IsInf, IsFinite, SignBit, Abs  exact
//   Sqrt                   correctly rounded (to nearest, ties to even)
//   BitsOf, FromBits       the value's bits, and a value from bits, exactly
//   ToDouble               the value rounded to double: to nearest, ties to
//                          even, with subnormal results, beyond the largest
//                          double to infinity, a NaN to a NaN
#if defined(ORIFICE_EXTENDED_SOFT)
using Extended = SoftExtended;

// A NaN, or an encoding that the x87 unit reads as an invalid operand (and
// compares unordered): an unnormal, a pseudo-infinity or a pseudo-NaN. Read
// from the bits, as the comparison x == x would judge it, without a call.
inline bool IsNaN(Extended x) noexcept {
  const ExtendedBits b = x.bits();
  const int e = b.biasedExponent();
  if (e == 0x7fff) return b.significand != (1ULL << 63);
  return e != 0 && (b.significand >> 63) == 0;
}
inline bool IsInf(Extended x) noexcept {
  const ExtendedBits b = x.bits();
  return b.biasedExponent() == 0x7fff && b.significand == (1ULL << 63);
}
inline bool IsFinite(Extended x) noexcept {
  return x.bits().biasedExponent() != 0x7fff && !IsNaN(x);
}
inline bool SignBit(Extended x) noexcept {
  return x.bits().negative();
}
inline Extended Abs(Extended x) noexcept {
  return x.bits().negative() ? -x : x;
}
inline Extended Sqrt(Extended x) noexcept {
  return Extended::FromBits(soft::Sqrt(x.bits()));
}
constexpr ExtendedBits BitsOf(Extended x) noexcept {
  return x.bits();
}
constexpr Extended FromBits(ExtendedBits bits) noexcept {
  return Extended::FromBits(bits);
}
inline double ToDouble(Extended x) noexcept {
  return soft::ToDouble(x.bits());
}
#else
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "ORIFICE_EXTENDED=x87 needs long double in the x87 format: build with ORIFICE_EXTENDED=soft");
using Extended = long double;

inline bool IsNaN(Extended x) noexcept {
  return std::isnan(x);
}
inline bool IsInf(Extended x) noexcept {
  return std::isinf(x);
}
inline bool IsFinite(Extended x) noexcept {
  return std::isfinite(x);
}
inline bool SignBit(Extended x) noexcept {
  return std::signbit(x);
}
inline Extended Abs(Extended x) noexcept {
  return std::fabs(x);
}
inline Extended Sqrt(Extended x) noexcept {
  return std::sqrt(x);
}
inline ExtendedBits BitsOf(Extended x) noexcept {
  return X87Bits(x);
}
inline Extended FromBits(ExtendedBits bits) noexcept {
  return X87Value(bits);
}
// The x87 unit's store to double rounds as its control word says, which is
// to nearest, ties to even, unless something changed it; nothing here does.
inline double ToDouble(Extended x) noexcept {
  return static_cast<double>(x);
}
#endif

static_assert(std::numeric_limits<Extended>::is_iec559, "Extended must be an IEEE 754 format");
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must have a 64-bit significand (x87 double-extended)");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384 &&
                  std::numeric_limits<Extended>::min_exponent == -16381,
              "Extended must have a 15-bit exponent");
static_assert(std::numeric_limits<double>::digits == 53, "double must be IEEE 754 binary64");

}  // namespace orifice
