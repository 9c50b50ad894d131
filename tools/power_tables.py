#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes extended/power_tables.hpp: the fixed-point constants of
extended/power.cpp, each rounded to nearest (ties to even) from its exact
value:

  R_j = 2^16 / (1 + (j + 1/2)/128) rounded to an integer, for j from 0 to
      127: the mantissa's reciprocal points, so that m R_j / 2^16 lies
      within 2^-7.9 of 1 for m in [1 + j/128, 1 + (j + 1)/128);
  -log2(R_j / 2^16) x 2^112, their logarithms;
  2^(k/64) x 2^127 for k from 0 to 63, the powers of the exponent's points;
  log2(e) x 2^126 and ln(2) x 2^128.

Python's decimal module computes ln and powers correctly rounded to its
precision, 90 digits here (about 300 bits), and its values convert to exact
fractions, so the rounding below is exact.

    tools/power_tables.py > extended/power_tables.hpp
"""

from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 90


def fixed(value, fraction_bits):
    scaled = round(Fraction(value) * 2**fraction_bits)  # Fraction's round: ties to even
    assert 0 <= scaled < 2**128
    return scaled


def words(n):
    return f"{{0x{n >> 64:016x}ULL, 0x{n & (2**64 - 1):016x}ULL}}"


def main():
    ln2 = Decimal(2).ln()
    print("// SPDX-License-Identifier: MIT")
    print("// Written by tools/power_tables.py; do not edit.")
    print("#pragma once")
    print()
    print("#include <cstdint>")
    print()
    print("namespace orifice::detail {")
    print()
    print("// An unsigned 128-bit fixed-point constant, its high word first.")
    print("struct FixedWords {")
    print("  std::uint64_t high;")
    print("  std::uint64_t low;")
    print("};")
    print()
    print("// clang-format off")
    print("// R_j and -log2(R_j / 2^16) x 2^112.")
    print("struct ReciprocalPoint {")
    print("  std::uint32_t reciprocal;")
    print("  FixedWords log2OfInverse;")
    print("};")
    print("inline constexpr ReciprocalPoint kReciprocalPoints[128] = {")
    for j in range(128):
        r = round(Fraction(2**16) / (1 + Fraction(2 * j + 1, 256)))
        log2_inverse = -(Decimal(r) / 2**16).ln() / ln2
        print(f"    {{{r}, {words(fixed(log2_inverse, 112))}}},  // j = {j}")
    print("};")
    print()
    print("// 2^(k/64) x 2^127.")
    print("inline constexpr FixedWords kTwoToPoint[64] = {")
    for k in range(64):
        print(f"    {words(fixed(Decimal(2) ** (Decimal(k) / 64), 127))},  // k = {k}")
    print("};")
    print()
    print(f"inline constexpr FixedWords kLog2OfE = {words(fixed(1 / ln2, 126))};  // x 2^126")
    print(f"inline constexpr FixedWords kLn2 = {words(fixed(ln2, 128))};  // x 2^128")
    print("// clang-format on")
    print()
    print("}  // namespace orifice::detail")


if __name__ == "__main__":
    main()
