// SPDX-License-Identifier: MIT
#include "calc/number_text.hpp"

#include <langinfo.h>
#include <locale.h>

#include "calc/form_rules.hpp"
#include "extended/decimal18.hpp"
#include "extended/decimal_reading.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace orifice {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::atomic<char>& Separator() {
  static std::atomic<char> separator{DecimalSeparatorOfLocale("")};
  return separator;
}

// Writes the text for zero: "0", the separator, "00". Returns its end.
char* WriteZero(char* out, char separator) {
  *out++ = '0';
  *out++ = separator;
  *out++ = '0';
  *out++ = '0';
  return out;
}

// "00" to "99".
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes n in decimal, at least minDigits digits (leading zeros). Returns the
// end.
char* WriteDecimal(char* out, std::uint64_t n, int minDigits) {
  char buffer[20];
  char* begin = buffer + sizeof buffer;
  while (n >= 100) {
    begin -= 2;
    std::memcpy(begin, &kDigitPairs[2 * (n % 100)], 2);
    n /= 100;
  }
  if (n >= 10) {
    begin -= 2;
    std::memcpy(begin, &kDigitPairs[static_cast<std::size_t>(2 * n)], 2);
  } else {
    *--begin = static_cast<char>('0' + n);
  }
  while (buffer + sizeof buffer - begin < minDigits) *--begin = '0';
  return std::copy(begin, buffer + sizeof buffer, out);
}

// The scientific form of a rounded magnitude of 1E18 or more: at most 15
// significant digits (half up on the 16th of the 18), no trailing zeros,
// "E" and the exponent without plus sign or leading zeros. Returns its end.
char* WriteScientific(char* out, bool negative, Decimal18 d, char separator) {
  std::uint64_t kept = d.digits / 1000;  // 15 digits
  int pointPlace = d.pointPlace;
  if ((d.digits / 100) % 10 >= 5 && ++kept == kPowersOfTen[15]) {
    kept = kPowersOfTen[14];  // 99...9 carried: 1 followed by zeros, one place up
    ++pointPlace;
  }
  int length = 15;
  while (length > 1 && kept % 10 == 0) {
    kept /= 10;
    --length;
  }
  if (negative) *out++ = '-';
  char digits[16];
  WriteDecimal(digits, kept, length);
  *out++ = digits[0];
  if (length > 1) {
    *out++ = separator;
    out = std::copy(digits + 1, digits + length, out);
  }
  *out++ = 'E';
  return std::to_chars(out, out + 8, pointPlace - 1).ptr;
}

}  // namespace

char DecimalSeparatorOfLocale(const char* localeName) noexcept {
  const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return '.';
  const char* point = nl_langinfo_l(RADIXCHAR, locale);
  const char separator = point != nullptr ? SeparatorOfDecimalSymbol(point) : '.';
  freelocale(locale);
  return separator;
}

char SeparatorOfDecimalSymbol(std::string_view symbol) noexcept {
  // One byte, and a character of its own: a multi-byte point (or a byte that
  // is not a printable ASCII character) cannot be the separator.
  if (symbol.size() == 1 && symbol[0] > ' ' && symbol[0] < 0x7f && !IsDigit(symbol[0])) return symbol[0];
  return '.';
}

char DecimalSeparator() noexcept {
  return Separator().load(std::memory_order_relaxed);
}

char ReadDecimalSeparator() noexcept {
  const char separator = DecimalSeparatorOfLocale("");
  Separator().store(separator, std::memory_order_relaxed);
  return separator;
}

namespace {

// The grammar, inlined into ReadNumber: its short path is measured in
// nanoseconds.
[[gnu::always_inline]] inline std::optional<NumberText> ParseNumberTextInline(std::string_view text,
                                                                              char separator) noexcept {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;

  NumberText parts;
  if (i < n && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';

  const std::size_t integerBegin = i;
  while (i < n && IsDigit(text[i])) ++i;
  parts.integerDigits = text.substr(integerBegin, i - integerBegin);

  bool hasSeparator = false;
  if (i < n && text[i] == separator) {
    hasSeparator = true;
    const std::size_t fractionBegin = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    parts.fractionDigits = text.substr(fractionBegin, i - fractionBegin);
  }
  if (parts.integerDigits.empty() && !hasSeparator) return std::nullopt;

  // The exponent takes digits only while its value is below 500, so that a
  // digit left over makes the text invalid ("1e5000").
  int exponent = 0;
  bool negativeExponent = false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    while (i < n && IsDigit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - '0');
  }
  parts.exponent = negativeExponent ? -exponent : exponent;

  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;
  return parts;
}

}  // namespace

std::optional<NumberText> ParseNumberText(std::string_view text, char separator) noexcept {
  return ParseNumberTextInline(text, separator);
}

std::optional<Extended> ReadNumber(std::string_view text, char separator) noexcept {
  const std::optional<NumberText> parts = ParseNumberTextInline(text, separator);
  if (!parts) return std::nullopt;

  const std::optional<DecimalDigits> digits = DecimalDigits::Of(parts->integerDigits, parts->fractionDigits);
  if (!digits) return std::nullopt;  // never: the scan took digits only
  const Extended value = ExtendedFromDecimal(parts->negative, *digits, parts->exponent);
  if (IsInf(value)) return std::nullopt;  // beyond the range
  return value;
}

std::string_view PipeDiameterText(std::string_view entry) noexcept {
  std::size_t i = 0;
  for (int dropped = 0; dropped < 2 && i < entry.size(); ++dropped) {
    ++i;  // the character's lead byte, then its continuation bytes
    while (i < entry.size() && (static_cast<unsigned char>(entry[i]) & 0xC0) == 0x80) ++i;
  }
  return entry.substr(i);
}

std::optional<Extended> ReadPipeDiameter(std::string_view entry) noexcept {
  if (!IsNominalSize(entry)) return std::nullopt;
  // "DN" and the whole millimetres (calc/form_rules.hpp holds the list to it).
  unsigned mm = 0;
  for (const char digit : PipeDiameterText(entry)) mm = mm * 10 + static_cast<unsigned>(digit - '0');
  return static_cast<Extended>(mm);
}

std::string FormatResult(Extended value, char separator) {
  // From the bits alone, the same on either back end.
  const ExtendedBits bits = BitsOf(value);
  const bool negative = bits.negative();
  char text[40];
  const std::optional<FiniteNonzero> magnitude = FiniteNonzero::Of(bits);
  if (!magnitude) {
    // A zero, an infinity or a NaN, by ClassOf: an encoding that the x87
    // unit refuses is a NaN.
    switch (ClassOf(bits)) {
      case ExtendedClass::Zero:
        return std::string(text, WriteZero(text, separator));
      case ExtendedClass::Infinity:
        return negative ? "-INF" : "INF";
      default:  // NaN: FiniteNonzero takes every other class
        return "NAN";
    }
  }

  // 18 significant digits, correctly rounded with ties to even: the
  // magnitude is n x 10^(pointPlace - 18), n of 18 digits.
  const Decimal18 significant = SignificantDecimal18(*magnitude);
  const std::uint64_t n = significant.digits;
  const int pointPlace = significant.pointPlace;
  if (pointPlace >= 19) return std::string(text, WriteScientific(text, negative, significant, separator));

  // The value times 100 as an integer: the digits before the third decimal,
  // rounded half away from zero on the next digit alone.
  const int kept = pointPlace + 2;
  if (kept < 0) return std::string(text, WriteZero(text, separator));
  char* out = text;
  if (kept <= 17) {
    const std::uint64_t withNext = n / kPowersOfTen[17 - kept];  // one more digit
    std::uint64_t hundredths = withNext / 10;
    if (withNext % 10 >= 5) ++hundredths;
    if (hundredths == 0) return std::string(text, WriteZero(text, separator));
    if (negative) *out++ = '-';
    out = WriteDecimal(out, hundredths / 100, 1);
    *out++ = separator;
    out = WriteDecimal(out, hundredths % 100, 2);
    return std::string(text, out);
  }
  // 16 to 18 digits before the point: all 18 digits, then zeros.
  if (negative) *out++ = '-';
  char digits[20];
  WriteDecimal(digits, n, 18);
  std::fill_n(digits + 18, 2, '0');
  const int whole = pointPlace;  // digits before the separator
  out = std::copy(digits, digits + whole, out);
  *out++ = separator;
  out = std::copy(digits + whole, digits + whole + 2, out);
  return std::string(text, out);
}

}  // namespace orifice
