// SPDX-License-Identifier: MIT
// x^y as 2^(y log2 x), in fixed-point integer arithmetic on the operands'
// bits: integers give the same results on every processor, so the x87 build,
// the soft back end, arm64 and the web page's module agree to the bit, and a
// software format pays for no floating-point operation here.
//
// x = 2^e m with m in [1, 2). m times a table point R_j / 2^16 (j from m's
// next seven bits) is 1 + w with |w| < 2^-7.9, exactly, so that
//   log2 x = e - log2(R_j / 2^16) + log(1 + w) log2(e),
// log(1 + w) = w - w^2 (1/2 - w/3 + ... + w^8/10) to about 2^-76. log2 x is
// held with 112 fraction bits, and so is z = y log2 x, the 64-bit y times it
// exactly but for the bits shifted out below 2^-112. Then z = n + k/64 + r,
// 0 <= r < 1/64, and 2^z = 2^n 2^(k/64) (1 + expm1(r ln 2)), the middle factor
// a table value and the last a Taylor series of g = r ln 2 < 0.011 to about
// 2^-75. The result rounds once, to nearest, from 126 bits.
#include "extended/power.hpp"

#include <bit>
#include <cstdint>

#include "extended/power_tables.hpp"

namespace orifice {
namespace {

__extension__ using Int128 = __int128;  // GCC and Clang; as Uint128, products only where needed

constexpr int kBias = 16383;
constexpr ExtendedBits kDefaultNaN{0xC000000000000000ULL, 0xFFFF};
constexpr ExtendedBits kInfinity{1ULL << 63, 0x7FFF};
constexpr ExtendedBits kOne{1ULL << 63, kBias};

constexpr Uint128 Words(detail::FixedWords w) noexcept {
  return (static_cast<Uint128>(w.high) << 64) | w.low;
}

constexpr std::uint64_t High(Uint128 v) noexcept {
  return static_cast<std::uint64_t>(v >> 64);
}
constexpr std::uint64_t Low(Uint128 v) noexcept {
  return static_cast<std::uint64_t>(v);
}

// The top 128 bits of the 256-bit product a b, short of the carry from the
// dropped low-by-low word product: at most 2 units below the exact value.
// Callers keep a b below 2^255.
constexpr Uint128 MultiplyHigh(Uint128 a, Uint128 b) noexcept {
  return static_cast<Uint128>(High(a)) * High(b) + ((static_cast<Uint128>(High(a)) * Low(b)) >> 64) +
         ((static_cast<Uint128>(Low(a)) * High(b)) >> 64);
}

// 2^63 / d rounded to nearest: a series coefficient with 63 fraction bits.
constexpr std::uint64_t Reciprocal63(std::uint64_t d) noexcept {
  return ((1ULL << 63) + d / 2) / d;
}

// log2 x with 112 fraction bits (|log2 x| < 2^14.01), for x > 0 finite.
Int128 Log2(ExtendedBits x) noexcept {
  std::uint64_t m = x.significand;
  int e = x.biasedExponent() - kBias;
  if (x.biasedExponent() == 0) {  // a subnormal (or pseudo-denormal): normalised
    const int lead = std::countl_zero(m);
    m <<= lead;
    e = 1 - kBias - lead;
  }
  const detail::ReciprocalPoint& point = detail::kReciprocalPoints[(m >> 56) & 127];

  // w = m R_j / 2^16 - 1, exactly, with 79 fraction bits (|w| < 2^71.1 of them).
  const Int128 w79 =
      static_cast<Int128>(static_cast<Uint128>(m) * point.reciprocal) - (static_cast<Int128>(1) << 79);
  const auto w70 = static_cast<std::int64_t>(w79 >> 9);  // |w| < 2^-7.9: below 2^62

  // S = 1/2 - w (1/3 - w (1/4 - ... w/10)), 63 fraction bits, near 1/2.
  auto s = static_cast<std::int64_t>(Reciprocal63(10));
  for (std::uint64_t i = 9; i >= 2; --i) {
    s = static_cast<std::int64_t>(Reciprocal63(i)) -
        static_cast<std::int64_t>((static_cast<Int128>(w70) * s) >> 70);
  }
  const auto w2 = static_cast<std::int64_t>((static_cast<Int128>(w70) * w70) >> 64);  // w^2, 76 fraction bits
  const Int128 logOnePlusW = static_cast<Int128>(static_cast<Uint128>(w79) << 48) -
                             ((static_cast<Int128>(w2) * s) >> 12);  // 127 fraction bits

  // ln to log2: |log(1 + w)| x log2(e), 127 + 126 - 128 = 125 fraction bits, to 112.
  const bool negative = logOnePlusW < 0;
  const Uint128 magnitude = static_cast<Uint128>(negative ? -logOnePlusW : logOnePlusW);
  const auto series = static_cast<Int128>(MultiplyHigh(magnitude, Words(detail::kLog2OfE)) >> 13);
  return static_cast<Int128>(static_cast<Uint128>(static_cast<Int128>(e)) << 112) +
         static_cast<Int128>(Words(point.log2OfInverse)) + (negative ? -series : series);
}

// 2^z for z with 112 fraction bits, |z| < 2^15: rounded to nearest, with
// overflow to infinity and underflow to a subnormal or zero.
ExtendedBits Exp2(Int128 z) noexcept {
  const auto n = static_cast<int>(z >> 112);  // floor(z)
  const Uint128 fraction = static_cast<Uint128>(z) & ((static_cast<Uint128>(1) << 112) - 1);
  const auto k = static_cast<int>(fraction >> 106);
  const Uint128 r = fraction & ((static_cast<Uint128>(1) << 106) - 1);  // r < 1/64

  // g = r ln 2 with 127 fraction bits (g < 2^-6.5), and 69 of them in a word.
  const Uint128 g = MultiplyHigh(r << 15, Words(detail::kLn2));
  const auto g69 = static_cast<std::uint64_t>(g >> 58);

  // expm1(g) = g + g^2 S, S = 1/2! + g (1/3! + g (... + g/8!)), 63 fraction bits.
  constexpr std::uint64_t kFactorials[] = {2, 6, 24, 120, 720, 5040, 40320};
  std::uint64_t s = Reciprocal63(kFactorials[6]);
  for (int i = 5; i >= 0; --i) {
    s = Reciprocal63(kFactorials[i]) + static_cast<std::uint64_t>((static_cast<Uint128>(g69) * s) >> 69);
  }
  const auto g2 =
      static_cast<std::uint64_t>((static_cast<Uint128>(g69) * g69) >> 64);  // g^2, 74 fraction bits
  const Uint128 expm1 = g + ((static_cast<Uint128>(g2) * s) >> 10);         // 127 fraction bits

  // 2^(k/64) (1 + expm1) with 126 fraction bits: below 2^127.
  const Uint128 point = Words(detail::kTwoToPoint[k]);
  const Uint128 mantissa = (point >> 1) + MultiplyHigh(point, expm1);
  return soft::Round(false, n - 126, mantissa);
}

}  // namespace

Extended Pow(Extended x, Extended y) noexcept {
  if (!IsFinite(x) || !IsFinite(y) || !(x > 0)) return FromBits(kDefaultNaN);
  if (y == 0 || x == 1) return FromBits(kOne);
  if (y == 1) return x;

  // z = y log2 x: |log2 x| times y's significand, 192 bits with 112 + 63
  // fraction bits, then scaled by y's power of two to 112 fraction bits.
  const Int128 log2x = Log2(BitsOf(x));
  const ExtendedBits yBits = BitsOf(y);
  const bool negative = (log2x < 0) != yBits.negative();
  const auto magnitude = static_cast<Uint128>(log2x < 0 ? -log2x : log2x);
  const Uint128 lowProduct = static_cast<Uint128>(yBits.significand) * Low(magnitude);
  const Uint128 highProduct = static_cast<Uint128>(yBits.significand) * High(magnitude);
  const Uint128 middle = static_cast<Uint128>(High(lowProduct)) + Low(highProduct);
  const std::uint64_t p2 = High(highProduct) + High(middle);
  const std::uint64_t p1 = Low(middle);
  const std::uint64_t p0 = Low(lowProduct);
  const int top = p2 != 0   ? 191 - std::countl_zero(p2)
                  : p1 != 0 ? 127 - std::countl_zero(p1)
                            : 63 - std::countl_zero(p0);
  const int yExponent =
      (yBits.biasedExponent() == 0 ? 1 : yBits.biasedExponent()) - kBias;  // y = Y 2^(yExponent - 63)
  if (top + yExponent >= 190) {  // |z| >= 2^15: beyond the range either way
    return negative ? Extended(0) : FromBits(kInfinity);
  }
  const int shift = 63 - yExponent;  // z with 112 fraction bits = the product / 2^shift; below 2^127
  Uint128 z = 0;
  if (shift <= 0) {
    z = ((static_cast<Uint128>(p1) << 64) | p0) << -shift;  // the product is below 2^127 here
  } else if (shift < 64) {
    z = (((static_cast<Uint128>(p1) << 64) | p0) >> shift) | (static_cast<Uint128>(p2) << (128 - shift));
  } else if (shift < 128) {
    z = ((static_cast<Uint128>(p2) << 64) | p1) >> (shift - 64);
  } else if (shift < 192) {
    z = p2 >> (shift - 128);
  }
  const auto signedZ = static_cast<Int128>(z);
  return FromBits(Exp2(negative ? -signedZ : signedZ));
}

}  // namespace orifice
