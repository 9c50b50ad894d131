// SPDX-License-Identifier: MIT
#pragma once

#include "extended/extended.hpp"

namespace orifice {

// x^y in the double-extended format, built only from the operations that both
// back ends round alike (+, -, *, / and Sqrt, comparisons, and the bits), so
// that it gives the same bits on the x87 unit, the software format, arm64 and
// the web page's module. No libm takes part.
//
// For x > 0 finite and y finite with a result in the normal range, the error
// is at most 2 units in the last place of the 64-bit significand; the
// analysis gives about half a unit and a little more, and the MPFR test
// (extended/tests/power_mpfr_test.cpp) holds it to 2 units and prints what
// it measures, over x in [2^-20, 2^20] and [2^-1000, 2^1000] and y in [-8, 8].
// A result that the format holds exactly (2^10, 4^0.5, 10^3) comes out exact.
// The special cases, in this order:
//   x or y a NaN or infinite, or x <= 0    a NaN (the default NaN, 0/0's bits)
//   y = 0 or x = 1                         exactly 1
//   y = 1                                  x exactly
//   a result beyond the largest finite     +infinity
//   a result below the normal range        a subnormal (rounded twice) or +0
// Subnormal x are taken as they are. Does not allocate or throw, and has no
// precondition.
Extended Pow(Extended x, Extended y) noexcept;

}  // namespace orifice
