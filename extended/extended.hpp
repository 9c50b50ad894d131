// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <limits>

#include "extended/extended_bits.hpp"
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
//   IsNaN, IsInf, IsFinite  ClassOf's NaN class, its Infinity class, and
//                          neither (extended/extended_bits.hpp): the encodings
//                          that the x87 unit refuses are NaNs, as it treats
//                          them. The soft back end reads the bits; the x87
//                          back end asks the unit, whose comparisons class
//                          every encoding as ClassOf does (the tests hold the
//                          two together for each kind) with no trip of the
//                          value through memory, which the formulas' checks
//                          of every step would feel
//   SignBit, Abs           exact
//   Sqrt                   correctly rounded (to nearest, ties to even)
//   BitsOf, FromBits       the value's bits, and a value from bits, exactly
//   ToDouble               the value rounded to double: to nearest, ties to
//                          even, with subnormal results, beyond the largest
//                          double to infinity, a NaN to a NaN
#if defined(ORIFICE_EXTENDED_SOFT)
using Extended = SoftExtended;

inline bool IsNaN(Extended x) noexcept {
  return ClassOf(x.bits()) == ExtendedClass::NaN;
}
inline bool IsInf(Extended x) noexcept {
  return ClassOf(x.bits()) == ExtendedClass::Infinity;
}
inline bool IsFinite(Extended x) noexcept {
  const ExtendedClass c = ClassOf(x.bits());
  return c != ExtendedClass::NaN && c != ExtendedClass::Infinity;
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

// An unordered comparison exactly for ClassOf's NaN class: the unit refuses
// an unnormal, a pseudo-infinity and a pseudo-NaN as operands and compares
// them unordered.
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
