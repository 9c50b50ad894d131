// SPDX-License-Identifier: MIT
#include "calc/number_text.hpp"

#include "calc/decimal_digits.hpp"

#include <langinfo.h>
#include <locale.h>

#include <boost/multiprecision/cpp_int.hpp>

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

// 10^0 to 10^27: every one is exact in the double-extended format (5^27 is
// below 2^64).
const auto kExactPowersOfTen = [] {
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
std::optional<Extended> ExactSmallDecimal(std::string_view integerDigits, std::string_view fractionDigits,
                                          int exponent) {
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

// Big integers: Boost.Multiprecision's cpp_int, which keeps small values
// inline and allocates for larger ones. (Its fixed-size variant would not
// allocate, but its division does not finish for some operands in Boost 1.74.)
using Big = boost::multiprecision::cpp_int;

// Every number halfway between two neighbouring double-extended values has at
// most 11,516 significant decimal digits (the smallest: (2m + 1) x 2^-16446
// with m below 2^64). Digits beyond kMaxDigits can therefore only tell
// "exactly this" from "a little more", which a final digit 1 stands for.
constexpr std::size_t kMaxDigits = 11600;

// The significant digits of a mantissa, read across its integer and fraction
// parts as one string.
class MantissaDigits {
 public:
  MantissaDigits(std::string_view integerDigits, std::string_view fractionDigits)
      : integer_(integerDigits), fraction_(fractionDigits) {}
  std::size_t size() const { return integer_.size() + fraction_.size(); }
  char operator[](std::size_t i) const {
    return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
  }

 private:
  std::string_view integer_;
  std::string_view fraction_;
};

// The digits' value times 10^exponent, correctly rounded to nearest with ties
// to even, by exact big-integer arithmetic. Infinity beyond the range.
// Out of line: its big integers would otherwise weigh on the short path.
[[gnu::noinline]] ExtendedBits ExactDecimal(bool negative, std::string_view integerDigits,
                                            std::string_view fractionDigits, int exponent) {
  const MantissaDigits all(integerDigits, fractionDigits);
  std::size_t first = 0;
  std::size_t end = all.size();
  while (first < end && all[first] == '0') ++first;
  while (end > first && all[end - 1] == '0') --end;
  const ExtendedBits zero = soft::FromUnsigned(negative, 0);
  if (first == end) return zero;

  // The value is the digits [first, end) times 10^q, and lies below
  // 10^(q + count).
  const auto count = static_cast<long>(end - first);
  long q = static_cast<long>(exponent) - static_cast<long>(fractionDigits.size()) +
           static_cast<long>(all.size() - end);
  if (q + count > 4933) return soft::Round(negative, 20000, 1);  // beyond 1.19E4932
  if (q + count <= -4951) return zero;                           // below half the smallest subnormal value

  bool dropped = false;
  if (end - first > kMaxDigits) {
    q += static_cast<long>(end - first - kMaxDigits);
    end = first + kMaxDigits;
    dropped = true;  // the last digit was not zero
  }

  Big n = 0;
  std::uint64_t chunk = 0;
  int chunkDigits = 0;
  for (std::size_t i = first; i < end; ++i) {
    chunk = chunk * 10 + static_cast<std::uint64_t>(all[i] - '0');
    if (++chunkDigits == 19) {
      n *= 10000000000000000000ULL;
      n += chunk;
      chunk = 0;
      chunkDigits = 0;
    }
  }
  if (chunkDigits > 0) {
    n *= boost::multiprecision::pow(Big(10), static_cast<unsigned>(chunkDigits));
    n += chunk;
  }
  if (dropped) {
    n = n * 10 + 1;
    --q;
  }

  if (q >= 0) {
    n *= boost::multiprecision::pow(Big(10), static_cast<unsigned>(q));
    // The top 128 bits and whether anything below them is set.
    const auto bits = static_cast<long>(boost::multiprecision::msb(n)) + 1;
    if (bits <= 128) return soft::Round(negative, 0, static_cast<Uint128>(n));
    const auto shift = static_cast<unsigned>(bits - 128);
    const bool sticky = boost::multiprecision::lsb(n) < shift;
    const auto top = static_cast<Uint128>(n >> shift);
    return soft::Round(negative, static_cast<int>(shift), top | (sticky ? 1 : 0));
  }
  // n / 10^-q = (n x 2^s / 5^-q) x 2^(q - s), with s making the quotient at
  // least 66 bits long; the remainder is the sticky bit.
  // (A negative s shifts the divisor instead.)
  Big divisor = boost::multiprecision::pow(Big(5), static_cast<unsigned>(-q));
  const long s = static_cast<long>(boost::multiprecision::msb(divisor)) -
                 static_cast<long>(boost::multiprecision::msb(n)) + 67;
  if (s >= 0)
    n <<= static_cast<unsigned>(s);
  else
    divisor <<= static_cast<unsigned>(-s);
  Big quotient;
  Big remainder;
  boost::multiprecision::divide_qr(n, divisor, quotient, remainder);
  const auto m = static_cast<Uint128>(quotient) | (remainder != 0 ? 1 : 0);
  return soft::Round(negative, static_cast<int>(q - s), m);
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

  const ExtendedBits bits =
      ExactDecimal(negative, integerDigits, fractionDigits, negativeExponent ? -exponent : exponent);
  if (bits.biasedExponent() == 0x7fff) return std::nullopt;  // beyond the range
  return FromBits(bits);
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
  // From the bits alone, the same on either back end.
  const ExtendedBits bits = BitsOf(value);
  const bool negative = bits.negative();
  if (bits.biasedExponent() == 0x7fff) {
    if ((bits.significand << 1) != 0) return "NAN";
    return negative ? "-INF" : "INF";
  }
  char text[40];
  if (bits.significand == 0) return std::string(text, WriteZero(text, separator));

  // 18 significant digits, correctly rounded with ties to even: the
  // magnitude is n x 10^(pointPlace - 18), n of 18 digits.
  const Decimal18 significant = SignificantDecimal18(bits);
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
