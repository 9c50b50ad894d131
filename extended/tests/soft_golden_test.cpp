// SPDX-License-Identifier: MIT
// The software double-extended format's operations on their hard cases, held
// as the bits that the x87 unit gives: ties, carries and cancellation,
// subnormal edges, overflow, and NaNs in and out. It runs on every processor,
// so that arm64 and the browser's module, which have no x87 unit beside
// them, are held to the same bits; where there is one, each row is also
// checked against it, so the table cannot drift from the unit it copies.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "extended/soft_extended.hpp"
#include "extended/x87_bits.hpp"

namespace orifice {
namespace {

struct GoldenCase {
  char op;  // + - * / and s, the square root of a
  ExtendedBits a;
  ExtendedBits b;
  ExtendedBits want;
  const char* what;
};

// Made by the x87 unit of an x86-64 machine, rounding to nearest with its
// 64-bit precision.
// clang-format off
constexpr GoldenCase kGolden[] = {
  {'+', {0x8000000000000000ULL, 0x3fff}, {0x8000000000000000ULL, 0x3fbf}, {0x8000000000000000ULL, 0x3fff}, "1 + half an ulp: a tie, to even (down)"},
  {'+', {0x8000000000000001ULL, 0x3fff}, {0x8000000000000000ULL, 0x3fbf}, {0x8000000000000002ULL, 0x3fff}, "odd + half an ulp: a tie, to even (up)"},
  {'+', {0x8000000000000000ULL, 0x3fff}, {0x8000000000000001ULL, 0x3fbf}, {0x8000000000000001ULL, 0x3fff}, "1 + just over half an ulp: up"},
  {'+', {0xffffffffffffffffULL, 0x3fff}, {0x8000000000000000ULL, 0x3fbf}, {0x8000000000000000ULL, 0x4000}, "carry out of the significand at a tie"},
  {'-', {0x8000000000000001ULL, 0x4000}, {0xffffffffffffffffULL, 0x3fff}, {0xc000000000000000ULL, 0x3fc1}, "cancellation: normalised by 62 places"},
  {'-', {0x8000000000000000ULL, 0x3fff}, {0x8000000000000000ULL, 0x3fbe}, {0x8000000000000000ULL, 0x3fff}, "1 - a quarter ulp: below 1, rounds back to 1"},
  {'-', {0x8000000000000000ULL, 0x3fff}, {0xc000000000000000ULL, 0x3fbe}, {0xffffffffffffffffULL, 0x3ffe}, "1 - three eighths of an ulp"},
  {'-', {0x8000000000000000ULL, 0x3fff}, {0x8000000000000000ULL, 0x3fff}, {0x0000000000000000ULL, 0x0000}, "x - x: +0"},
  {'+', {0x8000000000000000ULL, 0xbfff}, {0x8000000000000000ULL, 0x3fff}, {0x0000000000000000ULL, 0x0000}, "-1 + 1: +0"},
  {'+', {0x0000000000000000ULL, 0x8000}, {0x0000000000000000ULL, 0x8000}, {0x0000000000000000ULL, 0x8000}, "-0 + -0: -0"},
  {'*', {0x8000000000000001ULL, 0x3fff}, {0xc000000000000000ULL, 0x4000}, {0xc000000000000002ULL, 0x4000}, "(1 + ulp) x 3: a tie, to even"},
  {'*', {0x8000000000000003ULL, 0x3fff}, {0xc000000000000000ULL, 0x4000}, {0xc000000000000004ULL, 0x4000}, "(1 + 3 ulp) x 3: a tie, to even (up)"},
  {'*', {0xffffffffffffffffULL, 0x3fff}, {0xffffffffffffffffULL, 0x3fff}, {0xfffffffffffffffeULL, 0x4000}, "largest significands"},
  {'*', {0xffffffffffffffffULL, 0x7ffe}, {0x8000000000000000ULL, 0x4000}, {0x8000000000000000ULL, 0x7fff}, "largest x 2: overflow to infinity"},
  {'*', {0xffffffffffffffffULL, 0xfffe}, {0xffffffffffffffffULL, 0x7ffe}, {0x8000000000000000ULL, 0xffff}, "-largest x largest: -infinity"},
  {'*', {0x8000000000000000ULL, 0x0001}, {0x8000000000000000ULL, 0x3ffe}, {0x4000000000000000ULL, 0x0000}, "smallest normal x 0.5: subnormal, exact"},
  {'*', {0x0000000000000001ULL, 0x0000}, {0x8000000000000000ULL, 0x3ffe}, {0x0000000000000000ULL, 0x0000}, "smallest subnormal x 0.5: a tie, to even (0)"},
  {'*', {0x0000000000000003ULL, 0x0000}, {0x8000000000000000ULL, 0x3ffe}, {0x0000000000000002ULL, 0x0000}, "3 smallest subnormals x 0.5: a tie, to even (2)"},
  {'*', {0x0000000000000001ULL, 0x0000}, {0xc000000000000000ULL, 0x3ffe}, {0x0000000000000001ULL, 0x0000}, "smallest subnormal x 0.75: up"},
  {'*', {0x8000000000000000ULL, 0x0001}, {0x8000000000000000ULL, 0x3fb9}, {0x0000000000000000ULL, 0x0000}, "far below the subnormals: 0"},
  {'*', {0x0000000000000000ULL, 0x7fff}, {0x8000000000000000ULL, 0x7fff}, {0xc000000000000000ULL, 0xffff}, "0 x infinity: the default NaN"},
  {'/', {0x8000000000000000ULL, 0x3fff}, {0xc000000000000000ULL, 0x4000}, {0xaaaaaaaaaaaaaaabULL, 0x3ffd}, "1 / 3"},
  {'/', {0x8000000000000000ULL, 0x4000}, {0xc000000000000000ULL, 0x4000}, {0xaaaaaaaaaaaaaaabULL, 0x3ffe}, "2 / 3"},
  {'/', {0xffffffffffffffffULL, 0x3fff}, {0x8000000000000001ULL, 0x3fff}, {0xfffffffffffffffdULL, 0x3fff}, "just under 1 / just over 1"},
  {'/', {0x8000000000000000ULL, 0x3fff}, {0x0000000000000000ULL, 0x0000}, {0x8000000000000000ULL, 0x7fff}, "1 / +0: +infinity"},
  {'/', {0x8000000000000000ULL, 0x3fff}, {0x0000000000000000ULL, 0x8000}, {0x8000000000000000ULL, 0xffff}, "1 / -0: -infinity"},
  {'/', {0x0000000000000000ULL, 0x0000}, {0x0000000000000000ULL, 0x0000}, {0xc000000000000000ULL, 0xffff}, "0 / 0: the default NaN"},
  {'/', {0x8000000000000000ULL, 0x7fff}, {0x8000000000000000ULL, 0x7fff}, {0xc000000000000000ULL, 0xffff}, "infinity / infinity: the default NaN"},
  {'/', {0xffffffffffffffffULL, 0x7ffe}, {0x8000000000000000ULL, 0x3ffe}, {0x8000000000000000ULL, 0x7fff}, "largest / 0.5: overflow"},
  {'/', {0x8000000000000000ULL, 0x0001}, {0x8000000000000000ULL, 0x4000}, {0x4000000000000000ULL, 0x0000}, "smallest normal / 2: subnormal"},
  {'/', {0x0000000000000003ULL, 0x0000}, {0x8000000000000000ULL, 0x4000}, {0x0000000000000002ULL, 0x0000}, "3 smallest subnormals / 2: a tie, to even"},
  {'/', {0x0000000000000001ULL, 0x0000}, {0xffffffffffffffffULL, 0x7ffe}, {0x0000000000000000ULL, 0x0000}, "smallest subnormal / largest: 0"},
  {'/', {0x0000000000000001ULL, 0x0000}, {0x8000000000000000ULL, 0x3fc0}, {0x8000000000000000ULL, 0x0001}, "smallest subnormal / 2^-63: normal"},
  {'s', {0x8000000000000000ULL, 0x4000}, {0x0000000000000000ULL, 0x0000}, {0xb504f333f9de6484ULL, 0x3fff}, "sqrt 2"},
  {'s', {0x9000000000000000ULL, 0x4002}, {0x0000000000000000ULL, 0x0000}, {0xc000000000000000ULL, 0x4000}, "sqrt 9: exact"},
  {'s', {0x8000000000000001ULL, 0x3fff}, {0x0000000000000000ULL, 0x0000}, {0x8000000000000000ULL, 0x3fff}, "sqrt(1 + ulp): just above 1"},
  {'s', {0xffffffffffffffffULL, 0x3ffe}, {0x0000000000000000ULL, 0x0000}, {0xffffffffffffffffULL, 0x3ffe}, "sqrt(1 - ulp/2)"},
  {'s', {0xffffffffffffffffULL, 0x7ffe}, {0x0000000000000000ULL, 0x0000}, {0xffffffffffffffffULL, 0x5ffe}, "sqrt of the largest"},
  {'s', {0x0000000000000001ULL, 0x0000}, {0x0000000000000000ULL, 0x0000}, {0xb504f333f9de6484ULL, 0x1fe0}, "sqrt of the smallest subnormal"},
  {'s', {0x0000000000000002ULL, 0x0000}, {0x0000000000000000ULL, 0x0000}, {0x8000000000000000ULL, 0x1fe1}, "sqrt of two smallest subnormals"},
  {'s', {0x0000000000000000ULL, 0x8000}, {0x0000000000000000ULL, 0x0000}, {0x0000000000000000ULL, 0x8000}, "sqrt(-0): -0"},
  {'s', {0x8000000000000000ULL, 0xbfff}, {0x0000000000000000ULL, 0x0000}, {0xc000000000000000ULL, 0xffff}, "sqrt(-1): the default NaN"},
  {'s', {0x8000000000000000ULL, 0x7fff}, {0x0000000000000000ULL, 0x0000}, {0x8000000000000000ULL, 0x7fff}, "sqrt(infinity)"},
  {'+', {0xc000000000000005ULL, 0x7fff}, {0x8000000000000000ULL, 0x3fff}, {0xc000000000000005ULL, 0x7fff}, "quiet NaN + 1: the NaN"},
  {'+', {0x8000000000000000ULL, 0x3fff}, {0xc000000000000005ULL, 0xffff}, {0xc000000000000005ULL, 0xffff}, "1 + -quiet NaN: the NaN, its sign kept"},
  {'+', {0x8000000000000005ULL, 0x7fff}, {0x8000000000000000ULL, 0x3fff}, {0xc000000000000005ULL, 0x7fff}, "signalling NaN + 1: quieted"},
  {'*', {0xc000000000000005ULL, 0x7fff}, {0xc000000000000009ULL, 0x7fff}, {0xc000000000000009ULL, 0x7fff}, "two NaNs: the larger significand"},
  {'*', {0xc000000000000009ULL, 0xffff}, {0xc000000000000009ULL, 0x7fff}, {0xc000000000000009ULL, 0x7fff}, "two NaNs, equal significands"},
  {'/', {0x8000000000000003ULL, 0x7fff}, {0xc000000000000001ULL, 0x7fff}, {0xc000000000000001ULL, 0x7fff}, "signalling and quiet NaN"},
  {'s', {0xc000000000000007ULL, 0xffff}, {0x0000000000000000ULL, 0x0000}, {0xc000000000000007ULL, 0xffff}, "sqrt of a NaN: the NaN"},
  {'-', {0x8000000000000000ULL, 0x7fff}, {0x8000000000000000ULL, 0x7fff}, {0xc000000000000000ULL, 0xffff}, "infinity - infinity: the default NaN"},
  {'+', {0xffffffffffffffffULL, 0x7ffe}, {0x8000000000000000ULL, 0x7fbe}, {0x8000000000000000ULL, 0x7fff}, "largest + half its ulp: a tie, up to infinity"},
  {'+', {0xffffffffffffffffULL, 0x7ffe}, {0xffffffffffffffffULL, 0x7fbd}, {0xffffffffffffffffULL, 0x7ffe}, "largest + under half its ulp: largest"},
  {'+', {0x7fffffffffffffffULL, 0x0000}, {0x0000000000000001ULL, 0x0000}, {0x8000000000000000ULL, 0x0001}, "largest subnormal + smallest: smallest normal"},
  {'-', {0x8000000000000000ULL, 0x0001}, {0x0000000000000001ULL, 0x0000}, {0x7fffffffffffffffULL, 0x0000}, "smallest normal - smallest subnormal"},
};
// clang-format on

std::string Hex(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, b.signExponent, b.significand);
  return text;
}

ExtendedBits Soft(const GoldenCase& c) {
  switch (c.op) {
    case '+':
      return soft::Add(c.a, c.b);
    case '-':
      return soft::Sub(c.a, c.b);
    case '*':
      return soft::Mul(c.a, c.b);
    case '/':
      return soft::Div(c.a, c.b);
    default:
      return soft::Sqrt(c.a);
  }
}

TEST(SoftGolden, OperationsGiveTheX87Bits) {
  for (const GoldenCase& c : kGolden) {
    EXPECT_EQ(Hex(Soft(c)), Hex(c.want)) << c.what << ": " << Hex(c.a) << " " << c.op << " " << Hex(c.b);
  }
}

#if defined(ORIFICE_LONG_DOUBLE_IS_X87)
TEST(SoftGolden, TheTableIsTheX87Units) {
  for (const GoldenCase& c : kGolden) {
    const volatile long double a = X87Value(c.a);
    const volatile long double b = X87Value(c.b);
    long double r = 0;
    switch (c.op) {
      case '+':
        r = a + b;
        break;
      case '-':
        r = a - b;
        break;
      case '*':
        r = a * b;
        break;
      case '/':
        r = a / b;
        break;
      default:
        r = __builtin_sqrtl(a);
    }
    EXPECT_EQ(Hex(X87Bits(r)), Hex(c.want)) << c.what;
  }
}
#endif

}  // namespace
}  // namespace orifice
