// SPDX-License-Identifier: MIT
// The power function against MPFR: each result's error, in units in the last
// place of the 64-bit significand, from the exact x and y powered at 256 bits.
// The formulas' arguments, hard cases near 1 and near powers of two, exact
// results, the golden table's rows, and seeded sweeps; every sweep prints
// the largest error it found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

// clang-format off
#include <stdint.h>  // before mpfr.h: its intmax_t functions
#include <mpfr.h>
// clang-format on

#include "extended/power.hpp"
#include "power_test_support.hpp"

namespace orifice {
namespace {

using power_testing::Decimal;
using power_testing::Hex;

constexpr double kMaxUlps = 2;

// An MPFR number of a given precision, freed on leaving the scope.
class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  ~Mpfr() { mpfr_clear(value_); }
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

// The exact value of a finite double-extended number.
void SetExact(mpfr_ptr out, Extended x) {
  const ExtendedBits bits = BitsOf(x);
  mpfr_set_uj(out, bits.significand, MPFR_RNDN);  // exact: the precision is 64 bits or more
  const int biased = bits.biasedExponent() == 0 ? 1 : bits.biasedExponent();
  mpfr_mul_2si(out, out, biased - 16383 - 63, MPFR_RNDN);
  if (bits.negative()) mpfr_neg(out, out, MPFR_RNDN);
}

struct Measured {
  double ulps;       // |Pow - exact| in units of the exact power's last place
  bool exact;        // the exact power is a double-extended value
  bool normal;       // the exact power lies in the normal range
  Extended rounded;  // the exact power rounded to nearest to 64 bits
};

Measured Measure(Extended x, Extended y, Extended result) {
  Mpfr ex(256), ey(256), exact(256), got(256), diff(256), nearest(64);
  SetExact(ex.get(), x);
  SetExact(ey.get(), y);
  mpfr_pow(exact.get(), ex.get(), ey.get(), MPFR_RNDN);
  const int inexact = mpfr_pow(nearest.get(), ex.get(), ey.get(), MPFR_RNDN);
  Measured m{};
  const long exponent = mpfr_get_exp(exact.get());  // exact in [2^(exponent-1), 2^exponent)
  m.normal = exponent - 1 >= -16382 && exponent - 1 <= 16383;
  m.exact = inexact == 0;
  if (!m.normal || !IsFinite(result)) {
    m.ulps = INFINITY;
    return m;
  }
  // The nearest value as bits: its 64-bit significand and exponent.
  mpz_t significand;
  mpz_init(significand);
  const long e = mpfr_get_z_2exp(significand, nearest.get());
  m.rounded = FromBits(
      {static_cast<std::uint64_t>(mpz_get_ui(significand)), static_cast<std::uint16_t>(e + 63 + 16383)});
  mpz_clear(significand);
  SetExact(got.get(), result);
  mpfr_sub(diff.get(), got.get(), exact.get(), MPFR_RNDN);
  mpfr_mul_2si(diff.get(), diff.get(), 64 - exponent, MPFR_RNDN);  // one unit: 2^(exponent - 64)
  m.ulps = std::fabs(mpfr_get_d(diff.get(), MPFR_RNDN));
  return m;
}

std::string Describe(Extended x, Extended y) {
  char approximately[64];
  std::snprintf(approximately, sizeof approximately, " (about %.9g ^ %.9g)", ToDouble(x), ToDouble(y));
  return Hex(BitsOf(x)) + " ^ " + Hex(BitsOf(y)) + approximately;
}

// Checks one power: within the bound, and exactly the exact power where the
// format holds it.
void ExpectClose(Extended x, Extended y, const std::string& what) {
  const Extended result = Pow(x, y);
  const Measured m = Measure(x, y, result);
  ASSERT_TRUE(m.normal) << what << ": the case is meant to have a normal result";
  EXPECT_LE(m.ulps, kMaxUlps) << what << ": " << Describe(x, y);
  if (m.exact) {
    EXPECT_EQ(Hex(BitsOf(result)), Hex(BitsOf(m.rounded))) << what << ": the power is exact";
  }
}

struct HardCase {
  const char* x;
  const char* y;
  const char* what;
};

TEST(PowerAgainstMpfr, HardCases) {
  const HardCase cases[] = {
      {"0.0105", "1.3", "a restrictor's bore"},
      {"0.05", "1.3", "a restrictor's bore"},
      {"0.005", "1.3", "the smallest bore"},
      {"0.5", "1.3", "the largest bore"},
      {"5", "1.852", "5 L/s"},
      {"10", "1.852", "10 L/s"},
      {"40", "1.852", "40 L/s"},
      {"0.01", "1.852", "the smallest flow"},
      {"1000", "1.852", "the largest flow"},
      {"120", "1.852", "C of new steel"},
      {"90", "1.852", "the smallest C"},
      {"150", "1.852", "the largest C"},
      {"0.1", "4.87", "an inner diameter"},
      {"0.0681", "4.87", "DN65's inner diameter"},
      {"0.005", "4.87", "the smallest inner diameter"},
      {"1", "4.87", "x = 1"},
      {"0.000001", "8", "the smallest x, the largest y"},
      {"0.000001", "-8", "the smallest x, the smallest y"},
      {"1000000", "8", "the largest x, the largest y"},
      {"1000000", "-8", "the largest x, the smallest y"},
      {"4", "0.5", "exact: 2"},
      {"2", "10", "exact: 1024"},
      {"10", "3", "exact: 1000"},
      {"9", "0.5", "exact: 3"},
      {"0.25", "-1.5", "exact: 8"},
      {"1000000", "-2", "1e-12, which the format does not hold"},
      {"7", "2", "exact: 49"},
      {"1.5", "-3", "8/27"},
      {"0.999999", "8", "near 1 from below"},
      {"1.000001", "-8", "near 1 from above"},
  };
  for (const HardCase& c : cases)
    ExpectClose(Decimal(c.x), Decimal(c.y), std::string(c.x) + "^" + c.y + ", " + c.what);

  // Near 1 from both sides, and just below and above powers of two (where
  // the mantissa's point and its logarithm change), by their bits.
  const Extended ys[] = {Decimal("8"),    Decimal("-8"),  Decimal("1.852"),
                         Decimal("4.87"), Decimal("0.5"), Decimal("-0.000001")};
  for (const Extended y : ys) {
    for (const std::uint64_t below : {1ULL, 2ULL, 1000ULL, 1ULL << 40}) {
      for (const int power : {-19, -7, -1, 0, 1, 6, 19}) {
        const auto biased = static_cast<std::uint16_t>(16383 + power);
        ExpectClose(FromBits({0ULL - below, static_cast<std::uint16_t>(biased - 1)}), y,
                    "2^" + std::to_string(power) + " less " + std::to_string(below) + " units");
        ExpectClose(FromBits({(1ULL << 63) + below, biased}), y,
                    "2^" + std::to_string(power) + " and " + std::to_string(below) + " units");
      }
    }
  }
}

// Subnormal x, whose leading bit is not bit 63, with results in the normal range.
TEST(PowerAgainstMpfr, SubnormalX) {
  const ExtendedBits xs[] = {{1, 0}, {3, 0}, {0x0000000123456789ULL, 0}, {0x7fffffffffffffffULL, 0}};
  const Extended ys[] = {Decimal("0.5"), Decimal("0.25"), Decimal("-0.5"), Decimal("0.000001"),
                         Decimal("-0.3")};
  for (const ExtendedBits x : xs) {
    for (const Extended y : ys) ExpectClose(FromBits(x), y, "subnormal " + Hex(x));
  }
}

TEST(PowerAgainstMpfr, GoldenRowsAreWithinTheBound) {
  for (const power_testing::GoldenPower& c : power_testing::kGoldenPowers) {
    const Measured m = Measure(FromBits(c.x), FromBits(c.y), FromBits(c.want));
    if (!m.normal) continue;  // held by the golden test's special rows
    EXPECT_LE(m.ulps, kMaxUlps) << c.what;
    if (m.exact) {
      EXPECT_EQ(Hex(c.want), Hex(BitsOf(m.rounded))) << c.what << ": the power is exact";
    }
  }
}

// A sweep's x: 64 random significand bits in a random binade from
// 2^lowBinade to 2^highBinade, kept when within [low, high]; so x is about
// log-uniform over the range.
struct Sweep {
  const char* what;
  Extended low, high;
  int lowBinade, highBinade;
  Extended fixedY;  // 0: y uniform in [-yRange, yRange)
  int points;
  int yRange = 8;
};

TEST(PowerAgainstMpfr, SeededSweeps) {
  const Sweep sweeps[] = {
      {"x in [2^-20, 2^20), y uniform in [-8, 8)", FromBits({1ULL << 63, 16383 - 20}),
       FromBits({~0ULL, 16383 + 19}), -20, 19, 0, 40000},
      {"x in [2^-1000, 2^1000), y uniform in [-8, 8): wider", FromBits({1ULL << 63, 16383 - 1000}),
       FromBits({~0ULL, 16383 + 999}), -1000, 999, 0, 10000},
      {"x in [2^-16, 2^16), y uniform in [-1024, 1024): wider", FromBits({1ULL << 63, 16383 - 16}),
       FromBits({~0ULL, 16383 + 15}), -16, 15, 0, 10000, 1024},
      {"restrictor bore dg in [0.005, 0.5] m, dg^1.3", Decimal("0.005"), Decimal("0.5"), -8, -1,
       Decimal("1.3"), 20000},
      {"flow q in [0.01, 1000] L/s, q^1.852", Decimal("0.01"), Decimal("1000"), -7, 9, Decimal("1.852"),
       20000},
      {"Hazen-Williams C in [90, 150], C^1.852", Decimal("90"), Decimal("150"), 6, 7, Decimal("1.852"),
       20000},
      {"inner diameter di in [0.005, 1] m, di^4.87", Decimal("0.005"), Decimal("1"), -8, 0, Decimal("4.87"),
       20000},
  };
  std::mt19937_64 random(20261218);
  for (const Sweep& s : sweeps) {
    double worst = 0;
    Extended worstX = 0, worstY = 0;
    int failures = 0;
    for (int i = 0; i < s.points;) {
      const int binade =
          s.lowBinade + static_cast<int>(random() % static_cast<unsigned>(s.highBinade - s.lowBinade + 1));
      const Extended x = FromBits({random() | (1ULL << 63), static_cast<std::uint16_t>(16383 + binade)});
      if (x < s.low || x > s.high) continue;
      ++i;
      const Extended y =
          s.fixedY == 0 ? Extended(static_cast<std::int64_t>(random())) * FromBits({1ULL << 63, 16383 - 60})
                        : s.fixedY;
      const Measured m = Measure(x, y, Pow(x, y));
      if (m.ulps > worst) {
        worst = m.ulps;
        worstX = x;
        worstY = y;
      }
      if (m.ulps > kMaxUlps && ++failures <= 5) {
        ADD_FAILURE() << s.what << ": " << m.ulps << " ulp at " << Describe(x, y);
      }
    }
    std::printf("Pow against MPFR, %s: %d points, largest error %.3f ulp at %s\n", s.what, s.points, worst,
                Describe(worstX, worstY).c_str());
    EXPECT_LE(worst, kMaxUlps) << s.what << ": " << failures << " points beyond the bound";
  }
}

}  // namespace
}  // namespace orifice
