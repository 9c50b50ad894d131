// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstring>
#include <limits>

#include "extended/soft_extended.hpp"

namespace orifice {

// The double-extended format in which every step of the formulas runs and in
// which numbers are read: a 64-bit significand with an explicit leading bit
// and a 15-bit exponent. Two back ends give the same bits, chosen by the
// build (ORIFICE_EXTENDED): `x87`, the processor's `long double` on x86 with
// GCC or Clang, and `soft`, the same format computed with integers
// (extended/soft_extended.hpp) on every other processor.
#if defined(ORIFICE_EXTENDED_SOFT)
using Extended = SoftExtended;

inline bool IsNaN(Extended x) {
  return !(x == x);
}
inline bool IsInf(Extended x) {
  const ExtendedBits b = x.bits();
  return b.biasedExponent() == 0x7fff && b.significand == (1ULL << 63);
}
inline bool IsFinite(Extended x) {
  return x.bits().biasedExponent() != 0x7fff && !IsNaN(x);
}
inline bool SignBit(Extended x) {
  return x.bits().negative();
}
inline Extended Abs(Extended x) {
  return x.bits().negative() ? -x : x;
}
inline Extended Sqrt(Extended x) {
  return Extended::FromBits(soft::Sqrt(x.bits()));
}
constexpr ExtendedBits BitsOf(Extended x) {
  return x.bits();
}
constexpr Extended FromBits(ExtendedBits bits) {
  return Extended::FromBits(bits);
}
#else
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "ORIFICE_EXTENDED=x87 needs long double in the x87 format: build with ORIFICE_EXTENDED=soft");
using Extended = long double;

inline bool IsNaN(Extended x) {
  return std::isnan(x);
}
inline bool IsInf(Extended x) {
  return std::isinf(x);
}
inline bool IsFinite(Extended x) {
  return std::isfinite(x);
}
inline bool SignBit(Extended x) {
  return std::signbit(x);
}
inline Extended Abs(Extended x) {
  return std::fabs(x);
}
inline Extended Sqrt(Extended x) {
  return std::sqrt(x);
}
inline ExtendedBits BitsOf(Extended x) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return bits;
}
inline Extended FromBits(ExtendedBits bits) {
  Extended x = 0;
  std::memcpy(&x, &bits.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &bits.signExponent, 2);
  return x;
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
