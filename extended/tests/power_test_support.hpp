// SPDX-License-Identifier: MIT
#pragma once

// What the power function's tests share: decimal texts as double-extended
// values (correctly rounded, the same bits on every back end), a hexadecimal
// form of bits for messages, and the table of Pow's results as the x87
// unit's build gives them.

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "extended/decimal_reading.hpp"
#include "extended/extended.hpp"

namespace orifice::power_testing {

// A plain decimal text ("-0.0105", "1000000") rounded to nearest.
inline Extended Decimal(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t dot = text.find('.');
  const std::string_view integerPart = text.substr(0, dot);
  const std::string_view fractionPart =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  return ExtendedFromDecimal(negative, DecimalDigits::Of(integerPart, fractionPart).value(), 0);
}

inline std::string Hex(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, b.signExponent, b.significand);
  return text;
}

struct GoldenPower {
  ExtendedBits x;
  ExtendedBits y;
  ExtendedBits want;  // Pow(x, y)
  const char* what;
};

// Pow's results as the x87 build computed them once (x and y are the decimal
// texts rounded, or the bits named). On x86 the golden test also holds the
// x87 build's own run to them, and the MPFR test holds every row within the
// error bound of the exact power, so that a row cannot hold a wrong result
// that the code merely repeats; the soft back end and arm64 must give the
// same bits.
// clang-format off
inline constexpr GoldenPower kGoldenPowers[] = {
  {{0xac083126e978d4feULL, 0x3ff8}, {0xa666666666666666ULL, 0x3fff}, {0xaf6607eb3e51d769ULL, 0x3ff6}, "0.0105^1.3: a restrictor's bore"},
  {{0xcccccccccccccccdULL, 0x3ffa}, {0xa666666666666666ULL, 0x3fff}, {0xa6be893f23bdf8cdULL, 0x3ff9}, "0.05^1.3"},
  {{0x8000000000000000ULL, 0x3ffe}, {0xa666666666666666ULL, 0x3fff}, {0xcfefc5e67299eb90ULL, 0x3ffd}, "0.5^1.3"},
  {{0xa000000000000000ULL, 0x4001}, {0xed0e5604189374bcULL, 0x3fff}, {0x9d9c093b7644f9bcULL, 0x4003}, "5^1.852: 5 L/s"},
  {{0xa000000000000000ULL, 0x4002}, {0xed0e5604189374bcULL, 0x3fff}, {0x8e3e21c422dc0ad1ULL, 0x4005}, "10^1.852"},
  {{0xa000000000000000ULL, 0x4004}, {0xed0e5604189374bcULL, 0x3fff}, {0xe7b72bf27cf92db8ULL, 0x4008}, "40^1.852"},
  {{0xf000000000000000ULL, 0x4005}, {0xed0e5604189374bcULL, 0x3fff}, {0xdd8faa285ca486a6ULL, 0x400b}, "120^1.852: C of new steel"},
  {{0xcccccccccccccccdULL, 0x3ffb}, {0x9bd70a3d70a3d70aULL, 0x4001}, {0xe25183bf9c396623ULL, 0x3fee}, "0.1^4.87"},
  {{0x8b780346dc5d6388ULL, 0x3ffb}, {0x9bd70a3d70a3d70aULL, 0x4001}, {0x8b61c2fa107e1691ULL, 0x3fec}, "0.0681^4.87: DN65's bore"},
  {{0x8637bd05af6c69b6ULL, 0x3feb}, {0x8000000000000000ULL, 0xc002}, {0xaf298d050e4395d3ULL, 0x409e}, "1e-6^-8"},
  {{0xf424000000000000ULL, 0x4012}, {0x8000000000000000ULL, 0x4002}, {0xaf298d050e4395d7ULL, 0x409e}, "1e6^8"},
  {{0xf424000000000000ULL, 0x4012}, {0xf000000000000000ULL, 0xc001}, {0xb6b00d69bb55c8d1ULL, 0x3f69}, "1e6^-7.5"},
  {{0xffffffffffffffffULL, 0x3ffe}, {0x8000000000000000ULL, 0x4002}, {0xfffffffffffffff8ULL, 0x3ffe}, "(1 - 2^-64)^8, just below 1"},
  {{0x8000000000000001ULL, 0x3fff}, {0x8000000000000000ULL, 0xc002}, {0xfffffffffffffff0ULL, 0x3ffe}, "(1 + 2^-63)^-8, just above 1"},
  {{0xffffffffffffffffULL, 0x4002}, {0xed0e5604189374bcULL, 0x3fff}, {0xa9d60fc2dc549685ULL, 0x4006}, "just below 16, ^1.852"},
  {{0x8000000000000001ULL, 0x3ff9}, {0x9bd70a3d70a3d70aULL, 0x4001}, {0xdbcaf1c6f9e2f24cULL, 0x3fe1}, "just above 1/64, ^4.87"},
  {{0x8000000000000000ULL, 0x4001}, {0x8000000000000000ULL, 0x3ffe}, {0x8000000000000000ULL, 0x4000}, "4^0.5 = 2"},
  {{0x8000000000000000ULL, 0x4000}, {0xa000000000000000ULL, 0x4002}, {0x8000000000000000ULL, 0x4009}, "2^10 = 1024"},
  {{0xa000000000000000ULL, 0x4002}, {0xc000000000000000ULL, 0x4000}, {0xfa00000000000000ULL, 0x4008}, "10^3 = 1000"},
  {{0xc000000000000000ULL, 0x4000}, {0xcccccccccccccccdULL, 0x3ffb}, {0x8edd1fc964445a24ULL, 0x3fff}, "3^0.1"},
  {{0x8000000000000000ULL, 0x4000}, {0xfffe000000000000ULL, 0x400c}, {0xb504f333f9de6484ULL, 0x7ffe}, "2^16383.5: the top binade"},
  {{0x8000000000000000ULL, 0x4000}, {0x8020000000000000ULL, 0xc00d}, {0x0000200000000000ULL, 0x0000}, "2^-16400: a subnormal"},
  {{0x8000000000000000ULL, 0x3ffe}, {0x807c000000000000ULL, 0x400d}, {0x0000000000000000ULL, 0x0000}, "0.5^16446: below the subnormals, +0"},
  {{0x0000000000000003ULL, 0x0000}, {0x8000000000000000ULL, 0x3ffd}, {0x8da7c0ce17fc0c00ULL, 0x2ff0}, "(3 x 2^-16445, a subnormal)^0.25"},
  {{0x7fffffffffffffffULL, 0x0000}, {0x8000000000000000ULL, 0xbffe}, {0x8000000000000000ULL, 0x5ffe}, "the largest subnormal^-0.5"},
};
// clang-format on

}  // namespace orifice::power_testing
