// SPDX-License-Identifier: MIT
#pragma once

// The decimal constants of the formulas: the double-extended values nearest
// to them, not the nearest doubles. 9.8 and 1.1 lie just above, 1.175 just
// below; 19.6 is exactly 2 x 9.8 and 1.75 is exact. They are written as their
// bits, which the x87 unit gives for the literals 9.8L, 1.175L, 1.1L and 19.6L
// (a test checks that on x86).

#include "extended/extended.hpp"

namespace orifice {

inline constexpr ExtendedBits kNinePointEightBits{0x9CCCCCCCCCCCCCCDULL, 0x4002};
inline constexpr ExtendedBits kOnePointOneSevenFiveBits{0x9666666666666666ULL, 0x3FFF};
inline constexpr ExtendedBits kOnePointOneBits{0x8CCCCCCCCCCCCCCDULL, 0x3FFF};
inline constexpr ExtendedBits kNineteenPointSixBits{0x9CCCCCCCCCCCCCCDULL, 0x4003};
inline constexpr ExtendedBits kOnePointSevenFiveBits{0xE000000000000000ULL, 0x3FFF};
// pi rounded to 64 bits (the x87 unit's fldpi): C90FDAA22168C234 C4C6... rounds up.
inline constexpr ExtendedBits kPiBits{0xC90FDAA22168C235ULL, 0x4000};
// 1.3, the exponent of the pipe friction term: A666... rounds down.
inline constexpr ExtendedBits kOnePointThreeBits{0xA666666666666666ULL, 0x3FFF};
// The Hazen-Williams formula's exponents 1.852 and 4.87 and its 2.9e-7 (MPa,
// L/s and m): all three round down to 64 bits.
inline constexpr ExtendedBits kOnePointEightFiveTwoBits{0xED0E5604189374BCULL, 0x3FFF};
inline constexpr ExtendedBits kFourPointEightSevenBits{0x9BD70A3D70A3D70AULL, 0x4001};
inline constexpr ExtendedBits kHazenWilliamsFactorBits{0x9BB14BE7DFF8A395ULL, 0x3FE9};

#if defined(ORIFICE_EXTENDED_SOFT)
inline constexpr Extended kNinePointEight = FromBits(kNinePointEightBits);
inline constexpr Extended kOnePointOneSevenFive = FromBits(kOnePointOneSevenFiveBits);
inline constexpr Extended kOnePointOne = FromBits(kOnePointOneBits);
inline constexpr Extended kNineteenPointSix = FromBits(kNineteenPointSixBits);
inline constexpr Extended kOnePointSevenFive = FromBits(kOnePointSevenFiveBits);
inline constexpr Extended kPi = FromBits(kPiBits);
inline constexpr Extended kOnePointThree = FromBits(kOnePointThreeBits);
inline constexpr Extended kOnePointEightFiveTwo = FromBits(kOnePointEightFiveTwoBits);
inline constexpr Extended kFourPointEightSeven = FromBits(kFourPointEightSevenBits);
inline constexpr Extended kHazenWilliamsFactor = FromBits(kHazenWilliamsFactorBits);
#else
inline constexpr Extended kNinePointEight = 9.8L;
inline constexpr Extended kOnePointOneSevenFive = 1.175L;
inline constexpr Extended kOnePointOne = 1.1L;
inline constexpr Extended kNineteenPointSix = 19.6L;
inline constexpr Extended kOnePointSevenFive = 1.75L;
inline constexpr Extended kPi = 3.14159265358979323846264338327950288L;
inline constexpr Extended kOnePointThree = 1.3L;
inline constexpr Extended kOnePointEightFiveTwo = 1.852L;
inline constexpr Extended kFourPointEightSeven = 4.87L;
inline constexpr Extended kHazenWilliamsFactor = 2.9e-7L;
static_assert(kNineteenPointSix == 2 * kNinePointEight);
#endif

}  // namespace orifice
