// SPDX-License-Identifier: MIT
#include "calc/number_text.hpp"

#include "calc/decimal_digits.hpp"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace orifice {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The "C" locale, made once, for the conversions that must not follow the
// process's current locale.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

std::atomic<char>& Separator() {
  static std::atomic<char> separator{DecimalSeparatorOfLocale("")};
  return separator;
}

// Adds one unit in the last place of a string of decimal digits; a carry past
// the first digit gives a new leading 1 (an empty string becomes "1").
void Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// 10^0 to 10^27: every one is exact in the double-extended format (5^27 is
// below 2^64).
constexpr auto kExactPowersOfTen = [] {
  std::array<Extended, 28> powers{};
  Extended power = 1;
  for (Extended& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The value of a mantissa's digits times 10^exponent when it can be had with
// one correctly rounded operation: at most 19 significant digits make an
// integer that the format holds exactly, and with a power of ten up to 27 a
// single multiplication or division rounds the exact value to nearest, as
// the library's conversion does. Nothing otherwise. The sign is the caller's.
std::optional<Extended> ExactSmallDecimal(std::string_view integerDigits,
                                          std::string_view fractionDigits, int exponent) {
  std::uint64_t mantissa = 0;
  int significant = 0;
  for (const std::string_view part : {integerDigits, fractionDigits}) {
    for (const char c : part) {
      if (significant == 0 && c == '0') continue;
      if (++significant > 19) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  if (mantissa == 0) return Extended{0};
  const int power = exponent - static_cast<int>(fractionDigits.size());
  if (power < -27 || power > 27) return std::nullopt;
  const Extended scale = kExactPowersOfTen[static_cast<std::size_t>(power < 0 ? -power : power)];
  const auto value = static_cast<Extended>(mantissa);
  return power < 0 ? value / scale : value * scale;
}

std::string Zero(char separator) { return std::string{'0', separator, '0', '0'}; }

// The scientific form of a rounded magnitude of 1E18 or more: at most 15
// significant digits (half up on the 16th of the 18), no trailing zeros,
// "E" and the exponent without plus sign or leading zeros.
std::string Scientific(bool negative, const std::string& digits18, int pointPlace,
                       char separator) {
  std::string kept = digits18.substr(0, 15);
  if (digits18[15] >= '5') {
    Increment(kept);
    if (kept.size() > 15) {
      kept.pop_back();
      ++pointPlace;
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

  std::string text = negative ? "-" : "";
  text += kept[0];
  if (kept.size() > 1) {
    text += separator;
    text.append(kept, 1);
  }
  text += 'E';
  text += std::to_string(pointPlace - 1);
  return text;
}

}  // namespace

char DecimalSeparatorOfLocale(const char* localeName) {
  const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return '.';
  const char* point = nl_langinfo_l(RADIXCHAR, locale);
  char separator = '.';
  // One byte, and a character of its own: a multi-byte point (or a byte that
  // is not a printable ASCII character) cannot be the separator.
  if (point != nullptr && point[0] > ' ' && point[0] < 0x7f && point[1] == '\0' &&
      !IsDigit(point[0])) {
    separator = point[0];
  }
  freelocale(locale);
  return separator;
}

char DecimalSeparator() { return Separator().load(std::memory_order_relaxed); }

char ReadDecimalSeparator() {
  const char separator = DecimalSeparatorOfLocale("");
  Separator().store(separator, std::memory_order_relaxed);
  return separator;
}

std::optional<Extended> ReadNumber(std::string_view text, char separator) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  const std::size_t integerBegin = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::string_view integerDigits = text.substr(integerBegin, i - integerBegin);

  bool hasSeparator = false;
  std::string_view fractionDigits;
  if (i < n && text[i] == separator) {
    hasSeparator = true;
    const std::size_t fractionBegin = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fractionDigits = text.substr(fractionBegin, i - fractionBegin);
  }
  if (integerDigits.empty() && !hasSeparator) return std::nullopt;

  // The exponent takes digits only while its value is below 500, so that a
  // digit left over makes the text invalid ("1e5000").
  int exponent = 0;
  bool negativeExponent = false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    while (i < n && IsDigit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - '0');
  }

  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;

  if (const std::optional<Extended> quick =
          ExactSmallDecimal(integerDigits, fractionDigits, negativeExponent ? -exponent : exponent)) {
    return negative ? -*quick : *quick;
  }

  // A canonical text for the C library's correctly rounded conversion, with
  // "." as the point whatever the separator and the current locale are.
  std::string canonical;
  canonical.reserve(integerDigits.size() + fractionDigits.size() + 10);
  if (negative) canonical += '-';
  canonical += integerDigits.empty() ? std::string_view("0") : integerDigits;
  canonical += '.';
  canonical += fractionDigits;
  canonical += negativeExponent ? "e-" : "e";
  canonical += std::to_string(exponent);

  const Extended value = strtold_l(canonical.c_str(), nullptr, CLocale());
  // The value tells overflow from underflow (both set ERANGE): an infinite
  // value is an overflow (rejected); a small one an underflow to a subnormal
  // or zero, which is no failure.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::optional<Extended> ReadPipeDiameter(std::string_view entry, char separator) {
  std::size_t i = 0;
  for (int dropped = 0; dropped < 2 && i < entry.size(); ++dropped) {
    ++i;  // the character's lead byte, then its continuation bytes
    while (i < entry.size() && (static_cast<unsigned char>(entry[i]) & 0xC0) == 0x80) ++i;
  }
  return ReadNumber(entry.substr(i), separator);
}

std::string FormatResult(Extended value, char separator) {
  if (std::isnan(value)) return "NAN";
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return negative ? "-INF" : "INF";
  if (value == 0) return Zero(separator);

  // 18 significant digits, correctly rounded with ties to even. The
  // magnitude is 0.d1...d18 x 10^pointPlace.
  const Digits18 significant = SignificantDigits18(std::fabs(value));
  const std::string digits(significant.digits.begin(), significant.digits.end());
  const int pointPlace = significant.pointPlace;

  // The value times 100, as decimal digits: the digits before the third
  // decimal, rounded half away from zero on the next digit alone.
  const int kept = pointPlace + 2;
  if (kept < 0) return Zero(separator);
  std::string hundredths;
  if (kept <= 17) {
    hundredths = digits.substr(0, static_cast<std::size_t>(kept));
    if (digits[static_cast<std::size_t>(kept)] >= '5') Increment(hundredths);
  } else if (pointPlace >= 19) {
    return Scientific(negative, digits, pointPlace, separator);
  } else {
    hundredths = digits + std::string(static_cast<std::size_t>(kept - 18), '0');
  }

  const std::size_t firstNonZero = hundredths.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return Zero(separator);
  hundredths.erase(0, firstNonZero);
  if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');

  std::string text = negative ? "-" : "";
  text.append(hundredths, 0, hundredths.size() - 2);
  text += separator;
  text.append(hundredths, hundredths.size() - 2);
  return text;
}

}  // namespace orifice
