// SPDX-License-Identifier: MIT
#pragma once

// The double-extended format in software: a 64-bit significand with an
// explicit leading bit, a 15-bit exponent biased by 16383 and a sign, laid out
// as the x87 unit keeps it. Every operation is rounded to nearest with ties to
// even, with gradual underflow, signed zeros, infinities and NaNs, and gives
// the bits the x87 unit gives (its default NaN included). Portable C++ with
// 128-bit integers; no floating point of the processor takes part, except the
// exact IEEE double square root that seeds the integer square root.

#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

namespace orifice {

__extension__ using Uint128 = unsigned __int128;  // GCC and Clang on 64-bit targets

// The two fields of a double-extended value.
struct ExtendedBits {
  std::uint64_t significand = 0;   // the explicit leading bit is bit 63
  std::uint16_t signExponent = 0;  // sign in bit 15, biased exponent below

  constexpr bool negative() const noexcept { return (signExponent & 0x8000) != 0; }
  constexpr int biasedExponent() const noexcept { return signExponent & 0x7fff; }
  bool operator==(const ExtendedBits&) const = default;
};

namespace soft {

// The value (-1)^negative x m x 2^exponent rounded to the double-extended
// format, to nearest with ties to even; beyond the largest finite value it is
// infinity, below the normal range a subnormal or zero. The caller folds any
// nonzero bits it dropped into bit 0 of m (a sticky bit) and keeps at least
// two bits below the 64 that stay, so that bit 0 is never the rounding bit.
ExtendedBits Round(bool negative, int exponent, Uint128 m) noexcept;

ExtendedBits Add(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits Sub(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits Mul(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits Div(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits Sqrt(ExtendedBits a) noexcept;
// Exact.
ExtendedBits FromDouble(double d) noexcept;
// Rounded to nearest, ties to even; subnormal doubles, overflow to infinity.
double ToDouble(ExtendedBits a) noexcept;
// The unordered comparison: less, equal, greater or unordered (a NaN).
std::partial_ordering Compare(ExtendedBits a, ExtendedBits b) noexcept;

// Exact: every 64-bit integer fits the significand.
constexpr ExtendedBits FromUnsigned(bool negative, std::uint64_t n) noexcept {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (n == 0) return {0, sign};
  int lead = 63;
  while ((n >> lead) == 0) --lead;
  return {n << (63 - lead), static_cast<std::uint16_t>(sign | (16383 + lead))};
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
  friend SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept {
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
