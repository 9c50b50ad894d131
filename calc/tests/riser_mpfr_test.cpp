// SPDX-License-Identifier: MIT
// A riser of sixteen floors and one outlet below its supply point, walked by
// the program and by a model in 256-bit arithmetic (MPFR) of the same
// formulas: the pressures agree to 1e-12 MPa and as printed to 0.001 MPa,
// the heads and the bores as printed to 0.01 m and 0.01 mm.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/riser.hpp"

namespace orifice {
namespace {

constexpr mpfr_prec_t kBits = 256;

class Real {
 public:
  Real() { mpfr_init2(v_, kBits); }
  explicit Real(const char* decimal) : Real() { mpfr_set_str(v_, decimal, 10, MPFR_RNDN); }
  explicit Real(double x) : Real() { mpfr_set_d(v_, x, MPFR_RNDN); }
  Real(const Real& other) : Real() { mpfr_set(v_, other.v_, MPFR_RNDN); }
  Real& operator=(const Real& other) {
    mpfr_set(v_, other.v_, MPFR_RNDN);
    return *this;
  }
  ~Real() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }
  double ToDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }

 private:
  mpfr_t v_;
};

using Op = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
Real Apply(Op op, const Real& a, const Real& b) {
  Real r;
  op(r.get(), a.get(), b.get(), MPFR_RNDN);
  return r;
}
Real operator+(const Real& a, const Real& b) {
  return Apply(mpfr_add, a, b);
}
Real operator-(const Real& a, const Real& b) {
  return Apply(mpfr_sub, a, b);
}
Real operator*(const Real& a, const Real& b) {
  return Apply(mpfr_mul, a, b);
}
Real operator/(const Real& a, const Real& b) {
  return Apply(mpfr_div, a, b);
}
Real Pow(const Real& a, const Real& b) {
  return Apply(mpfr_pow, a, b);
}
Real Sqrt(const Real& a) {
  Real r;
  mpfr_sqrt(r.get(), a.get(), MPFR_RNDN);
  return r;
}
Real Abs(const Real& a) {
  Real r;
  mpfr_abs(r.get(), a.get(), MPFR_RNDN);
  return r;
}
Real Pi() {
  Real r;
  mpfr_const_pi(r.get(), MPFR_RNDN);
  return r;
}

// `x` rounded half away from zero to `decimals`, as a text with a point, or
// empty when x lies within 1e-9 of a unit of the last place of a tie, where
// the program's own rounding may go either way.
std::string Rounded(const Real& x, int decimals) {
  Real scaled = x * Real(std::pow(10.0, decimals));
  Real floor;
  mpfr_floor(floor.get(), Abs(scaled).get());
  const double fraction = (Abs(scaled) - floor).ToDouble();
  if (std::fabs(fraction - 0.5) < 1e-9) return {};
  const long units = std::lround(Abs(scaled).ToDouble());
  std::string digits = std::to_string(units);
  if (digits.size() <= static_cast<std::size_t>(decimals))
    digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string text =
      digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
  return (mpfr_sgn(x.get()) < 0 && units != 0 ? "-" : "") + text;
}

struct Model {
  Real pressure;
  std::string pressureText, headText, boreText;
  Real bore;
};

// The same formulas, in the model's arithmetic.
Model Walk(const char* z, const char* inner, const char* flow) {
  const Real p0("0.90"), z0("-5"), di("106"), q("10"), c("120"), k("0.2"), target("0.50");
  const Real e1852("1.852"), e487("4.87"), factor("2.9e-7"), thousand("1000"), hundred("100");
  const Real i = factor * Pow(q, e1852) / (Pow(c, e1852) * Pow(di / thousand, e487));
  const Real rise = Real(z) - z0;
  const Real hf = i * Abs(rise);
  const Real hj = k * hf;
  Model m;
  m.pressure = p0 - rise / hundred - hf - hj;
  m.pressureText = Rounded(m.pressure, 3);
  if (mpfr_cmp(m.pressure.get(), target.get()) <= 0) return m;
  m.headText = Rounded((m.pressure - target) * hundred, 2);
  // The plate of GB 50974-2014 10.3.3 for the head as printed.
  const Real h(m.headText.c_str()), d(inner), qb(flow);
  const Real vk = Real("4000") * qb / (Pi() * d * d);
  const Real r = Real("1962") * h / (hundred * vk * vk);
  const Real cc = Sqrt(r) + Real("1");
  const Real b = Real("1.175") * cc + Real("1.75");
  const Real x = (b - Sqrt(b * b - Real("4") * cc * Real("1.925"))) / (Real("2") * cc);
  m.bore = d * Sqrt(x) + Real("1");
  m.boreText = Rounded(m.bore, 2);
  return m;
}

TEST(RiserAgainstMpfr, SixteenFloorsAndOneBelowTheSupply) {
  RiserField field{};
  std::string problem;
  const std::optional<RiserSettings> s =
      ReadRiserSettings({"0.90", "-5", "106", "10", "120", "0.2", "", "", ""}, '.', field, problem);
  ASSERT_TRUE(s) << problem;
  struct Outlet {
    std::string z;
    const char* inner;
    const char* flow;
  };
  std::vector<Outlet> outlets{{"-6", "68", "5"}, {"0", "53", "5"}};
  for (int z = 0; z <= 45; z += 3) outlets.push_back({std::to_string(z), "68", "5"});
  int reduced = 0, fine = 0, compared = 0;
  for (const Outlet& o : outlets) {
    const RiserOutlet got = WalkOutlet(
        *s, {o.z, std::string_view(o.inner) == "53" ? "DN50" : "DN65", o.inner, o.flow}, false, '.');
    const Model want = Walk(o.z.c_str(), o.inner, o.flow);
    EXPECT_NEAR(got.walk.pressure, want.pressure.ToDouble(), 1e-12) << o.z;
    if (!want.pressureText.empty()) {
      EXPECT_EQ(got.pressureText, want.pressureText) << o.z;
      ++compared;
    }
    if (want.headText.empty() && want.boreText.empty()) {
      EXPECT_EQ(got.need, OutletNeed::None) << o.z;
      ++fine;
      continue;
    }
    ASSERT_EQ(got.need, OutletNeed::Reduce) << o.z;
    ++reduced;
    EXPECT_EQ(got.headText, want.headText) << o.z;
    ASSERT_EQ(got.plate.kind, CalcOutcome::Report) << o.z;
    EXPECT_NEAR(std::stod(got.plate.boreMm), want.bore.ToDouble(), 0.005 + 1e-9) << o.z;
    if (!want.boreText.empty()) {
      EXPECT_EQ(got.plate.boreMm, want.boreText) << o.z;
    }
  }
  // The riser has both kinds of outlet, and ties were rare.
  EXPECT_GT(reduced, 5);
  EXPECT_GT(fine, 2);
  EXPECT_GT(compared, 15);
}

}  // namespace
}  // namespace orifice
