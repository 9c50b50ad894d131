// SPDX-License-Identifier: MIT
#include "extended/decimal_reading.hpp"

#include <boost/multiprecision/cpp_int.hpp>

#include <array>
#include <cstdint>

namespace orifice {

namespace detail {

// 10^0 to 10^27: every one is exact in the double-extended format (5^27 is
// below 2^64).
const std::array<Extended, 28> kExactPowersOfTen = [] {
  std::array<Extended, 28> powers{};
  Extended power = 1;
  for (Extended& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

}  // namespace detail

namespace {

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

}  // namespace

ExtendedBits detail::ExactDecimalBits(bool negative, std::string_view integerDigits,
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

}  // namespace orifice
