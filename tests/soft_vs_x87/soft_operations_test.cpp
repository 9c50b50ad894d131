// SPDX-License-Identifier: MIT
// The software double-extended operations against the x87 unit, bit for bit,
// faults included. Built only where long double is the x87 format.
//
// Cases per operation: 1,000,000 by default; ORIFICE_DIFFERENTIAL_CASES sets
// another count (the long run uses 100000000).
#include <gtest/gtest.h>

#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "calc/constants.hpp"
#include "extended/soft_extended.hpp"
#include "extended/x87_bits.hpp"

static_assert(std::numeric_limits<long double>::digits == 64, "needs the x87 long double");

namespace orifice {
namespace {

using Bits = ExtendedBits;

std::string Hex(Bits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, b.signExponent, b.significand);
  return text;
}

long CaseCount() {
  const char* text = std::getenv("ORIFICE_DIFFERENTIAL_CASES");
  if (text == nullptr || *text == '\0') return 1000000;
  return std::strtol(text, nullptr, 10);
}

bool IsNaN(Bits b) {
  return (b.signExponent & 0x7fff) == 0x7fff && (b.significand << 1) != 0;
}
bool IsInf(Bits b) {
  return (b.signExponent & 0x7fff) == 0x7fff && (b.significand << 1) == 0;
}
bool IsZero(Bits b) {
  return b.significand == 0;
}

// The faults that the x87 unit flagged, as the formulas judge them.
struct Flags {
  bool invalid = false;
  bool divisionByZero = false;
  bool overflow = false;
  bool operator==(const Flags&) const = default;
};

Flags ReadX87Flags() {
  return {std::fetestexcept(FE_INVALID) != 0, std::fetestexcept(FE_DIVBYZERO) != 0,
          std::fetestexcept(FE_OVERFLOW) != 0};
}

// The verdict that the formulas' Steps draws from operands and result alone.
Flags Judge(Bits a, Bits b, Bits r, bool division) {
  Flags f;
  f.divisionByZero = division && IsZero(b) && !IsZero(a) && !IsNaN(a) && !IsInf(a);
  f.invalid = IsNaN(r) && !IsNaN(a) && !IsNaN(b);
  f.overflow = !f.divisionByZero && IsInf(r) && !IsNaN(a) && !IsInf(a) && !IsNaN(b) && !IsInf(b);
  return f;
}

// Operands of every kind that arithmetic produces (canonical encodings):
// normal and subnormal values over the whole range, short significands
// (which make exact results and exact ties common), zeros, infinities and
// quiet or signalling NaNs.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Next() { return random_(); }
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

  std::uint64_t Significand() {
    std::uint64_t m = random_() | (1ULL << 63);
    switch (Below(4)) {
      case 0: {  // short: a few leading bits only
        const int kept = 1 + Below(64);
        m = kept == 64 ? m : (m >> (64 - kept)) << (64 - kept);
        break;
      }
      case 1:
        m = (1ULL << 63) | (random_() & 0xff);  // just above a power of two
        break;
      case 2:
        m = ~0ULL ^ (random_() & 0xff);  // just below one
        break;
      default:
        break;
    }
    return m;
  }

  // A value with the given biased exponent (clamped to the finite range;
  // exponent 0 makes a subnormal).
  Bits WithExponent(int exponent) {
    if (exponent > 0x7ffe) exponent = 0x7ffe;
    if (exponent < 0) exponent = 0;
    std::uint64_t m = Significand();
    if (exponent == 0) m >>= 1 + Below(63);
    const auto sign = static_cast<std::uint16_t>(Below(2) == 0 ? 0 : 0x8000);
    return {m, static_cast<std::uint16_t>(sign | exponent)};
  }

  Bits Special() {
    const auto sign = static_cast<std::uint16_t>(Below(2) == 0 ? 0 : 0x8000);
    switch (Below(6)) {
      case 0:
        return {0, sign};
      case 1:
        return {1ULL << 63, static_cast<std::uint16_t>(sign | 0x7fff)};
      case 2:
        return {(3ULL << 62) | (random_() >> Below(64)), static_cast<std::uint16_t>(sign | 0x7fff)};
      case 3:
        return {(1ULL << 63) | ((random_() >> 2) | 1), static_cast<std::uint16_t>(sign | 0x7fff)};
      case 4:
        return {~0ULL, static_cast<std::uint16_t>(sign | 0x7ffe)};  // the largest
      default:
        return {1ULL << 63, static_cast<std::uint16_t>(sign | 1)};  // the smallest normal
    }
  }

  Bits Any() {
    if (Below(16) == 0) return Special();
    return WithExponent(Below(0x7fff));
  }

 private:
  std::mt19937_64 random_;
};

// A pair for a binary operation whose result lands at a chosen exponent:
// anywhere, near 1, near the subnormal range or near overflow. `Relate`
// gives b's exponent from a's and the target.
template <typename Relate>
void Pair(Operands& g, Relate relate, Bits& a, Bits& b) {
  switch (g.Below(8)) {
    case 0:
      a = g.Any();
      b = g.Special();
      if (g.Below(2)) std::swap(a, b);
      return;
    case 1:
      a = g.Any();
      b = g.Any();
      return;
    case 2:  // the same magnitude with either sign: NaNs alike but for the sign, x - x
      if (g.Below(4) != 0) break;
      a = g.Below(2) ? g.Special() : g.Any();
      b = a;
      b.signExponent ^= static_cast<std::uint16_t>(g.Below(2) << 15);
      if (g.Below(4) == 0) b.significand ^= 1ULL << 62;  // one quiet, one signalling
      if (IsInf(b) || !IsNaN(b)) b.significand |= 1ULL << 63;
      return;
    default:
      break;
  }
  int target = 0;
  switch (g.Below(4)) {
    case 0:
      target = g.Below(0x7fff);
      break;
    case 1:
      target = 16383 + g.Below(130) - 65;
      break;
    case 2:
      target = g.Below(140) - 70;
      break;  // subnormal results and their edge
    default:
      target = 0x7ffe + g.Below(10) - 5;
      break;  // overflow and its edge
  }
  const int ea = g.Below(0x7fff);
  a = g.WithExponent(ea);
  b = g.WithExponent(relate(ea, target, g));
}

using Operation = Bits (*)(Bits, Bits);

struct Mismatches {
  long count = 0;
  void Add(const std::string& what) {
    if (++count <= 5) ADD_FAILURE() << what;
  }
};

template <typename X87Op, typename Relate>
void CompareBinary(const char* name, Operation soft, X87Op x87, Relate relate, bool division,
                   std::uint64_t seed) {
  Operands g(seed);
  Mismatches mismatches;
  const long cases = CaseCount();
  for (long i = 0; i < cases; ++i) {
    Bits a, b;
    Pair(g, relate, a, b);
    volatile long double va = X87Value(a);
    volatile long double vb = X87Value(b);
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile long double vr = x87(va, vb);
    const Flags flags = ReadX87Flags();
    const Bits want = X87Bits(vr);
    const Bits got = soft(a, b);
    if (got != want) {
      mismatches.Add(std::string(name) + "(" + Hex(a) + ", " + Hex(b) + "): soft " + Hex(got) + ", x87 " +
                     Hex(want));
      continue;
    }
    // Signalling NaN operands raise invalid on the x87 unit; the formulas
    // never see one, and their verdict need not cover it.
    const bool signalling =
        (IsNaN(a) && !(a.significand & (1ULL << 62))) || (IsNaN(b) && !(b.significand & (1ULL << 62)));
    if (!signalling && Judge(a, b, got, division) != flags) {
      mismatches.Add(std::string(name) + "(" + Hex(a) + ", " + Hex(b) +
                     "): x87 flags differ from the verdict");
    }
  }
  EXPECT_EQ(mismatches.count, 0) << "of " << cases << " cases";
}

int Anywhere(int, int, Operands& g) {
  return g.Below(0x7fff);
}

TEST(SoftVersusX87, Addition) {
  const auto nearby = [](int ea, int, Operands& g) {
    return g.Below(4) == 0 ? Anywhere(ea, 0, g) : ea - g.Below(140) + 70;
  };
  CompareBinary(
      "add", soft::Add, [](long double a, long double b) { return a + b; }, nearby, false, 1);
}

TEST(SoftVersusX87, Subtraction) {
  const auto nearby = [](int ea, int, Operands& g) {
    return g.Below(4) == 0 ? Anywhere(ea, 0, g) : ea - g.Below(140) + 70;
  };
  CompareBinary(
      "sub", soft::Sub, [](long double a, long double b) { return a - b; }, nearby, false, 2);
}

TEST(SoftVersusX87, Multiplication) {
  const auto product = [](int ea, int target, Operands&) { return target - ea + 16383; };
  CompareBinary(
      "mul", soft::Mul, [](long double a, long double b) { return a * b; }, product, false, 3);
}

TEST(SoftVersusX87, Division) {
  const auto quotient = [](int ea, int target, Operands&) { return ea - target + 16383; };
  CompareBinary(
      "div", soft::Div, [](long double a, long double b) { return a / b; }, quotient, true, 4);
}

TEST(SoftVersusX87, SquareRoot) {
  Operands g(5);
  Mismatches mismatches;
  const long cases = CaseCount();
  for (long i = 0; i < cases; ++i) {
    Bits a = g.Any();
    if (g.Below(2) == 0) a.signExponent &= 0x7fff;  // mostly non-negative
    if (g.Below(4) == 0) {                          // exact squares and their neighbours
      const std::uint64_t root = g.Next() | (1ULL << 31);
      const auto r = static_cast<std::uint32_t>(root);
      a = soft::FromUnsigned(false,
                             static_cast<std::uint64_t>(r) * r + static_cast<std::uint64_t>(g.Below(3)) - 1);
      a.signExponent = static_cast<std::uint16_t>((a.signExponent - 16383 + g.Below(0x7fff)) & 0x7fff);
      if (a.signExponent == 0x7fff || a.signExponent == 0) a.signExponent = 16383;
    }
    volatile long double va = X87Value(a);
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile long double vr = __builtin_sqrtl(va);
    const Flags flags = ReadX87Flags();
    const Bits want = X87Bits(vr);
    const Bits got = soft::Sqrt(a);
    if (got != want) {
      mismatches.Add("sqrt(" + Hex(a) + "): soft " + Hex(got) + ", x87 " + Hex(want));
      continue;
    }
    const bool signalling = IsNaN(a) && !(a.significand & (1ULL << 62));
    const Flags judged{IsNaN(got) && !IsNaN(a), false, false};
    if (!signalling && judged != flags) mismatches.Add("sqrt(" + Hex(a) + "): flags differ from the verdict");
  }
  EXPECT_EQ(mismatches.count, 0) << "of " << cases << " cases";
}

TEST(SoftVersusX87, Comparisons) {
  Operands g(6);
  Mismatches mismatches;
  const long cases = CaseCount();
  for (long i = 0; i < cases; ++i) {
    Bits a, b;
    Pair(
        g, [](int ea, int, Operands& o) { return o.Below(2) ? ea : ea + o.Below(3) - 1; }, a, b);
    if (g.Below(4) == 0) b = a;
    if (g.Below(8) == 0) b.signExponent ^= 0x8000;  // -0 against +0, and neighbours of the sign
    volatile long double va = X87Value(a);
    volatile long double vb = X87Value(b);
    const long double xa = va, xb = vb;
    const std::partial_ordering want = xa < xb    ? std::partial_ordering::less
                                       : xa > xb  ? std::partial_ordering::greater
                                       : xa == xb ? std::partial_ordering::equivalent
                                                  : std::partial_ordering::unordered;
    const SoftExtended sa = SoftExtended::FromBits(a), sb = SoftExtended::FromBits(b);
    const bool operatorsAgree = (sa < sb) == (xa < xb) && (sa <= sb) == (xa <= xb) &&
                                (sa > sb) == (xa > xb) && (sa >= sb) == (xa >= xb) &&
                                (sa == sb) == (xa == xb) && (sa != sb) == (xa != xb);
    if (soft::Compare(a, b) != want || !operatorsAgree) {
      mismatches.Add("compare(" + Hex(a) + ", " + Hex(b) + ")");
    }
  }
  EXPECT_EQ(mismatches.count, 0) << "of " << cases << " cases";
}

TEST(SoftVersusX87, ConversionsToAndFromDouble) {
  Operands g(7);
  Mismatches mismatches;
  const long cases = CaseCount();
  for (long i = 0; i < cases; ++i) {
    // From double: any bit pattern, every kind of double.
    std::uint64_t raw = g.Next();
    if (g.Below(4) == 0) raw &= 0x800fffffffffffffULL;  // subnormals and zeros
    if (g.Below(8) == 0) raw |= 0x7ff0000000000000ULL;  // infinities and NaNs
    if (g.Below(16) == 0) raw &= 0xfff0000000000000ULL;
    double d = 0;
    std::memcpy(&d, &raw, 8);
    volatile double vd = d;
    const Bits fromX87 = X87Bits(static_cast<long double>(vd));
    const Bits fromSoft = soft::FromDouble(d);
    if (fromSoft != fromX87) {
      mismatches.Add("from double " + std::to_string(raw) + ": soft " + Hex(fromSoft) + ", x87 " +
                     Hex(fromX87));
    }

    // To double: results around the double's range, its subnormals and ties.
    Bits a;
    switch (g.Below(4)) {
      case 0:
        a = g.Any();
        break;
      case 1:
        a = g.WithExponent(16383 + g.Below(2200) - 1100);
        break;  // overflow and subnormals
      case 2:
        a = g.WithExponent(16383 - 1022 - g.Below(60));
        break;    // subnormal doubles
      default: {  // exact ties and their neighbours at the 53rd bit
        a = g.WithExponent(16383 + g.Below(2200) - 1100);
        a.significand = (a.significand & ~0x7ffULL) | 0x400ULL;
        a.significand += static_cast<std::uint64_t>(g.Below(3)) - 1;
        a.significand |= 1ULL << 63;
        break;
      }
    }
    volatile long double va = X87Value(a);
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double vr = static_cast<double>(va);
    const bool overflowFlag = std::fetestexcept(FE_OVERFLOW) != 0;
    const double want = vr;
    const double got = soft::ToDouble(a);
    std::uint64_t wantBits = 0, gotBits = 0;
    std::memcpy(&wantBits, &want, 8);
    std::memcpy(&gotBits, &got, 8);
    if (wantBits != gotBits) {
      mismatches.Add("to double " + Hex(a) + ": soft " + std::to_string(gotBits) + ", x87 " +
                     std::to_string(wantBits));
    } else if (overflowFlag != (std::isinf(got) && !IsInf(a))) {
      mismatches.Add("to double " + Hex(a) + ": overflow flag differs from the verdict");
    }
  }
  EXPECT_EQ(mismatches.count, 0) << "of " << cases << " cases";
}

// The cases where a short path of the operations meets the general one or
// must round just so: ties to even, carries out of the significand,
// alignment shifts at 63 and 64 places, normalisation after cancellation,
// the edges of the subnormal range and of overflow. Each operation's result
// against the x87 unit's, bit for bit.
constexpr std::uint16_t kOne = 16383;  // the biased exponent of [1, 2)
constexpr std::uint64_t kLead = 1ULL << 63;
constexpr std::uint64_t kAllOnes = ~0ULL;

struct HardCase {
  const char* what;
  Bits a;
  Bits b;
};

constexpr HardCase kHardCases[] = {
    {"a sum on a tie, kept even", {kLead, kOne}, {kLead | 1, kOne - 1}},
    {"a sum on a tie, rounded up to even", {kLead | 2, kOne}, {kLead | 3, kOne - 1}},
    {"a product on a tie, rounded up to even", {kLead | 1, kOne}, {0xc000000000000000, kOne}},
    {"1 and half an ulp: a tie 64 places down", {kLead, kOne}, {kLead, kOne - 64}},
    {"just above a tie 64 places down", {kLead, kOne}, {kLead | 1, kOne - 64}},
    {"largest significand and half an ulp: carried out", {kAllOnes, kOne}, {kLead, kOne - 64}},
    {"equal exponents: the sum carries", {kAllOnes, kOne}, {kAllOnes, kOne}},
    {"shift of 63 places", {kLead | 5, kOne}, {kAllOnes, kOne - 63}},
    {"shift of 64 places", {kLead | 5, kOne}, {kAllOnes, kOne - 64}},
    {"shift of 65 places", {kLead | 5, kOne}, {kAllOnes, kOne - 65}},
    {"cancellation to the last bit", {kLead, kOne}, {kAllOnes, kOne - 1}},
    {"cancellation by one place", {kLead | 3, kOne}, {kAllOnes ^ 1, kOne - 1}},
    {"opposite signs, equal magnitudes", {kLead | 7, kOne}, {kLead | 7, 0x8000 | kOne}},
    {"cancellation into the subnormals", {kLead | (kLead >> 1), 1}, {kLead, 1}},
    {"smallest normal and its subnormal neighbour", {kLead, 1}, {kAllOnes >> 1, 0}},
    {"two subnormals", {0x1234, 0}, {kAllOnes >> 2, 0}},
    {"product just below the smallest normal", {kAllOnes, kOne - 16382}, {kAllOnes, kOne}},
    {"product rounding up to the smallest normal", {kAllOnes, 1}, {kLead | 1, kOne - 1}},
    {"product at the top of the range", {kAllOnes, 0x7ffe}, {kLead, kOne}},
    {"product just beyond the range", {kAllOnes, 0x7ffe}, {kLead | 1, kOne}},
    {"largest sum beyond the range", {kAllOnes, 0x7ffe}, {kAllOnes, 0x7ffe - 64}},
    {"quotient of equal significands", {kLead | 12345, kOne + 3}, {kLead | 12345, kOne}},
    {"quotient of a smaller significand", {kLead, kOne}, {0xc000000000000000, kOne}},
    {"quotient with a subnormal result", {kLead | 3, 40}, {0xa000000000000000, kOne + 200}},
    {"quotient beyond the range", {kAllOnes, 0x7ffe}, {kLead | 1, kOne - 10}},
    {"negative operands", {0xd6b5f0e3c47a9b21, 0x8000 | kOne}, {0xb2c4e1a9f0d37c55, 0x8000 | (kOne + 5)}},
    {"a zero and a normal value", {0, 0x8000}, {kLead | 9, kOne}},
    {"an infinity and a normal value", {kLead, 0x7fff}, {kLead | 9, kOne}},
    {"an unnormal and a normal value", {kLead >> 1, kOne}, {kLead | 9, kOne}},
    // The other encodings that no operation makes: refused as operands, or
    // (a pseudo-denormal) taken at their value.
    {"a pseudo-zero and a normal value", {0, kOne}, {kLead | 9, kOne}},
    {"a pseudo-infinity and a normal value", {0, 0x7fff}, {kLead | 9, kOne}},
    {"a negative pseudo-infinity and an infinity", {0, 0xffff}, {kLead, 0x7fff}},
    {"a pseudo-NaN and a quiet NaN", {5, 0x7fff}, {(3ULL << 62) | 7, 0x7fff}},
    {"an unnormal and a signalling NaN", {kLead >> 2, 0x7ffe}, {kLead | 3, 0xffff}},
    {"a pseudo-denormal and a normal value", {kLead | 3, 0}, {kLead | 9, kOne}},
    {"a pseudo-denormal and a subnormal", {kLead, 0x8000}, {5, 0}},
    {"a pseudo-denormal and the smallest normal", {kAllOnes, 0}, {kLead, 1}},
};

TEST(SoftVersusX87, HardCases) {
  const struct {
    const char* name;
    Operation soft;
    long double (*x87)(long double, long double);
  } operations[] = {
      {"+", soft::Add, [](long double a, long double b) { return a + b; }},
      {"-", soft::Sub, [](long double a, long double b) { return a - b; }},
      {"*", soft::Mul, [](long double a, long double b) { return a * b; }},
      {"/", soft::Div, [](long double a, long double b) { return a / b; }},
  };
  for (const HardCase& c : kHardCases) {
    for (const auto& op : operations) {
      for (const bool swapped : {false, true}) {
        const Bits a = swapped ? c.b : c.a;
        const Bits b = swapped ? c.a : c.b;
        volatile long double va = X87Value(a), vb = X87Value(b);
        const long double want = op.x87(va, vb);
        EXPECT_EQ(Hex(op.soft(a, b)), Hex(X87Bits(want)))
            << c.what << ": " << Hex(a) << " " << op.name << " " << Hex(b);
      }
    }
    for (const Bits x : {c.a, c.b}) {
      volatile long double vx = X87Value(x);
      EXPECT_EQ(Hex(soft::Sqrt(x)), Hex(X87Bits(__builtin_sqrtl(vx)))) << c.what << ": sqrt " << Hex(x);
      const double want = static_cast<double>(vx);
      const double got = soft::ToDouble(x);
      EXPECT_EQ(std::memcmp(&want, &got, 8), 0) << c.what << ": to double " << Hex(x);
#if defined(ORIFICE_EXTENDED_SOFT)
      const long double lx = vx;
      EXPECT_EQ(IsNaN(SoftExtended::FromBits(x)), std::isnan(lx)) << c.what << ": IsNaN " << Hex(x);
      EXPECT_EQ(IsFinite(SoftExtended::FromBits(x)), std::isfinite(lx)) << c.what << ": IsFinite " << Hex(x);
#endif
    }
  }
}

// Square roots whose integer root lies at the ends of its range, and the
// double conversions' ties and edges.
TEST(SoftVersusX87, HardCasesOfSquareRootAndDouble) {
  const Bits roots[] = {
      {kAllOnes, kOne},
      {kAllOnes, kOne + 1},
      {kLead, kOne},
      {kLead, kOne + 1},
      {kLead | 1, kOne},
      {1, 0},
      {kAllOnes >> 1, 0},
      {kAllOnes, 0x7ffe},
      {kAllOnes - 1, kOne},
      {kLead, 1},
      {0xfffffffe00000001, kOne + 63},  // (2^32 - 1)^2
  };
  for (const Bits x : roots) {
    volatile long double vx = X87Value(x);
    EXPECT_EQ(Hex(soft::Sqrt(x)), Hex(X87Bits(__builtin_sqrtl(vx)))) << "sqrt " << Hex(x);
  }
  const Bits toDouble[] = {
      {kLead | 0x400, kOne},              // a tie, kept even
      {kLead | 0xc00, kOne},              // a tie, rounded up to even
      {kAllOnes, kOne},                   // carried into the next binade
      {kAllOnes, kOne + 1023},            // carried beyond the largest double
      {0xfffffffffffff800, kOne + 1023},  // the largest double itself
      {kAllOnes, kOne - 1023},            // rounded up to the smallest normal double
      {kLead | 0x400, kOne - 1022},       // the smallest normal double's tie
      {kLead, kOne - 1074},               // the smallest subnormal double
      {kLead, kOne - 1075},               // half of it: a tie, to zero
  };
  for (const Bits x : toDouble) {
    volatile long double vx = X87Value(x);
    const double want = static_cast<double>(vx);
    const double got = soft::ToDouble(x);
    EXPECT_EQ(std::memcmp(&want, &got, 8), 0) << "to double " << Hex(x);
  }
}

TEST(SoftVersusX87, ConstantsAreTheX87Literals) {
  volatile long double nine = 9.8L, oneOneSevenFive = 1.175L, oneOne = 1.1L, nineteen = 19.6L,
                       oneSevenFive = 1.75L, pi = 3.14159265358979323846264338327950288L, oneThree = 1.3L,
                       hazenQ = 1.852L, hazenD = 4.87L, hazenFactor = 2.9e-7L;
  EXPECT_EQ(Hex(kOnePointEightFiveTwoBits), Hex(X87Bits(hazenQ)));
  EXPECT_EQ(Hex(kFourPointEightSevenBits), Hex(X87Bits(hazenD)));
  EXPECT_EQ(Hex(kHazenWilliamsFactorBits), Hex(X87Bits(hazenFactor)));
  EXPECT_EQ(Hex(BitsOf(kOnePointEightFiveTwo)), Hex(kOnePointEightFiveTwoBits));
  EXPECT_EQ(Hex(BitsOf(kFourPointEightSeven)), Hex(kFourPointEightSevenBits));
  EXPECT_EQ(Hex(BitsOf(kHazenWilliamsFactor)), Hex(kHazenWilliamsFactorBits));
  EXPECT_EQ(Hex(kNinePointEightBits), Hex(X87Bits(nine)));
  EXPECT_EQ(Hex(kOnePointOneSevenFiveBits), Hex(X87Bits(oneOneSevenFive)));
  EXPECT_EQ(Hex(kOnePointOneBits), Hex(X87Bits(oneOne)));
  EXPECT_EQ(Hex(kNineteenPointSixBits), Hex(X87Bits(nineteen)));
  EXPECT_EQ(Hex(kOnePointSevenFiveBits), Hex(X87Bits(oneSevenFive)));
  EXPECT_EQ(Hex(kPiBits), Hex(X87Bits(pi)));
  EXPECT_EQ(Hex(BitsOf(kPi)), Hex(kPiBits));
  EXPECT_EQ(Hex(kOnePointThreeBits), Hex(X87Bits(oneThree)));
  EXPECT_EQ(Hex(BitsOf(kOnePointThree)), Hex(kOnePointThreeBits));
  EXPECT_EQ(Hex(BitsOf(kNinePointEight)), Hex(kNinePointEightBits));  // the build's own constants
  EXPECT_EQ(Hex(BitsOf(kOnePointOneSevenFive)), Hex(kOnePointOneSevenFiveBits));
  EXPECT_EQ(Hex(BitsOf(kOnePointOne)), Hex(kOnePointOneBits));
  EXPECT_EQ(Hex(BitsOf(kNineteenPointSix)), Hex(kNineteenPointSixBits));
  EXPECT_EQ(Hex(soft::Mul(soft::FromUnsigned(false, 2), kNinePointEightBits)), Hex(kNineteenPointSixBits));
}

}  // namespace
}  // namespace orifice
