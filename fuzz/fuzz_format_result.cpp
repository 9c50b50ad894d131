// SPDX-License-Identifier: MIT
// FormatResult writes every double and every double-extended bit pattern in
// the result's shape, close to the value, the same with either separator,
// and reading its text back and writing it again gives the same text. The
// bit patterns come raw: the encodings that the x87 unit refuses as operands
// (unnormals, pseudo-infinities, pseudo-NaNs) must come out as the NaNs the
// unit takes them for, and pseudo-denormals as their values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/number_text.hpp"
#include "fuzz_check.hpp"

namespace {

void Check(long double x) {
  using namespace fuzz_check;
  const std::string text = orifice::FormatResult(x, '.');
  if (!IsResultShape(text, '.')) Fail("result shape", text);

  std::string comma = text;
  for (char& c : comma) {
    if (c == '.') c = ',';
  }
  if (orifice::FormatResult(x, ',') != comma) Fail("the separator changes more than the point", text);

  // The processor's own judgement (an unordered comparison), not the
  // classification that FormatResult shares.
  if (std::isnan(x)) {
    if (text != "NAN") Fail("NaN not written as NAN", text);
    return;
  }
  if (std::isinf(x)) {
    if (text != (x < 0 ? "-INF" : "INF")) Fail("infinity", text);
    return;
  }
  const auto back = orifice::ReadNumber(text, '.');
  if (!back) Fail("a result text does not read", text);
  const long double magnitude = std::fabs(x);
  if (magnitude < 1e15L) {
    // Two roundings: to 18 significant digits (at most half a unit of the
    // eighteenth, 0.0005 below 10^15), then half away from zero at the second
    // decimal (0.005); reading the text back adds up to half a step of the
    // format at that magnitude.
    const long double step = std::nextafter(magnitude, HUGE_VALL) - magnitude;
    if (std::fabs(*back - x) > 0.0055L + step) Fail("fixed form too far from the value", text);
  } else if (std::fabs(*back / x - 1) > 1e-14L) {
    Fail("text too far from the value", text);
  }
  if (*back != 0 && std::signbit(*back) != std::signbit(x)) Fail("sign", text);
  if (orifice::FormatResult(*back, '.') != text) Fail("reading and writing again changes the text", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 8) {
    double d;
    std::memcpy(&d, data, sizeof d);
    Check(d);
  }
  if (size >= 10) {
    // The x87 format in memory, any bits: 64-bit significand, then sign and
    // exponent.
    long double x = 0;
    std::memcpy(&x, data, 10);
    Check(x);
  }
  return 0;
}
