// SPDX-License-Identifier: MIT
// x^y as 2^(y log2 x). The logarithm of x's mantissa m comes from a point
// c = 1 + j/64 just below it, whose log2 is a table value, and from the atanh
// series in s = (m - c)/(m + c), since log(m/c) = 2 atanh(s) with |s| <= 1/128.
// The leading parts are carried as unevaluated sums of two values (hi + lo),
// so that y log2 x is known to about 2^-75 absolutely; then 2^z splits into
// 2^n x 2^(k/64) x 2^r, the middle factor a table value and the last one
// a short Taylor series in r ln 2, |r| <= 1/128.
//
// Only +, -, *, /, comparisons and the bits take part: both back ends round
// each of them correctly to nearest, so every step gives the same bits on both.
#include "extended/power.hpp"

#include <cstdint>
#include <limits>

#include "extended/power_tables.hpp"

namespace orifice {
namespace {

constexpr int kBias = 16383;

Extended PowerOfTwo(int n) noexcept {  // n from -16382 to 16383: a normal value
  return FromBits({1ULL << 63, static_cast<std::uint16_t>(n + kBias)});
}

Extended Hi(const detail::ExtendedPair& p) noexcept {
  return FromBits(p.hi);
}
Extended Lo(const detail::ExtendedPair& p) noexcept {
  return FromBits(p.lo);
}

// A value held as the unevaluated sum hi + lo.
struct Sum {
  Extended hi;
  Extended lo;
};

// a + b exactly, when a = 0 or |a| >= |b| (Dekker).
Sum FastTwoSum(Extended a, Extended b) noexcept {
  const Extended s = a + b;
  return {s, b - (s - a)};
}

// a + b exactly, for any a and b (Knuth).
Sum TwoSum(Extended a, Extended b) noexcept {
  const Extended s = a + b;
  const Extended bPart = s - a;
  const Extended aPart = s - bPart;
  return {s, (a - aPart) + (b - bPart)};
}

// a as hi + lo, each with at most 32 significant bits (Veltkamp, with
// 2^32 + 1), for |a| below 2^16000.
Sum Split(Extended a) noexcept {
  const Extended t = a * FromBits({(1ULL << 63) | (1ULL << 31), kBias + 32});
  const Extended hi = t - (t - a);
  return {hi, a - hi};
}

// a x b exactly, when neither the product nor its parts leave the normal
// range (Dekker): the halves' products are exact in 64 bits.
Sum TwoProduct(Extended a, Extended b) noexcept {
  const Extended p = a * b;
  const Sum as = Split(a);
  const Sum bs = Split(b);
  return {p, (((as.hi * bs.hi - p) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo};
}

Extended DefaultNaN() noexcept {
  return FromBits({0xC000000000000000ULL, 0xFFFF});
}

// log2 x as hi + lo, to about 2^-80 absolutely, for x > 0 finite.
Sum Log2(Extended x) noexcept {
  ExtendedBits bits = BitsOf(x);
  int e = 0;
  if (bits.biasedExponent() == 0) {  // subnormal: made normal by an exact scaling
    bits = BitsOf(x * PowerOfTwo(64));
    e = -64;
  }
  e += bits.biasedExponent() - kBias;
  const int j = static_cast<int>((bits.significand >> 57) & 63);
  const Extended m = FromBits({bits.significand, kBias});                          // in [1, 2)
  const Extended c = FromBits({bits.significand & 0xFE00000000000000ULL, kBias});  // 1 + j/64
  const Extended u = m - c;                                                        // exact
  const Sum v = FastTwoSum(m, c);                                                  // m + c
  // s = u / v as hi + lo, from one division: u - sHi vHi is exact (the
  // product's two parts, then a difference of near values), and the
  // roundings of the small terms after it lie far below s's last bit.
  const Extended reciprocal = Extended(1) / v.hi;
  const Extended sHi = u * reciprocal;
  const Sum product = TwoProduct(sHi, v.hi);
  const Extended remainder = ((u - product.hi) - product.lo) - sHi * v.lo;
  const Extended sLo = remainder * reciprocal;

  // 2 atanh(s) / ln 2 = (2/ln 2) s (1 + s^2/3 + s^4/5 + ... + s^10/11); the
  // terms after the first are below 2^-15 of it and need no second part.
  const Extended t = sHi * sHi;
  const auto& a = detail::kAtanhCoefficients;
  const Extended series =
      t * (FromBits(a[0]) +
           t * (FromBits(a[1]) + t * (FromBits(a[2]) + t * (FromBits(a[3]) + t * FromBits(a[4])))));
  const Sum lead = TwoProduct(sHi, Hi(detail::kTwoOverLn2));
  const Extended rest = lead.hi * series + sHi * Lo(detail::kTwoOverLn2) + sLo * Hi(detail::kTwoOverLn2);

  // e + log2 c + the series, in that order of size.
  const detail::ExtendedPair& point = detail::kLog2OfPoint[j];
  const Sum whole = FastTwoSum(Extended(e), Hi(point));
  const Sum withSeries = TwoSum(whole.hi, lead.hi);
  return {withSeries.hi, (((whole.lo + withSeries.lo) + Lo(point)) + lead.lo) + rest};
}

}  // namespace

Extended Pow(Extended x, Extended y) noexcept {
  if (!IsFinite(x) || !IsFinite(y) || !(x > 0)) return DefaultNaN();
  if (y == 0 || x == 1) return 1;
  if (y == 1) return x;
  const bool grows = (x > 1) == (y > 0);
  if (Abs(y) > PowerOfTwo(16000)) {  // |y log2 x| beyond 2^15900: x is not 1
    return grows ? std::numeric_limits<Extended>::infinity() : Extended(0);
  }

  // z = y log2 x as zHi + zLo.
  const Sum log2x = Log2(x);
  const Sum yl = TwoProduct(y, log2x.hi);
  const Extended zHi = yl.hi;
  const Extended zLo = yl.lo + y * log2x.lo;
  if (zHi > 16400) return std::numeric_limits<Extended>::infinity();
  if (zHi < -16500) return 0;

  // N = z x 64 rounded to an integer: adding 1.5 x 2^63 leaves exactly the
  // integer bits in the significand (|N| < 2^21), which then give N.
  const Extended z64 = zHi * 64;
  const Extended shifted = z64 + FromBits({0xC000000000000000ULL, kBias + 63});
  const auto bigN = static_cast<std::int64_t>(BitsOf(shifted).significand - 0xC000000000000000ULL);
  const int n = static_cast<int>(bigN >> 6);  // floor(N / 64)
  const int k = static_cast<int>(bigN & 63);
  // r = z - N/64, |r| <= 1/128 and a little: z64 - N is exact.
  const Extended r = (z64 - Extended(bigN)) * PowerOfTwo(-6) + zLo;

  // 2^r - 1 = g + g^2/2! + ... + g^8/8!, g = r ln 2, |g| < 0.0055.
  const Extended g = r * Hi(detail::kLn2);
  const auto& q = detail::kExpCoefficients;
  Extended poly = FromBits(q[6]);
  for (int i = 5; i >= 0; --i) poly = FromBits(q[i]) + g * poly;
  const Extended expm1 = g + (g * g) * poly;

  // 2^(k/64) (1 + expm1) = tHi + (tHi expm1 + tLo), rounded once; then the
  // power of two in two exact steps, the second rounding only where the
  // result overflows or leaves the normal range.
  const detail::ExtendedPair& point = detail::kTwoToPoint[k];
  const Extended mantissa = Hi(point) + (Hi(point) * expm1 + Lo(point));
  const int half = n / 2;
  return mantissa * PowerOfTwo(half) * PowerOfTwo(n - half);
}

}  // namespace orifice
