// SPDX-License-Identifier: MIT
#pragma once

// The rules of the two pages' controls that every front end applies: the
// nominal sizes a page's list offers (the only sizes a page takes) and the
// one it starts on, the number
// fields' start texts, and the key filter of the number fields. The window
// uses them directly, the web page asks the module for them, and the tests
// and tools read them from here.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orifice {

// The nominal sizes, smallest first, as a page's list shows them.
inline constexpr std::array<std::string_view, 11> kNominalSizes = {
    "DN15", "DN20", "DN25", "DN32", "DN40", "DN50", "DN65", "DN80", "DN100", "DN125", "DN150"};
// Both lists start on DN65.
inline constexpr std::size_t kStartSizeIndex = 6;

// Whether `text` is one of kNominalSizes, byte for byte: the only size texts
// that a page takes, from its list, the command line or a batch file alike.
// "DN65" is one; "dn65", "DN065", "DN65.0", " DN65", "DN-65" and "DN200"
// are not.
constexpr bool IsNominalSize(std::string_view text) noexcept {
  for (const std::string_view size : kNominalSizes) {
    if (size == text) return true;
  }
  return false;
}

// Each size is "DN" and its diameter in whole millimetres, without leading
// zeros: the diameter is read from those digits.
static_assert([] {
  for (const std::string_view size : kNominalSizes) {
    if (size.size() < 3 || size.size() > 5 || size.substr(0, 2) != "DN" || size[2] == '0') return false;
    for (const char c : size.substr(2)) {
      if (c < '0' || c > '9') return false;
    }
  }
  return true;
}());

// The number fields' start texts, written with "." (StartText puts the
// separator in its place): the bore page's head (要减的水压, metres), the
// head-loss page's bore (调压孔板的孔径, millimetres), and both pages'
// velocity (流速, metres per second).
inline constexpr std::string_view kStartHead = "20";
inline constexpr std::string_view kStartBore = "10";
inline constexpr std::string_view kStartVelocity = "1.0";

// A start text with the separator in place of its "." ("1,0" where numbers
// are written with a comma), so that it reads as it shows.
inline std::string StartText(std::string_view text, char separator) {
  std::string written(text);
  for (char& c : written) {
    if (c == '.') c = separator;
  }
  return written;
}

// The number fields' key filter: a typed character stays when it is a digit,
// the decimal separator or a backspace; any other is dropped before it
// reaches the field. Pasted text is not filtered.
constexpr bool KeptByKeyFilter(char32_t c, char separator) noexcept {
  return (c >= U'0' && c <= U'9') || c == static_cast<unsigned char>(separator) || c == U'\b';
}

}  // namespace orifice
