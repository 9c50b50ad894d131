// SPDX-License-Identifier: MIT
#include "extended/decimal_reading.hpp"

#include <array>
#include <bit>
#include <cstdint>

#include "extended/big_unsigned.hpp"
#include "extended/decimal18.hpp"
#include "extended/powers_of_five.hpp"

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

// Every number halfway between two neighbouring double-extended values (the
// largest finite value and the first beyond it included) has at most 11,516
// significant decimal digits: (2m + 1) x 2^-k with m below 2^64 and k at most
// 16,446 is (2m + 1) x 5^k / 10^k, an odd integer below 2^65 x 5^16446 (11,516
// digits) over a power of ten; with k <= 0 it is an integer below 2^16385.
// So when a text has more than kMaxDigits significant digits, the value and
// the value of its first kMaxDigits digits followed by a 1 lie strictly
// between the same two numbers of kMaxDigits digits, and no halfway point lies
// there: they round alike.
constexpr std::size_t kMaxDigits = 11600;

// The leading digits that the first estimate reads: 10^38 is below 2^127.
constexpr std::size_t kLeadingDigits = 38;

// The significant digits of a mantissa, read across its integer and fraction
// parts as one string.
class MantissaDigits {
 public:
  MantissaDigits(std::string_view integerDigits, std::string_view fractionDigits) noexcept
      : integer_(integerDigits), fraction_(fractionDigits) {}
  std::size_t size() const noexcept { return integer_.size() + fraction_.size(); }
  char operator[](std::size_t i) const noexcept {
    return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
  }
  // The digits [begin, end) as an integer; at most 19 of them.
  std::uint64_t Integer(std::size_t begin, std::size_t end) const noexcept {
    std::uint64_t n = 0;
    for (std::size_t i = begin; i < end; ++i) n = n * 10 + static_cast<std::uint64_t>((*this)[i] - '0');
    return n;
  }

 private:
  std::string_view integer_;
  std::string_view fraction_;
};

// Unsigned integers as 64-bit limbs, the least significant first.
template <std::size_t N>
using Limbs = std::array<std::uint64_t, N>;

Limbs<2> LimbsOf(Uint128 n) noexcept {
  return {static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(n >> 64)};
}

template <std::size_t N, std::size_t M>
Limbs<N + M> Multiply(const Limbs<N>& a, const Limbs<M>& b) noexcept {
  Limbs<N + M> product{};
  for (std::size_t i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < M; ++j) {
      const Uint128 t = static_cast<Uint128>(a[i]) * b[j] + product[i + j] + carry;  // below 2^128
      product[i + j] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    product[i + M] = carry;
  }
  return product;
}

// a += b, b no longer than a; the sum must fit a.
template <std::size_t N, std::size_t M>
void AddTo(Limbs<N>& a, const Limbs<M>& b) noexcept {
  static_assert(M <= N);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const Uint128 t = static_cast<Uint128>(a[i]) + (i < M ? b[i] : 0) + carry;
    a[i] = static_cast<std::uint64_t>(t);
    carry = static_cast<std::uint64_t>(t >> 64);
  }
}

// n x 2^exponent rounded to the format, n of at least 128 bits: its leading
// 128 bits with the rest folded into a sticky bit, rounded once.
template <std::size_t N>
ExtendedBits RoundWide(bool negative, const Limbs<N>& n, int exponent) noexcept {
  std::size_t top = N - 1;
  while (n[top] == 0) --top;
  const int lead = 64 * static_cast<int>(top) + 63 - std::countl_zero(n[top]);
  const int shift = lead - 127;  // at least 0
  const auto limb = [&n](std::size_t i) { return i < N ? n[i] : 0; };
  const auto at = static_cast<std::size_t>(shift / 64);
  const int bit = shift % 64;
  std::uint64_t low = limb(at);
  std::uint64_t high = limb(at + 1);
  bool sticky = false;
  for (std::size_t i = 0; i < at; ++i) sticky = sticky || n[i] != 0;
  if (bit != 0) {
    sticky = sticky || (low & ((1ULL << bit) - 1)) != 0;
    low = (low >> bit) | (high << (64 - bit));
    high = (high >> bit) | (limb(at + 2) << (64 - bit));
  }
  const Uint128 m = (static_cast<Uint128>(high) << 64) | low;
  return soft::Round(negative, exponent + shift, m | (sticky ? 1 : 0));
}

// The exact decision between two neighbouring results: `below` and the next
// value up, `above`, where the value D x 10^q lies between them (D the
// digits [first, end)). Compares it with the halfway point (2M + 1) x 2^(e - 1)
// between them, M x 2^e being `below`; a tie goes to the even significand.
//   Sizes: D has at most kMaxDigits + 1 digits (38,540 bits). With q >= 0 the
// value is below 10^4933, so D x 5^q stays below 2^16388; with q < 0, q is at
// least -4950 - 11,601 (the value is at least 10^-4951), so (2M + 1) x 5^-q
// stays below 2^38,497. BigUnsigned holds 40,960 bits.
[[gnu::noinline]] ExtendedBits ChooseByHalfway(const MantissaDigits& all, std::size_t first, std::size_t end,
                                               long long q, ExtendedBits below, ExtendedBits above) noexcept {
  bool dropped = false;
  if (end - first > kMaxDigits) {
    q += static_cast<long long>(end - first - kMaxDigits);
    end = first + kMaxDigits;
    dropped = true;  // the last digit, and so one of those dropped, was not zero
  }
  detail::BigUnsigned digits;
  for (std::size_t i = first; i < end; i += 19) {
    const std::size_t stop = end - i < 19 ? end : i + 19;
    digits.MultiplyAdd(kPowersOfTen[stop - i], all.Integer(i, stop));
  }
  if (dropped) {
    digits.MultiplyAdd(10, 1);
    --q;
  }

  const std::uint64_t m = below.significand;
  const long e = (below.biasedExponent() == 0 ? 1 : below.biasedExponent()) - 16383 - 63;
  detail::BigUnsigned halfway((static_cast<Uint128>(m) << 1) | 1);
  if (q >= 0)
    digits.MultiplyByPowerOfFive(static_cast<unsigned>(q));
  else
    halfway.MultiplyByPowerOfFive(static_cast<unsigned>(-q));
  // q is from -16,551 to 4,932 here.
  const int order = detail::CompareScaled(digits, static_cast<long>(q), halfway, e - 1);
  if (order != 0) return order < 0 ? below : above;
  return (m & 1) == 0 ? below : above;
}

}  // namespace

ExtendedBits detail::ExactDecimalBits(bool negative, std::string_view integerDigits,
                                      std::string_view fractionDigits, int exponent) noexcept {
  const MantissaDigits all(integerDigits, fractionDigits);
  std::size_t first = 0;
  std::size_t end = all.size();
  while (first < end && all[first] == '0') ++first;
  while (end > first && all[end - 1] == '0') --end;
  const ExtendedBits zero = soft::FromUnsigned(negative, 0);
  if (first == end) return zero;

  // The value is the digits [first, end) times 10^q, and lies below
  // 10^(q + count).
  const auto count = static_cast<long long>(end - first);
  const long long q = static_cast<long long>(exponent) - static_cast<long long>(fractionDigits.size()) +
                      static_cast<long long>(all.size() - end);
  if (q + count > 4933) return soft::Round(negative, 20000, 1);  // beyond 1.19E4932
  if (q + count <= -4951) return zero;                           // below half the smallest subnormal value

  // The leading digits w: the value lies in [w, w + 1) x 10^p, and is
  // w x 10^p exactly when no digit follows them.
  const std::size_t taken = end - first < kLeadingDigits ? end - first : kLeadingDigits;
  const std::size_t split = taken > 19 ? first + taken - 19 : first;
  const Uint128 w = static_cast<Uint128>(all.Integer(first, split)) * kPowersOfTen[first + taken - split] +
                    all.Integer(split, first + taken);
  const bool truncated = taken < end - first;
  const auto p = static_cast<int>(q + count - static_cast<long long>(taken));  // from -4988 to 4932

  // 10^p = 5^(56 j) x 5^r x 2^p, 5^(56 j) in [B, B + 1) x 2^b (exact for
  // j = 0) and 5^r exact: the value lies in [lower, upper] x 2^(b + p) with
  //   lower = w x 5^r x B and upper = (w + 1) x 5^r x (B + 1),
  // either + 1 only when inexact. Rounding is monotonic: when both ends round
  // alike, so does the value.
  const int j = p >= 0 ? p / detail::kPowerOfFiveStep
                       : -((-p + detail::kPowerOfFiveStep - 1) / detail::kPowerOfFiveStep);
  const auto r = static_cast<std::size_t>(p - j * detail::kPowerOfFiveStep);
  const detail::PowerOfFive128& big =
      detail::kPowersOfFive128[static_cast<std::size_t>(j - detail::kFirstPowerOfFiveStep)];
  const Limbs<2> bigLimbs{big.low, big.high};
  const Limbs<2> small = LimbsOf(detail::kSmallPowersOfFive[r]);
  const int twos = big.binaryExponent + p;

  const Limbs<4> wSmall = Multiply(LimbsOf(w), small);
  const ExtendedBits below = RoundWide(negative, Multiply(wSmall, bigLimbs), twos);
  if (!truncated && j == 0) return below;  // exact

  Limbs<4> wUpSmall = wSmall;
  if (truncated) AddTo(wUpSmall, small);  // (w + 1) x 5^r, below 2^255
  Limbs<6> upper = Multiply(wUpSmall, bigLimbs);
  if (j != 0) AddTo(upper, wUpSmall);  // below 2^383
  const ExtendedBits above = RoundWide(negative, upper, twos);
  if (above == below) return below;
  return ChooseByHalfway(all, first, end, q, below, above);
}

}  // namespace orifice
