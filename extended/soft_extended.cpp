// SPDX-License-Identifier: MIT
#include "extended/soft_extended.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace orifice::soft {
namespace {

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7fff;
constexpr std::uint64_t kLeadBit = 1ULL << 63;
constexpr std::uint64_t kQuietBit = 1ULL << 62;

// The x87 unit's default NaN ("real indefinite"): negative, quiet, no payload.
constexpr ExtendedBits kDefaultNaN{kLeadBit | kQuietBit, 0xffff};

ExtendedBits Infinity(bool negative) {
  return {kLeadBit, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | kMaxExponent)};
}
ExtendedBits Zero(bool negative) {
  return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
}

enum class Kind { Zero, Finite, Infinity, NaN, Invalid };

// What an operand is to an operation: ClassOf's reading of the bits, with the
// encodings that the x87 unit refuses (an unnormal, a pseudo-infinity or
// pseudo-NaN) apart from the true NaNs, since they give the default NaN
// instead of being passed on. A pseudo-denormal is finite: the value its
// bits give at exponent 1.
Kind Classify(ExtendedBits a) {
  switch (ClassOf(a)) {
    case ExtendedClass::Zero:
      return Kind::Zero;
    case ExtendedClass::Subnormal:
    case ExtendedClass::PseudoDenormal:
    case ExtendedClass::Normal:
      return Kind::Finite;
    case ExtendedClass::Infinity:
      return Kind::Infinity;
    case ExtendedClass::NaN:
      break;
  }
  return IsUnsupportedEncoding(a) ? Kind::Invalid : Kind::NaN;
}

bool IsSignaling(ExtendedBits a) {
  return (a.significand & kQuietBit) == 0;
}
ExtendedBits Quiet(ExtendedBits a) {
  a.significand |= kQuietBit;
  return a;
}

// The NaN that an operation with a NaN operand gives, as the x87 unit picks
// it: a quiet NaN over a signalling one, else the larger significand, quieted.
ExtendedBits PropagateNaN(ExtendedBits a, Kind ka, ExtendedBits b, Kind kb) {
  if (ka != Kind::NaN) return Quiet(b);
  if (kb != Kind::NaN) return Quiet(a);
  if (IsSignaling(a) != IsSignaling(b)) return IsSignaling(a) ? Quiet(b) : Quiet(a);
  const std::uint64_t ma = a.significand | kQuietBit;
  const std::uint64_t mb = b.significand | kQuietBit;
  if (ma != mb) return Quiet(ma > mb ? a : b);
  // Equal significands: the positive one.
  return Quiet(a.negative() ? b : a);
}

// The exponent of the significand's bit 0 for a finite value: the value is
// significand x 2^Scale(a).
int Scale(ExtendedBits a) {
  const int e = a.biasedExponent();
  return (e == 0 ? 1 : e) - kBias - 63;
}

// 128-bit integers as two words: the operations below use 64-bit arithmetic
// only, since where a processor has no 128-bit registers (wasm32) a shift or
// product of unsigned __int128 is a call into the compiler's library.
using Wide = detail::Words;

Wide AddWide(Wide a, Wide b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

Wide SubtractWide(Wide a, Wide b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

bool IsNegativeWide(Wide a) {
  return (a.high >> 63) != 0;
}

bool LessWide(Wide a, Wide b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// m shifted right by `shift` (at least 1) with the bits shifted out folded
// into bit 0.
Wide ShiftRightJam(Wide m, int shift) {
  if (shift >= 128) return {0, (m.high | m.low) != 0 ? 1U : 0U};
  if (shift >= 64) {
    const int s = shift - 64;
    const bool lost = m.low != 0 || (s != 0 && (m.high << (64 - s)) != 0);
    return {0, (m.high >> s) | (lost ? 1 : 0)};
  }
  const bool lost = (m.low << (64 - shift)) != 0;
  return {m.high >> shift, (m.low >> shift) | (m.high << (64 - shift)) | (lost ? 1 : 0)};
}

std::uint64_t ShiftRightJam(std::uint64_t m, int shift) {
  if (shift >= 64) return m != 0 ? 1 : 0;
  return (m >> shift) | ((m << (64 - shift)) != 0 ? 1 : 0);
}

// The quotient and remainder of (high x 2^64 + low) / divisor, for a divisor
// with bit 63 set and high below it, so that the quotient fits a word: two
// steps of 32 quotient bits, each estimated by a division of words and
// corrected at most twice (the classic long division of "Hacker's Delight",
// divlu).
struct WordDivision {
  std::uint64_t quotient;
  std::uint64_t remainder;
};
WordDivision DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  constexpr std::uint64_t kHalf = 1ULL << 32;
  const std::uint64_t divisorHigh = divisor >> 32;
  const std::uint64_t divisorLow = divisor & 0xffffffffU;
  const std::uint64_t lowHigh = low >> 32;
  const std::uint64_t lowLow = low & 0xffffffffU;

  std::uint64_t q1 = high / divisorHigh;
  std::uint64_t r = high - q1 * divisorHigh;
  while (q1 >= kHalf || q1 * divisorLow > ((r << 32) | lowHigh)) {
    --q1;
    r += divisorHigh;
    if (r >= kHalf) break;
  }
  const std::uint64_t middle = (high << 32) + lowHigh - q1 * divisor;  // below the divisor

  std::uint64_t q0 = middle / divisorHigh;
  r = middle - q0 * divisorHigh;
  while (q0 >= kHalf || q0 * divisorLow > ((r << 32) | lowLow)) {
    --q0;
    r += divisorHigh;
    if (r >= kHalf) break;
  }
  return {(q1 << 32) | q0, (middle << 32) + lowLow - q0 * divisor};
}

// The part of a value below its last kept bit, in [0, 1), as the low word
// that the rounding reads: zero, exactly one half (kLeadBit), or above or
// below one half with a sticky bit.
std::uint64_t PartBelow(bool zero, bool aboveHalf, bool half) {
  if (zero) return 0;
  if (half) return kLeadBit;
  return aboveHalf ? (kLeadBit | 1) : 1;
}

// Round on two words: the value (high x 2^64 + low) x 2^exponent.
ExtendedBits RoundWide(bool negative, int exponent, Wide m) {
  if (m.high == 0) {
    if (m.low == 0) return Zero(negative);
    m = {m.low, 0};
    exponent -= 64;
  }
  const int lead = std::countl_zero(m.high);
  if (lead != 0) {
    m = {(m.high << lead) | (m.low >> (64 - lead)), m.low << lead};
    exponent -= lead;
  }
  // Now bit 127 is set: the value lies in [2^(exponent+127), 2^(exponent+128)).
  int biased = exponent + 127 + kBias;
  if (biased < 1) {
    m = ShiftRightJam(m, 1 - biased);
    biased = 0;
  }
  std::uint64_t high = m.high;
  if (m.low > kLeadBit || (m.low == kLeadBit && (high & 1) != 0)) {
    ++high;
    if (high == 0) {  // carried out of the significand
      high = kLeadBit;
      ++biased;
    } else if (biased == 0 && (high & kLeadBit) != 0) {
      biased = 1;  // a subnormal rounded up to the smallest normal value
    }
  }
  if (biased >= kMaxExponent) return Infinity(negative);
  if (high == 0) return Zero(negative);
  return {high, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
}

// The quotient of two finite nonzero values. Leading bits at bit 63
// (subnormals shifted up), then one division of two words by one: 64
// quotient bits, the leading one set; the remainder against the divisor gives
// the part below them.
ExtendedBits DivideSignificands(ExtendedBits a, ExtendedBits b) {
  const bool negative = a.negative() != b.negative();
  std::uint64_t ma = a.significand;
  std::uint64_t mb = b.significand;
  int sa = Scale(a);
  int sb = Scale(b);
  const int la = std::countl_zero(ma);
  const int lb = std::countl_zero(mb);
  ma <<= la;
  sa -= la;
  mb <<= lb;
  sb -= lb;
  // ma x 2^64 / mb lies in (2^63, 2^65): take ma x 2^63 instead when ma >= mb.
  const bool halve = ma >= mb;
  const WordDivision d = halve ? DivideWide(ma >> 1, ma << 63, mb) : DivideWide(ma, 0, mb);
  const std::uint64_t rest = d.remainder;  // below mb: the part below is rest / mb
  const std::uint64_t below = PartBelow(rest == 0, rest > mb - rest, rest == mb - rest);
  const int exponent = sa - sb - 128 + (halve ? 1 : 0);
  ExtendedBits result;
  if (detail::RoundNormal(negative, exponent + 127 + kBias, d.quotient, below, result)) return result;
  return RoundWide(negative, exponent, {d.quotient, below});
}

}  // namespace

ExtendedBits Round(bool negative, int exponent, Uint128 m) noexcept {
  return RoundWide(negative, exponent, {static_cast<std::uint64_t>(m >> 64), static_cast<std::uint64_t>(m)});
}

ExtendedBits detail::AddAnyKind(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind ka = Classify(a);
  const Kind kb = Classify(b);
  if (ka == Kind::Invalid || kb == Kind::Invalid) return kDefaultNaN;
  if (ka == Kind::NaN || kb == Kind::NaN) return PropagateNaN(a, ka, b, kb);
  if (ka == Kind::Infinity) {
    if (kb == Kind::Infinity && a.negative() != b.negative()) return kDefaultNaN;
    return a;
  }
  if (kb == Kind::Infinity) return b;
  if (ka == Kind::Zero && kb == Kind::Zero) return Zero(a.negative() && b.negative());
  if (ka == Kind::Zero) return RoundWide(b.negative(), Scale(b), {0, b.significand});
  if (kb == Kind::Zero) return RoundWide(a.negative(), Scale(a), {0, a.significand});

  // Both finite and nonzero: the larger magnitude first, 62 guard bits.
  int sa = Scale(a);
  int sb = Scale(b);
  if (sa < sb || (sa == sb && a.significand < b.significand)) {
    std::swap(sa, sb);
    std::swap(a, b);
  }
  const Wide ma{a.significand >> 2, a.significand << 62};
  Wide mb{b.significand >> 2, b.significand << 62};
  if (sa != sb) mb = ShiftRightJam(mb, sa - sb);
  if (a.negative() == b.negative()) return RoundWide(a.negative(), sa - 62, AddWide(ma, mb));
  const Wide difference = SubtractWide(ma, mb);
  if (difference.high == 0 && difference.low == 0) return Zero(false);  // exact cancellation gives +0
  return RoundWide(a.negative(), sa - 62, difference);
}

ExtendedBits detail::SubAnyKind(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind kb = Classify(b);
  if (kb == Kind::NaN || kb == Kind::Invalid) return AddAnyKind(a, b);  // the NaN keeps its sign
  b.signExponent ^= 0x8000;
  return AddAnyKind(a, b);
}

ExtendedBits detail::MulAnyKind(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind ka = Classify(a);
  const Kind kb = Classify(b);
  if (ka == Kind::Invalid || kb == Kind::Invalid) return kDefaultNaN;
  if (ka == Kind::NaN || kb == Kind::NaN) return PropagateNaN(a, ka, b, kb);
  const bool negative = a.negative() != b.negative();
  if (ka == Kind::Infinity || kb == Kind::Infinity) {
    if (ka == Kind::Zero || kb == Kind::Zero) return kDefaultNaN;
    return Infinity(negative);
  }
  if (ka == Kind::Zero || kb == Kind::Zero) return Zero(negative);
  return RoundWide(negative, Scale(a) + Scale(b),
                   detail::MultiplyWords(a.significand, b.significand));  // exact
}

ExtendedBits Div(ExtendedBits a, ExtendedBits b) noexcept {
  if (detail::IsNormal(a) && detail::IsNormal(b)) return DivideSignificands(a, b);
  const Kind ka = Classify(a);
  const Kind kb = Classify(b);
  if (ka == Kind::Invalid || kb == Kind::Invalid) return kDefaultNaN;
  if (ka == Kind::NaN || kb == Kind::NaN) return PropagateNaN(a, ka, b, kb);
  const bool negative = a.negative() != b.negative();
  if (ka == Kind::Infinity) return kb == Kind::Infinity ? kDefaultNaN : Infinity(negative);
  if (kb == Kind::Infinity) return Zero(negative);
  if (kb == Kind::Zero) return ka == Kind::Zero ? kDefaultNaN : Infinity(negative);
  if (ka == Kind::Zero) return Zero(negative);

  return DivideSignificands(a, b);
}

ExtendedBits Sqrt(ExtendedBits a) noexcept {
  const Kind ka = Classify(a);
  if (ka == Kind::Invalid) return kDefaultNaN;
  if (ka == Kind::NaN) return Quiet(a);
  if (ka == Kind::Zero) return a;  // sqrt(-0) is -0
  if (a.negative()) return kDefaultNaN;
  if (ka == Kind::Infinity) return a;

  std::uint64_t m = a.significand;
  int scale = Scale(a);
  const int lead = std::countl_zero(m);
  m <<= lead;
  scale -= lead;
  // The value is n x 2^e with e even and n in [2^126, 2^128): n is m x 2^63,
  // or m x 2^64 when that makes e even.
  int e = scale - 63;
  Wide n{m >> 1, m << 63};
  if ((e & 1) != 0) {
    n = {m, 0};
    --e;
  }
  // The root r = floor(sqrt(n)) lies in [2^63, 2^64). The correctly rounded
  // double square root of n's high word gives it within about 2^12; one
  // Newton step, computed in double from the exact remainder n - r^2, brings
  // it within one or two; then the remainder itself settles it exactly.
  const double estimate = std::sqrt(static_cast<double>(n.high)) * 4294967296.0;
  const double halfInverse = 0.5 / estimate;  // alongside the integer steps below
  std::uint64_t r = estimate >= 18446744073709551615.0 ? ~0ULL : static_cast<std::uint64_t>(estimate);
  if (r < kLeadBit) r = kLeadBit;
  Wide rest = SubtractWide(n, detail::MultiplyWords(r, r));  // n - r^2, in two's complement
  const bool negativeRest = IsNegativeWide(rest);
  const Wide magnitude = negativeRest ? SubtractWide({}, rest) : rest;
  const double step =
      (static_cast<double>(magnitude.high) * 18446744073709551616.0 + static_cast<double>(magnitude.low)) *
      halfInverse;
  const auto correction = static_cast<std::uint64_t>(step);  // below 2^14
  if (negativeRest) {
    r = r - correction < kLeadBit ? kLeadBit : r - correction;
  } else {
    r = r + correction < r ? ~0ULL : r + correction;
  }
  rest = SubtractWide(n, detail::MultiplyWords(r, r));
  while (IsNegativeWide(rest)) {  // r too large: (r - 1)^2 = r^2 - 2r + 1
    rest = AddWide(rest, {0, r});
    rest = AddWide(rest, {0, r - 1});
    --r;
  }
  // 2r + 1 as two words.
  Wide twiceAndOne{r >> 63, (r << 1) | 1};
  while (!LessWide(rest, twiceAndOne)) {  // r too small
    rest = SubtractWide(rest, twiceAndOne);
    ++r;
    twiceAndOne = {r >> 63, (r << 1) | 1};
  }
  // The root lies in [r, r + 1) and is never exactly r + 1/2: rest > r means
  // it lies above r + 1/2.
  const bool zero = rest.high == 0 && rest.low == 0;
  const bool aboveHalf = rest.high != 0 || rest.low > r;
  return RoundWide(false, e / 2 - 64, {r, PartBelow(zero, aboveHalf, false)});
}

ExtendedBits detail::FromDoubleAnyKind(double d) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const bool negative = (bits >> 63) != 0;
  const auto exponent = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
  if (exponent == 0x7ff) {
    if (fraction == 0) return Infinity(negative);
    return {kLeadBit | kQuietBit | (fraction << 11), static_cast<std::uint16_t>(sign | kMaxExponent)};
  }
  if (exponent == 0) {
    if (fraction == 0) return Zero(negative);
    const int lead = 63 - std::countl_zero(fraction);  // value = fraction x 2^-1074
    return {fraction << (63 - lead), static_cast<std::uint16_t>(sign | (lead - 1074 + kBias))};
  }
  return {kLeadBit | (fraction << 11), static_cast<std::uint16_t>(sign | (exponent - 1023 + kBias))};
}

double detail::ToDoubleAnyKind(ExtendedBits a) noexcept {
  const Kind ka = Classify(a);
  const std::uint64_t sign = a.negative() ? 1ULL << 63 : 0;
  if (ka == Kind::Invalid) return std::bit_cast<double>(0xfff8000000000000ULL);
  if (ka == Kind::NaN) {
    return std::bit_cast<double>(sign | 0x7ff8000000000000ULL | ((a.significand >> 11) & ((1ULL << 52) - 1)));
  }
  if (ka == Kind::Infinity) return std::bit_cast<double>(sign | 0x7ff0000000000000ULL);
  if (ka == Kind::Zero) return std::bit_cast<double>(sign);

  std::uint64_t m = a.significand;
  int scale = Scale(a);
  const int lead = std::countl_zero(m);
  m <<= lead;
  scale -= lead;
  // value = m x 2^scale, m in [2^63, 2^64): the double's biased exponent.
  int biased = scale + 63 + 1023;
  if (biased < 1) {
    m = ShiftRightJam(m, 1 - biased);
    biased = 0;
  }
  // 53 bits kept at the top, 11 below (a subnormal's shifted bits jammed into
  // the last).
  std::uint64_t kept = m >> 11;
  const std::uint64_t rest = m & 0x7ff;
  if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) {
    ++kept;
    if (kept == (1ULL << 53)) {
      kept >>= 1;
      ++biased;
    } else if (biased == 0 && kept == (1ULL << 52)) {
      biased = 1;
    }
  }
  if (biased >= 0x7ff) return std::bit_cast<double>(sign | 0x7ff0000000000000ULL);
  const std::uint64_t field = biased == 0 ? 0 : static_cast<std::uint64_t>(biased) << 52;
  return std::bit_cast<double>(sign | field | (kept & ((1ULL << 52) - 1)));
}

std::partial_ordering Compare(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind ka = Classify(a);
  const Kind kb = Classify(b);
  if (ka == Kind::NaN || kb == Kind::NaN || ka == Kind::Invalid || kb == Kind::Invalid) {
    return std::partial_ordering::unordered;
  }
  if (ka == Kind::Zero && kb == Kind::Zero) return std::partial_ordering::equivalent;
  const bool na = ka != Kind::Zero && a.negative();
  const bool nb = kb != Kind::Zero && b.negative();
  if (na != nb) return na ? std::partial_ordering::less : std::partial_ordering::greater;
  // Same sign: compare magnitudes (exponent 0 reads as 1, for pseudo-denormals).
  const auto exponentOf = [](ExtendedBits x, Kind k) {
    if (k == Kind::Zero) return 0;
    const int e = x.biasedExponent();
    return e == 0 ? 1 : e;
  };
  const int ea = exponentOf(a, ka);
  const int eb = exponentOf(b, kb);
  const std::uint64_t ma = ka == Kind::Zero ? 0 : a.significand;
  const std::uint64_t mb = kb == Kind::Zero ? 0 : b.significand;
  if (ea == eb && ma == mb) return std::partial_ordering::equivalent;
  const bool less = ea < eb || (ea == eb && ma < mb);
  return less != na ? std::partial_ordering::less : std::partial_ordering::greater;
}

}  // namespace orifice::soft
