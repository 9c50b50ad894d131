// SPDX-License-Identifier: MIT
// ReadNumber accepts exactly the texts of the field grammar (within the
// double-extended range), with the sign and magnitude the text says, and a
// double written with 17 digits reads back as that double.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calc/number_text.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_check;
  if (size == 0) return 0;
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto value = orifice::ReadNumber(text, separator);
  const Shape shape = ParseShape(text, separator);
  if (value) {
    if (!shape.valid) Fail("accepted a text outside the grammar", text);
    if (!std::isfinite(*value)) Fail("read a value that is not finite", text);
    if (std::signbit(*value) != shape.negative) Fail("sign differs from the text", text);
    if (!shape.zeroMantissa && shape.order >= 4934) Fail("accepted a value beyond the range", text);
    if (shape.zeroMantissa && *value != 0) Fail("a zero mantissa read as non-zero", text);
    if (!shape.zeroMantissa && shape.order > -4940 && *value == 0) Fail("a number read as zero", text);
    if (!shape.zeroMantissa && shape.order > -4900 && shape.order < 4900) {
      const long double magnitude = std::fabs(*value);
      if (magnitude < std::pow(10.0L, shape.order - 1) * 0.999999L ||
          magnitude >= std::pow(10.0L, shape.order) * 1.000001L) {
        Fail("magnitude differs from the text", text);
      }
    }
  } else if (shape.valid && (shape.zeroMantissa || shape.order <= 4932)) {
    Fail("rejected a text of the grammar within the range", text);
  }

  // A double written with 17 significant digits reads back as itself.
  if (size >= 9) {
    double d;
    std::memcpy(&d, data + 1, sizeof d);
    if (std::isfinite(d)) {
      char buffer[64];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 17).ptr;
      const std::string_view written(buffer, static_cast<std::size_t>(end - buffer));
      const auto back = orifice::ReadNumber(written, '.');
      if (!back || static_cast<double>(*back) != d || std::signbit(*back) != std::signbit(d)) {
        Fail("a double did not read back from its 17 digits", written);
      }
    }
  }
  return 0;
}
