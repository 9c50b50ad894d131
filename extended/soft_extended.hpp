// SPDX-License-Identifier: MIT
#pragma once

// The double-extended format in software: a 64-bit significand with an
// explicit leading bit, a 15-bit exponent biased by 16383 and a sign, laid out
// as the x87 unit keeps it. Every operation is rounded to nearest with ties to
// even, with gradual underflow, signed zeros, infinities and NaNs, and gives
// the bits the x87 unit gives (its default NaN included). Portable C++ on
// 64-bit words (the compiler's 128-bit type only where registers are 64
// bits wide); no floating point of the processor takes part, except the IEEE
// double square root and one Newton step in double that estimate the integer
// square root, which the exact remainder then settles.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

#include "extended/extended_bits.hpp"

namespace orifice {

__extension__ using Uint128 = unsigned __int128;  // GCC and Clang on 64-bit targets

namespace soft {

// The value (-1)^negative x m x 2^exponent rounded to the double-extended
// format, to nearest with ties to even; beyond the largest finite value it is
// infinity, below the normal range a subnormal or zero. The caller folds any
// nonzero bits it dropped into bit 0 of m (a sticky bit) and keeps at least
// two bits below the 64 that stay, so that bit 0 is never the rounding bit.
ExtendedBits Round(bool negative, int exponent, Uint128 m) noexcept;

// The four operations and the square root, correctly rounded. Addition,
// subtraction and multiplication are inline: operands and result in the
// normal range take a short path here, everything else the general one.
inline ExtendedBits Add(ExtendedBits a, ExtendedBits b) noexcept;
inline ExtendedBits Sub(ExtendedBits a, ExtendedBits b) noexcept;
inline ExtendedBits Mul(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits Div(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits Sqrt(ExtendedBits a) noexcept;
// Exact.
inline ExtendedBits FromDouble(double d) noexcept;
// Rounded to nearest, ties to even; subnormal doubles, overflow to infinity.
inline double ToDouble(ExtendedBits a) noexcept;
// The unordered comparison: less, equal, greater or unordered (a NaN).
std::partial_ordering Compare(ExtendedBits a, ExtendedBits b) noexcept;

// Exact: every 64-bit integer fits the significand.
constexpr ExtendedBits FromUnsigned(bool negative, std::uint64_t n) noexcept {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (n == 0) return {0, sign};
  const int lead = 63 - std::countl_zero(n);
  return {n << (63 - lead), static_cast<std::uint16_t>(sign | (16383 + lead))};
}

namespace detail {

// Every kind of operand (zeros, subnormals, infinities, NaNs, the encodings
// the x87 unit calls invalid) and every result outside the normal range.
ExtendedBits AddAnyKind(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits SubAnyKind(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits MulAnyKind(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits FromDoubleAnyKind(double d) noexcept;
double ToDoubleAnyKind(ExtendedBits a) noexcept;

constexpr std::uint64_t kLeadBit = 1ULL << 63;

// A normal value: a biased exponent from 1 to 0x7ffe and its leading bit set
// (ClassOf's Normal, in one comparison for the short paths).
constexpr bool IsNormal(ExtendedBits a) noexcept {
  return static_cast<unsigned>(a.biasedExponent()) - 1U < 0x7ffeU && (a.significand & kLeadBit) != 0;
}

// Two words, the high one first: a 128-bit integer.
struct Words {
  std::uint64_t high;
  std::uint64_t low;
};

// The exact product of two words. With 64-bit registers through the
// compiler's 128-bit type; elsewhere (wasm32, where that type's product is a
// library call) from four products of halves.
constexpr Words MultiplyWords(std::uint64_t a, std::uint64_t b) noexcept {
#if UINTPTR_MAX > 0xffffffffU
  const Uint128 p = static_cast<Uint128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t aLow = a & 0xffffffffU, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xffffffffU, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xffffffffU) + (lowHigh & 0xffffffffU);
  return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xffffffffU)};
#endif
}

// high:low x 2^(biased - 16383 - 63), high's bit 63 set, rounded to nearest
// with ties to even into `out`, when the result is a normal value (biased
// from 1 to 0x7ffe after rounding). False, with `out` untouched, otherwise.
constexpr bool RoundNormal(bool negative, int biased, std::uint64_t high, std::uint64_t low,
                           ExtendedBits& out) noexcept {
  if (biased < 1) return false;  // below the normal range before rounding
  if (low > kLeadBit || (low == kLeadBit && (high & 1) != 0)) {
    if (++high == 0) {  // carried out of the significand
      high = kLeadBit;
      ++biased;
    }
  }
  if (biased > 0x7ffe) return false;
  out = {high, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
  return true;
}

// The sum of two normal values whose biased exponents differ by less than
// 64, when it is a normal value; false otherwise. The addends are exact in
// two words: no sticky bit is needed.
constexpr bool AddNormal(ExtendedBits a, ExtendedBits b, ExtendedBits& out) noexcept {
  int ea = a.biasedExponent();
  int eb = b.biasedExponent();
  if (ea < eb || (ea == eb && a.significand < b.significand)) {  // the larger magnitude first
    const ExtendedBits t = a;
    a = b;
    b = t;
    const int te = ea;
    ea = eb;
    eb = te;
  }
  const int shift = ea - eb;
  if (shift >= 64) return false;
  const std::uint64_t bHigh = b.significand >> shift;
  const std::uint64_t bLow = shift == 0 ? 0 : b.significand << (64 - shift);
  const bool negative = a.negative();
  if (a.negative() == b.negative()) {
    // a.significand + bHigh . bLow, with a carry into bit 64 at most.
    const std::uint64_t high = a.significand + bHigh;
    if (high >= a.significand) return RoundNormal(negative, ea, high, bLow, out);
    // Carried: one place right, the bit that drops folded into the sticky bit.
    return RoundNormal(negative, ea + 1, kLeadBit | (high >> 1), (high << 63) | (bLow >> 1) | (bLow & 1),
                       out);
  }
  // a.significand . 0 - bHigh . bLow, exact and not negative.
  std::uint64_t high = a.significand - bHigh - (bLow != 0 ? 1 : 0);
  std::uint64_t low = 0 - bLow;
  if (high == 0 && low == 0) return false;  // exact cancellation: the general path gives +0
  if (high == 0) return false;              // cancelled beyond one word
  const int lead = std::countl_zero(high);
  if (lead != 0) {  // normalised again after cancellation; the low word's shifted bits stay exact
    high = (high << lead) | (low >> (64 - lead));
    low <<= lead;
  }
  return RoundNormal(negative, ea - lead, high, low, out);
}

// The product of two normal values, when it is a normal value.
constexpr bool MulNormal(ExtendedBits a, ExtendedBits b, ExtendedBits& out) noexcept {
  Words p = MultiplyWords(a.significand, b.significand);  // in [2^126, 2^128)
  int biased = a.biasedExponent() + b.biasedExponent() - 16383 + 1;
  if ((p.high & kLeadBit) == 0) {
    p = {(p.high << 1) | (p.low >> 63), p.low << 1};
    --biased;
  }
  return RoundNormal(a.negative() != b.negative(), biased, p.high, p.low, out);
}

}  // namespace detail

inline ExtendedBits Add(ExtendedBits a, ExtendedBits b) noexcept {
  ExtendedBits r;
  if (detail::IsNormal(a) && detail::IsNormal(b) && detail::AddNormal(a, b, r)) return r;
  return detail::AddAnyKind(a, b);
}

inline ExtendedBits Sub(ExtendedBits a, ExtendedBits b) noexcept {
  if (!detail::IsNormal(b)) return detail::SubAnyKind(a, b);
  b.signExponent ^= 0x8000;
  return Add(a, b);
}

inline ExtendedBits Mul(ExtendedBits a, ExtendedBits b) noexcept {
  ExtendedBits r;
  if (detail::IsNormal(a) && detail::IsNormal(b) && detail::MulNormal(a, b, r)) return r;
  return detail::MulAnyKind(a, b);
}

inline ExtendedBits FromDouble(double d) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto exponent = static_cast<int>((bits >> 52) & 0x7ff);
  if (exponent == 0 || exponent == 0x7ff) return detail::FromDoubleAnyKind(d);
  const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
  return {detail::kLeadBit | (bits << 11), static_cast<std::uint16_t>(sign | (exponent - 1023 + 16383))};
}

inline double ToDouble(ExtendedBits a) noexcept {
  // A normal value whose double is normal: 53 bits kept, 11 below.
  int biased = a.biasedExponent() - 16383 + 1023;
  if (!detail::IsNormal(a) || biased < 1 || biased > 0x7fe) return detail::ToDoubleAnyKind(a);
  std::uint64_t kept = a.significand >> 11;
  const std::uint64_t rest = a.significand & 0x7ff;
  if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) {
    if (++kept == (1ULL << 53)) {
      kept >>= 1;
      if (++biased > 0x7fe) return detail::ToDoubleAnyKind(a);  // overflow
    }
  }
  const std::uint64_t sign = a.negative() ? 1ULL << 63 : 0;
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) |
                               (kept & ((1ULL << 52) - 1)));
}

}  // namespace soft

// A double-extended number computed in software. Converts implicitly from
// integers and doubles (both exact); converts to double only explicitly,
// rounded as a stored result is.
class SoftExtended {
 public:
  constexpr SoftExtended() noexcept = default;  // +0
  template <std::integral T>
  constexpr SoftExtended(T n) noexcept  // NOLINT(google-explicit-constructor)
      : bits_(soft::FromUnsigned(
            n < 0, n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n))) {}
  SoftExtended(double d) noexcept : bits_(soft::FromDouble(d)) {}  // NOLINT
  // No conversion from long double: its format differs from processor to
  // processor, and one through double would round. (The tests' oracle has
  // its own, testing::FromLongDouble.)
  SoftExtended(long double x) = delete;

  static constexpr SoftExtended FromBits(ExtendedBits bits) noexcept {
    SoftExtended x;
    x.bits_ = bits;
    return x;
  }
  constexpr ExtendedBits bits() const noexcept { return bits_; }

  explicit operator double() const noexcept { return soft::ToDouble(bits_); }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept {
    return FromBits(soft::Add(a.bits_, b.bits_));
  }
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept {
    return FromBits(soft::Sub(a.bits_, b.bits_));
  }
  // Always inline: clang for wasm32 otherwise keeps it a call (its product
  // of halves makes it look large), and the formulas' products then pay for
  // the call: about a tenth of a Calculate inside the page's module.
  [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept {
    return FromBits(soft::Mul(a.bits_, b.bits_));
  }
  friend SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept {
    return FromBits(soft::Div(a.bits_, b.bits_));
  }
  // Flips the sign, of NaNs and zeros too, as the x87 unit's FCHS does.
  friend constexpr SoftExtended operator-(SoftExtended a) noexcept {
    a.bits_.signExponent ^= 0x8000;
    return a;
  }
  SoftExtended& operator+=(SoftExtended b) noexcept { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) noexcept { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) noexcept { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) noexcept { return *this = *this / b; }

  friend bool operator==(SoftExtended a, SoftExtended b) noexcept {
    return soft::Compare(a.bits_, b.bits_) == std::partial_ordering::equivalent;
  }
  friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) noexcept {
    return soft::Compare(a.bits_, b.bits_);
  }

 private:
  ExtendedBits bits_{};
};

}  // namespace orifice

template <>
class std::numeric_limits<orifice::SoftExtended> {
  using T = orifice::SoftExtended;
  static constexpr T Make(std::uint64_t significand, std::uint16_t signExponent) {
    return T::FromBits({significand, signExponent});
  }

 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr bool is_iec559 = true;
  static constexpr bool is_bounded = true;
  static constexpr bool is_modulo = false;
  static constexpr int digits = 64;
  static constexpr int digits10 = 18;
  static constexpr int max_digits10 = 21;
  static constexpr int radix = 2;
  static constexpr int min_exponent = -16381;
  static constexpr int min_exponent10 = -4931;
  static constexpr int max_exponent = 16384;
  static constexpr int max_exponent10 = 4932;
  static constexpr bool traps = false;
  static constexpr bool tinyness_before = true;
  static constexpr std::float_round_style round_style = std::round_to_nearest;

  static constexpr T min() noexcept { return Make(1ULL << 63, 1); }
  static constexpr T max() noexcept { return Make(~0ULL, 0x7ffe); }
  static constexpr T lowest() noexcept { return Make(~0ULL, 0xfffe); }
  static constexpr T epsilon() noexcept { return Make(1ULL << 63, 16383 - 63); }
  static constexpr T round_error() noexcept { return Make(1ULL << 63, 16382); }
  static constexpr T infinity() noexcept { return Make(1ULL << 63, 0x7fff); }
  static constexpr T quiet_NaN() noexcept { return Make(3ULL << 62, 0x7fff); }
  static constexpr T signaling_NaN() noexcept {
    return Make(5ULL << 61, 0x7fff);
  }  // as the x87 unit gives it
  static constexpr T denorm_min() noexcept { return Make(1, 0); }
};
