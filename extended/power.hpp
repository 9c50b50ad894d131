// SPDX-License-Identifier: MIT
#pragma once

#include "extended/extended.hpp"

namespace orifice {

// x^y in the double-extended format, computed with integer arithmetic on the
// operands' bits (fixed point, 112 to 127 fraction bits); of the number
// type's own operations only comparisons take part, to sort out the special
// cases. So it gives the same bits on the x87 unit, the software format,
// arm64 and the web page's module. No libm takes part.
//
// For x > 0 finite and |y| <= 1024 with a result in the normal range, the
// error is at most 2 units in the last place of the 64-bit significand: y
// log2 x is known to about |y| 2^-75 + 2^-112, and the result is rounded once,
// to nearest, from it. The MPFR test (extended/tests/power_mpfr_test.cpp)
// holds seeded sweeps and hard cases to 2 units and prints the largest error
// it finds. A result that the format holds exactly (2^10, 4^0.5, 10^3) comes
// out exact.
// The special cases, in this order:
//   x or y a NaN or infinite, or x <= 0    the default NaN (0/0's bits)
//   y = 0 or x = 1                         exactly 1
//   y = 1                                  x exactly
//   a result beyond the largest finite     +infinity
//   a result below the normal range        a subnormal, rounded once, or +0
// Subnormal x are taken as they are. Does not allocate or throw, and has no
// precondition.
Extended Pow(Extended x, Extended y) noexcept;

}  // namespace orifice
