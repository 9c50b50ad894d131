// SPDX-License-Identifier: MIT
#pragma once

// The conversions between the texts of the number fields and numbers, and
// between results and their two-decimal texts. They never consult the C
// library's current locale: the decimal separator is always the one given.

#include <optional>
#include <string>
#include <string_view>

#include "extended/extended.hpp"

namespace orifice {

// The process's decimal separator, shared by reading and writing. It is taken
// from the user's locale on first use and changes only by ReadDecimalSeparator.
char DecimalSeparator() noexcept;

// Reads the decimal separator again from the user's locale (LC_ALL,
// LC_NUMERIC, LANG), for when the system announces a change of its regional
// settings. Returns the new separator.
char ReadDecimalSeparator() noexcept;

// The decimal point of the named locale ("" for the user's, from the
// environment) when it is a single one-byte character, else "." (also when
// the locale cannot be loaded).
char DecimalSeparatorOfLocale(const char* localeName) noexcept;

// The separator for a locale's decimal symbol, given as UTF-8 text: the
// symbol when it is a single one-byte character (printable ASCII, not a
// digit), else ".". DecimalSeparatorOfLocale applies it to the C library's
// locale; the web page to the browser's language.
char SeparatorOfDecimalSymbol(std::string_view symbol) noexcept;

// Reads a number field's text: spaces (only code 32), at most one sign, a
// mantissa of digits with at most one separator (the separator alone reads as
// 0), an optional exponent "e"/"E" with at most one sign and any number of
// digits (digits are taken only while its value is below 500), spaces, end.
// The value is correctly rounded to the nearest double-extended value; a "-"
// on zero gives negative zero; too small a value becomes subnormal or zero.
// Returns nothing for any other text and for a value beyond the double-extended
// range. The C library takes no part: texts of at most 19 significant digits
// with a power of ten up to 27 take one correctly rounded operation; the
// rest 128-bit bounds and, when those cannot tell, an exact comparison on
// fixed-size integers. Nothing allocates.
std::optional<Extended> ReadNumber(std::string_view text, char separator = DecimalSeparator()) noexcept;

// A number field's text taken apart by ReadNumber's grammar, before any
// rounding: the value is (integerDigits fractionDigits) x 10^(exponent -
// fractionDigits.size()), negative when `negative`. The digits are views into
// the text; `exponent` is the one ReadNumber uses (its digits taken while its
// value is below 500).
struct NumberText {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  int exponent = 0;
};

// The parts of `text` when it follows ReadNumber's grammar, else nothing.
// ReadNumber is this followed by the rounding (and the range check, which
// this leaves out). Does not allocate.
std::optional<NumberText> ParseNumberText(std::string_view text,
                                          char separator = DecimalSeparator()) noexcept;

// The text of the diameter in an entry of the nominal size list, "65" of
// "DN65": the entry without its first two characters (UTF-8 characters),
// unexamined. It means a diameter only for a nominal size (IsNominalSize).
std::string_view PipeDiameterText(std::string_view entry) noexcept;

// The pipe diameter (mm) of a nominal size (IsNominalSize), 65 for "DN65";
// nothing for any other text, which is no pipe.
std::optional<Extended> ReadPipeDiameter(std::string_view entry) noexcept;

// Writes a result with two decimals: the value is first rounded to 18
// significant digits (ties to even), then to the second decimal by the next
// of those digits alone, half away from zero. Zero never carries a sign.
// Rounded magnitudes of 1E18 and more are written in scientific form with at
// most 15 significant digits ("1.5E20"). Every bit pattern gets a text, by
// its ClassOf: infinities give "INF" or "-INF", NaNs "NAN" (the encodings
// that the x87 unit refuses as operands are NaNs to it, and so here), a
// pseudo-denormal the text of its value. The digits are found in fixed-size
// integers on the stack; the one exception that can leave is std::bad_alloc,
// from the returned string.
std::string FormatResult(Extended value, char separator = DecimalSeparator());

}  // namespace orifice
