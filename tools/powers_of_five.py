#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes extended/powers_of_five.cpp: 5^(56 j) for j from -90 to 88, each
as a 128-bit integer B with its top bit set and a power of two 2^e, such that
the power lies in [B, B + 1) x 2^e (B is the power's leading 128 bits,
truncated; for a negative power, 2^-e / 5^(56 |j|) truncated). Python's
integers are exact, so B is exact too.

    tools/powers_of_five.py > extended/powers_of_five.cpp
"""

STEP, FIRST, LAST = 56, -90, 88


def leading128(j):
    n = STEP * j
    if n >= 0:
        p = 5**n
        shift = p.bit_length() - 128
        b = p >> shift if shift >= 0 else p << -shift
        return b, shift
    p = 5**-n
    k = 127 + p.bit_length()  # 2^k / p lies in [2^127, 2^128)
    return (1 << k) // p, -k


def main():
    print("// SPDX-License-Identifier: MIT")
    print("// Written by tools/powers_of_five.py; do not edit.")
    print('#include "extended/powers_of_five.hpp"')
    print()
    print("namespace orifice::detail {")
    print()
    print(f"const std::array<PowerOfFive128, {LAST - FIRST + 1}> kPowersOfFive128 = {{{{")
    entries = []
    for j in range(FIRST, LAST + 1):
        b, e = leading128(j)
        assert (1 << 127) <= b < (1 << 128)
        entries.append((f"{{0x{b >> 64:016x}, 0x{b & (2**64 - 1):016x}, {e}}},", f"// 5^{STEP * j}"))
    width = max(len(entry) for entry, _ in entries)
    for entry, comment in entries:
        print(f"    {entry:<{width}}  {comment}")
    print("}};")
    print()
    print("}  // namespace orifice::detail")


if __name__ == "__main__":
    main()
