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

// What the bits hold. Encodings that no operation produces are read as the
// x87 unit reads them: an unnormal (no leading bit under a nonzero exponent),
// a pseudo-infinity or pseudo-NaN is an invalid operand; a pseudo-denormal (a
// leading bit under exponent zero) has the value its bits give at exponent 1.
Kind Classify(ExtendedBits a) {
  const int e = a.biasedExponent();
  if (e == kMaxExponent) {
    if ((a.significand & kLeadBit) == 0) return Kind::Invalid;
    return (a.significand << 1) == 0 ? Kind::Infinity : Kind::NaN;
  }
  if (e == 0) return a.significand == 0 ? Kind::Zero : Kind::Finite;
  return (a.significand & kLeadBit) != 0 ? Kind::Finite : Kind::Invalid;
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

int LeadingZeros(Uint128 m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  if (high != 0) return std::countl_zero(high);
  return 64 + std::countl_zero(static_cast<std::uint64_t>(m));
}

// m shifted right with the bits shifted out folded into bit 0.
Uint128 ShiftRightJam(Uint128 m, int shift) {
  if (shift <= 0) return m;
  if (shift >= 128) return m != 0 ? 1 : 0;
  const Uint128 lost = m & ((static_cast<Uint128>(1) << shift) - 1);
  return (m >> shift) | (lost != 0 ? 1 : 0);
}

}  // namespace

ExtendedBits Round(bool negative, int exponent, Uint128 m) noexcept {
  if (m == 0) return Zero(negative);
  const int lead = LeadingZeros(m);
  m <<= lead;
  exponent -= lead;
  // Now m has bit 127 set: the value lies in [2^(exponent+127), 2^(exponent+128)).
  int biased = exponent + 127 + kBias;
  if (biased < 1) {
    m = ShiftRightJam(m, 1 - biased);
    biased = 0;
  }
  auto high = static_cast<std::uint64_t>(m >> 64);
  const auto low = static_cast<std::uint64_t>(m);
  if (low > kLeadBit || (low == kLeadBit && (high & 1) != 0)) {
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

ExtendedBits Add(ExtendedBits a, ExtendedBits b) noexcept {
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
  if (ka == Kind::Zero) return Round(b.negative(), Scale(b), b.significand);
  if (kb == Kind::Zero) return Round(a.negative(), Scale(a), a.significand);

  // Both finite and nonzero: the larger magnitude first, 62 guard bits.
  int sa = Scale(a);
  int sb = Scale(b);
  Uint128 ma = static_cast<Uint128>(a.significand) << 62;
  Uint128 mb = static_cast<Uint128>(b.significand) << 62;
  bool na = a.negative();
  bool nb = b.negative();
  if (sa < sb || (sa == sb && ma < mb)) {
    std::swap(sa, sb);
    std::swap(ma, mb);
    std::swap(na, nb);
  }
  mb = ShiftRightJam(mb, sa - sb);
  if (na == nb) return Round(na, sa - 62, ma + mb);
  const Uint128 difference = ma - mb;
  if (difference == 0) return Zero(false);  // exact cancellation gives +0
  return Round(na, sa - 62, difference);
}

ExtendedBits Sub(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind kb = Classify(b);
  if (kb == Kind::NaN || kb == Kind::Invalid) return Add(a, b);  // the NaN keeps its sign
  b.signExponent ^= 0x8000;
  return Add(a, b);
}

ExtendedBits Mul(ExtendedBits a, ExtendedBits b) noexcept {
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
  const Uint128 product = static_cast<Uint128>(a.significand) * b.significand;  // exact
  return Round(negative, Scale(a) + Scale(b), product);
}

ExtendedBits Div(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind ka = Classify(a);
  const Kind kb = Classify(b);
  if (ka == Kind::Invalid || kb == Kind::Invalid) return kDefaultNaN;
  if (ka == Kind::NaN || kb == Kind::NaN) return PropagateNaN(a, ka, b, kb);
  const bool negative = a.negative() != b.negative();
  if (ka == Kind::Infinity) return kb == Kind::Infinity ? kDefaultNaN : Infinity(negative);
  if (kb == Kind::Infinity) return Zero(negative);
  if (kb == Kind::Zero) return ka == Kind::Zero ? kDefaultNaN : Infinity(negative);
  if (ka == Kind::Zero) return Zero(negative);

  // Leading bits at bit 63 (subnormals shifted up), then a 128/64 division
  // and two more quotient bits from the remainder; the last remainder is the
  // sticky bit.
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
  const Uint128 numerator = static_cast<Uint128>(ma) << 64;
  const Uint128 quotient = numerator / mb;
  const Uint128 remainder = numerator % mb;
  const Uint128 extra = (remainder << 2) / mb;
  const Uint128 last = (remainder << 2) % mb;
  const Uint128 q = (quotient << 2) | extra | (last != 0 ? 1 : 0);
  return Round(negative, sa - sb - 66, q);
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
  // The value is n x 2^e with e even and n in [2^126, 2^128).
  Uint128 n = static_cast<Uint128>(m) << 63;
  int e = scale - 63;
  if ((e & 1) != 0) {
    n <<= 1;
    --e;
  }
  // A root good to about 2^12 from the correctly rounded double square root,
  // one Newton step (from above: at most one too large), then exact fix-up.
  const double estimate = std::sqrt(static_cast<double>(n));
  Uint128 r = estimate >= 18446744073709551615.0 ? ~0ULL : static_cast<std::uint64_t>(estimate);
  if (r == 0) r = 1;
  r = (r + n / r) >> 1;
  if (r > ~0ULL) r = ~0ULL;
  while (r * r > n) --r;
  Uint128 rest = n - r * r;
  while (rest >= 2 * r + 1) {
    rest -= 2 * r + 1;
    ++r;
  }
  // The root lies in [r, r + 1) and is never exactly r + 1/2: rest > r means
  // it lies above r + 1/2.
  const Uint128 below = rest == 0 ? 0 : rest > r ? (static_cast<Uint128>(kLeadBit) | 1) : 1;
  return Round(false, e / 2 - 64, (r << 64) | below);
}

ExtendedBits FromDouble(double d) noexcept {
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

double ToDouble(ExtendedBits a) noexcept {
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
  Uint128 wide = static_cast<Uint128>(m) << 64;  // 53 bits kept at the top, 75 below
  if (biased < 1) {
    wide = ShiftRightJam(wide, 1 - biased);
    biased = 0;
  }
  auto kept = static_cast<std::uint64_t>(wide >> 75);
  const Uint128 rest = wide & ((static_cast<Uint128>(1) << 75) - 1);
  const Uint128 half = static_cast<Uint128>(1) << 74;
  if (rest > half || (rest == half && (kept & 1) != 0)) {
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
  const auto key = [](ExtendedBits x, Kind k) -> Uint128 {
    if (k == Kind::Zero) return 0;
    const int e = x.biasedExponent();
    return (static_cast<Uint128>(e == 0 ? 1 : e) << 64) | x.significand;
  };
  const Uint128 ma = key(a, ka);
  const Uint128 mb = key(b, kb);
  if (ma == mb) return std::partial_ordering::equivalent;
  return (ma < mb) != na ? std::partial_ordering::less : std::partial_ordering::greater;
}

}  // namespace orifice::soft
