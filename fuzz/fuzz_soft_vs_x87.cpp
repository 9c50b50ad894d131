// SPDX-License-Identifier: MIT
// The software double-extended format against the x87 unit on arbitrary
// operand bits, and the two back ends' ReadNumber and FormatResult on
// arbitrary texts and bits: any difference is a finding.
//
// Input: one byte choosing the check (its value modulo 3) and the operands'
// form (the next bit, its value divided by 3), then its operands.
//   0: two 10-byte operands for +, -, x, /, square root, comparison and
//      conversion to double; and 8 bytes as a double, converted exactly.
//   1: a number text, read with "." and with ",".
//   2: 10 bytes of a value, written with "." and ",".
// Operands are made canonical (the leading bit as the exponent implies), as
// every value that arithmetic produces is, or taken raw: then the encodings
// that no operation makes (unnormals, pseudo-infinities, pseudo-NaNs,
// pseudo-denormals) come too, which both back ends must read alike.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "extended/soft_extended.hpp"
#include "extended/x87_bits.hpp"
#include "test_support/twin.hpp"

namespace {

using orifice::ExtendedBits;
using orifice::X87Bits;
using orifice::X87Value;

[[noreturn]] void Fail(const char* what, ExtendedBits a, ExtendedBits b) {
  std::fprintf(stderr, "soft and x87 differ: %s on %04x:%016" PRIx64 ", %04x:%016" PRIx64 "\n", what,
               a.signExponent, a.significand, b.signExponent, b.significand);
  std::abort();
}

[[noreturn]] void FailText(const char* what, std::string_view text) {
  std::fprintf(stderr, "the back ends differ: %s on \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// The 10 bytes as a value's bits, canonical or raw.
ExtendedBits Operand(const std::uint8_t* data, bool raw) {
  ExtendedBits b;
  std::memcpy(&b.significand, data, 8);
  std::memcpy(&b.signExponent, data + 8, 2);
  if (raw) return b;
  if ((b.signExponent & 0x7fff) == 0)
    b.significand &= ~(1ULL << 63);
  else
    b.significand |= 1ULL << 63;
  return b;
}

void Operations(const std::uint8_t* data, bool raw) {
  namespace soft = orifice::soft;
  const ExtendedBits a = Operand(data, raw);
  const ExtendedBits b = Operand(data + 10, raw);
  volatile long double va = X87Value(a);
  volatile long double vb = X87Value(b);
  if (soft::Add(a, b) != X87Bits(va + vb)) Fail("+", a, b);
  if (soft::Sub(a, b) != X87Bits(va - vb)) Fail("-", a, b);
  if (soft::Mul(a, b) != X87Bits(va * vb)) Fail("*", a, b);
  if (soft::Div(a, b) != X87Bits(va / vb)) Fail("/", a, b);
  if (soft::Sqrt(a) != X87Bits(__builtin_sqrtl(va))) Fail("sqrt", a, b);
  const long double xa = va, xb = vb;
  const std::partial_ordering order = soft::Compare(a, b);
  if ((order == std::partial_ordering::less) != (xa < xb) ||
      (order == std::partial_ordering::equivalent) != (xa == xb) ||
      (order == std::partial_ordering::greater) != (xa > xb)) {
    Fail("comparison", a, b);
  }
  const double want = static_cast<double>(va);
  const double got = soft::ToDouble(a);
  if (std::memcmp(&want, &got, 8) != 0) Fail("to double", a, b);

  double d = 0;
  std::memcpy(&d, data + 20, 8);
  volatile double vd = d;
  if (soft::FromDouble(d) != X87Bits(static_cast<long double>(vd))) Fail("from double", a, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0] % 3;
  const bool raw = (data[0] / 3) % 2 != 0;
  ++data;
  --size;
  if (mode == 0) {
    if (size < 28) return 0;
    Operations(data, raw);
  } else if (mode == 1) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {'.', ','}) {
      if (own::ReadNumber(text, separator) != twin::ReadNumber(text, separator)) FailText("ReadNumber", text);
    }
  } else {
    if (size < 10) return 0;
    const ExtendedBits v = Operand(data, raw);
    const twin::Bits value{v.significand, v.signExponent};
    for (const char separator : {'.', ','}) {
      const std::string own = own::FormatResult(value, separator);
      if (own != twin::FormatResult(value, separator)) FailText("FormatResult", own);
    }
  }
  return 0;
}
