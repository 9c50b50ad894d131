// SPDX-License-Identifier: MIT
#pragma once

// The bits of an x87 `long double` and a long double from bits, exactly: the
// x87 back end's BitsOf and FromBits, and the tests' way to put the x87 unit
// beside the software format. Only where long double is the x87 format.

#include <cfloat>
#include <cstring>

#include "extended/extended_bits.hpp"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define ORIFICE_LONG_DOUBLE_IS_X87 1

namespace orifice {

inline ExtendedBits X87Bits(long double x) noexcept {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return bits;
}

inline long double X87Value(ExtendedBits bits) noexcept {
  long double x = 0;
  std::memcpy(&x, &bits.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &bits.signExponent, 2);
  return x;
}

}  // namespace orifice
#endif
