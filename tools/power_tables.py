#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes extended/power_tables.hpp: the constants of extended/power.cpp as
the bits of double-extended values, each value v as the pair hi + lo where hi
is v rounded to nearest (ties to even) to a 64-bit significand and lo is
v - hi rounded the same way, so that hi + lo holds v to about 128 bits:

  log2(1 + j/64) for j from 0 to 63, the logarithms of the mantissa's points;
  2^(k/64) for k from 0 to 63, the powers of the exponent's points;
  2 / ln 2 and ln 2;
  1/(2i + 1) for i from 1 to 5, the atanh series' coefficients, and 1/i! for
  i from 2 to 8, the exponential's (a single value each: they only shape
  terms that are small beside the leading ones).

Python's decimal module computes ln and powers correctly rounded to its
precision, 80 digits here (over 260 bits), and its values convert to exact
fractions, so the rounding to 64 bits below is exact.

    tools/power_tables.py > extended/power_tables.hpp
"""

from decimal import Decimal, getcontext
from fractions import Fraction
import math

getcontext().prec = 80


def round64(v):
    """v (a Fraction) rounded to nearest, ties to even, to a 64-bit
    significand: (significand, signExponent) of the double-extended format."""
    if v == 0:
        return 0, 0
    sign = 0x8000 if v < 0 else 0
    a = abs(v)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    sig = round(a * Fraction(2) ** (63 - e))  # Fraction's round: ties to even
    if sig == 1 << 64:
        sig >>= 1
        e += 1
    assert 1 << 63 <= sig < 1 << 64
    return sig, sign | (e + 16383)


def value(bits):
    sig, se = bits
    if sig == 0:
        return Fraction(0)
    v = Fraction(sig) * Fraction(2) ** ((se & 0x7FFF) - 16383 - 63)
    return -v if se & 0x8000 else v


def pair(v):
    hi = round64(v)
    lo = round64(v - value(hi))
    assert abs(v - value(hi) - value(lo)) <= abs(v) * Fraction(1, 2**126)
    return hi, lo


def bits(b):
    return f"{{0x{b[0]:016x}ULL, 0x{b[1]:04x}}}"


def main():
    ln2 = Decimal(2).ln()
    print("// SPDX-License-Identifier: MIT")
    print("// Written by tools/power_tables.py; do not edit.")
    print("#pragma once")
    print()
    print('#include "extended/extended_bits.hpp"')
    print()
    print("namespace orifice::detail {")
    print()
    print("// clang-format off")
    print("// A value held as hi + lo, hi rounded to 64 bits, lo the rest rounded.")
    print("struct ExtendedPair {")
    print("  ExtendedBits hi;")
    print("  ExtendedBits lo;")
    print("};")
    print()
    print("// log2(1 + j/64).")
    print("inline constexpr ExtendedPair kLog2OfPoint[64] = {")
    for j in range(64):
        v = Fraction((Decimal(64 + j) / 64).ln() / ln2) if j else Fraction(0)
        hi, lo = pair(v)
        print(f"    {{{bits(hi)}, {bits(lo)}}},  // j = {j}")
    print("};")
    print()
    print("// 2^(k/64).")
    print("inline constexpr ExtendedPair kTwoToPoint[64] = {")
    for k in range(64):
        v = Fraction(Decimal(2) ** (Decimal(k) / 64)) if k else Fraction(1)
        hi, lo = pair(v)
        print(f"    {{{bits(hi)}, {bits(lo)}}},  // k = {k}")
    print("};")
    print()
    hi, lo = pair(Fraction(2 / ln2))
    print(f"inline constexpr ExtendedPair kTwoOverLn2 = {{{bits(hi)}, {bits(lo)}}};")
    hi, lo = pair(Fraction(ln2))
    print(f"inline constexpr ExtendedPair kLn2 = {{{bits(hi)}, {bits(lo)}}};")
    print()
    print("// 1/3, 1/5, 1/7, 1/9, 1/11.")
    print("inline constexpr ExtendedBits kAtanhCoefficients[5] = {")
    for i in range(1, 6):
        print(f"    {bits(round64(Fraction(1, 2 * i + 1)))},")
    print("};")
    print("// 1/2!, 1/3!, ..., 1/8!.")
    print("inline constexpr ExtendedBits kExpCoefficients[7] = {")
    for i in range(2, 9):
        print(f"    {bits(round64(Fraction(1, math.factorial(i))))},")
    print("};")
    print("// clang-format on")
    print()
    print("}  // namespace orifice::detail")


if __name__ == "__main__":
    main()
