// SPDX-License-Identifier: MIT
// The production formulas against the exact model, bit for bit, on random
// inputs across the ranges engineers use and on extreme ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "calc/formulas.hpp"
#include "exact_model.hpp"
#include "test_support/long_double.hpp"

namespace {

constexpr double kNominalSizes[] = {15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150};
constexpr int kRandomCases = 100000;
constexpr int kExtremeCases = 20000;
constexpr std::uint64_t kSeed = 20261215;

std::string Hex(long double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%La", v);
  return buffer;
}

const char* Name(exact_model::Fault f) {
  switch (f) {
    case exact_model::Fault::Invalid:
      return "invalid operation";
    case exact_model::Fault::DivisionByZero:
      return "division by zero";
    case exact_model::Fault::Overflow:
      return "overflow";
  }
  return "?";
}

// Random inputs: uniform and log-uniform draws in a range.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : engine_(seed) {}
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  double LogUniform(double lo, double hi) { return std::exp(Uniform(std::log(lo), std::log(hi))); }
  double Size() { return kNominalSizes[std::uniform_int_distribution<int>(0, 10)(engine_)]; }
  bool Chance(double p) { return std::bernoulli_distribution(p)(engine_); }
  // Any finite double of either sign across the whole range, zero and
  // subnormals included.
  double Extreme() {
    if (Chance(0.02)) return Chance(0.5) ? 0.0 : -0.0;
    const double magnitude =
        std::ldexp(Uniform(0.5, 1.0), std::uniform_int_distribution<int>(-1074, 1024)(engine_));
    return Chance(0.1) ? -magnitude : magnitude;
  }
  // Two decimals, as an engineer types a bore or a head.
  double Typed(double lo, double hi) { return std::round(Uniform(lo, hi) * 100) / 100; }

 private:
  std::mt19937_64 engine_;
};

// Compares one bore computation; returns an empty string when they agree.
std::string CompareBore(double D, double h, double v) {
  const auto got = orifice::BoreFromHeadSteps(D, h, v);
  const auto want = exact_model::BoreFromHead(D, h, v);
  const std::string where = " for D=" + Hex(D) + " h=" + Hex(h) + " v=" + Hex(v);
  if (got.ok() != want.value.has_value()) {
    return std::string("fault disagreement: production ") +
           (got.ok() ? "ok" : orifice::FaultName(got.fault())) + ", model " +
           (want.fault ? Name(*want.fault) : "ok") + where;
  }
  if (!got.ok()) {
    if (std::string(orifice::FaultName(got.fault())) != Name(*want.fault)) {
      return std::string("fault kind: ") + orifice::FaultName(got.fault()) + " vs " + Name(*want.fault) +
             where;
    }
    return {};
  }
  const auto& g = got.value();
  const auto& w = *want.value;
  if (std::signbit(g.coefficient) != std::signbit(w.r) || g.coefficient != w.r)
    return "r " + Hex(g.coefficient) + " vs " + Hex(w.r) + where;
  if (g.rootPlusOne != w.c) return "c " + Hex(g.rootPlusOne) + " vs " + Hex(w.c) + where;
  if (std::signbit(g.bore) != std::signbit(w.d) || g.bore != w.d)
    return "d " + Hex(g.bore) + " vs " + Hex(w.d) + where;
  return {};
}

std::string CompareLoss(double D, double d, double v) {
  const auto xi = orifice::OrificeResistance(D, d);
  const auto p = orifice::HeadLossKPa(D, d, v);
  const auto want = exact_model::HeadLoss(D, d, v);
  const std::string where = " for D=" + Hex(D) + " d=" + Hex(d) + " v=" + Hex(v);
  if (p.ok() != want.value.has_value()) {
    return std::string("fault disagreement: production ") + (p.ok() ? "ok" : orifice::FaultName(p.fault())) +
           ", model " + (want.fault ? Name(*want.fault) : "ok") + where;
  }
  if (!p.ok()) {
    if (std::string(orifice::FaultName(p.fault())) != Name(*want.fault)) {
      return std::string("fault kind: ") + orifice::FaultName(p.fault()) + " vs " + Name(*want.fault) + where;
    }
    return {};
  }
  const auto& w = *want.value;
  if (!xi.ok() || xi.value() != w.xi) return "xi " + Hex(xi.value()) + " vs " + Hex(w.xi) + where;
  if (std::signbit(p.value()) != std::signbit(w.p) || p.value() != w.p)
    return "p " + Hex(p.value()) + " vs " + Hex(w.p) + where;
  const long double m = orifice::testing::ToLongDouble(orifice::MetresOfWater(p.value()));
  if (m != w.m) return "m " + Hex(m) + " vs " + Hex(w.m) + where;
  return {};
}

// Runs a comparison over many inputs and reports the first few mismatches.
template <typename Generate>
void Expect(int count, Generate generate) {
  int mismatches = 0;
  for (int i = 0; i < count; ++i) {
    const std::string mismatch = generate();
    if (!mismatch.empty() && ++mismatches <= 5) ADD_FAILURE() << mismatch;
  }
  EXPECT_EQ(mismatches, 0) << "of " << count << " inputs";
}

TEST(Differential, ModelReproducesTheWorkedExamples) {
  // The model must itself be right before it can judge.
  const auto bore = exact_model::BoreFromHead(65, exact_model::HeadKPa(20), 1.0);
  ASSERT_TRUE(bore.value.has_value());
  EXPECT_EQ(bore.value->r, 392.0);
  EXPECT_EQ(bore.value->c, 20.79898987322333);
  EXPECT_EQ(bore.value->d, 18.198173837975265);
  const auto loss = exact_model::HeadLoss(65, 10, 1.0);
  ASSERT_TRUE(loss.value.has_value());
  EXPECT_EQ(loss.value->p, 2367.5915898353837);
  EXPECT_EQ(static_cast<double>(loss.value->m), 241.59097855463099336);
  EXPECT_EQ(exact_model::BoreFromHead(65, 200, 0).fault, exact_model::Fault::DivisionByZero);
  EXPECT_EQ(exact_model::BoreFromHead(65, 0, 0).fault, exact_model::Fault::Invalid);
}

TEST(Differential, BoreFromHeadOverTheWorkingRange) {
  Draw draw(kSeed);
  Expect(kRandomCases, [&] {
    const double metres = draw.Chance(0.3) ? draw.Typed(0, 200) : draw.Uniform(0, 200);
    return CompareBore(draw.Size(), exact_model::HeadKPa(metres), draw.LogUniform(0.01, 10));
  });
}

TEST(Differential, HeadLossOverTheWorkingRange) {
  Draw draw(kSeed + 1);
  Expect(kRandomCases, [&] {
    const double bore = draw.Chance(0.3) ? draw.Typed(0, 200) : draw.Uniform(0, 200);
    return CompareLoss(draw.Size(), bore, draw.LogUniform(0.01, 10));
  });
}

TEST(Differential, ExtremeInputs) {
  Draw draw(kSeed + 2);
  Expect(kExtremeCases, [&] { return CompareBore(draw.Extreme(), draw.Extreme(), draw.Extreme()); });
  Expect(kExtremeCases, [&] { return CompareLoss(draw.Extreme(), draw.Extreme(), draw.Extreme()); });
  // Near the edges that matter: r near the double limit, d near D, d/D near
  // the pole at sqrt(1.175), xi near the double limit.
  Expect(kExtremeCases,
         [&] { return CompareBore(draw.Size(), draw.Uniform(0, 2000), draw.LogUniform(1e-160, 1e-150)); });
  Expect(kExtremeCases, [&] {
    const double D = draw.Size();
    const double ratio = draw.Chance(0.5) ? draw.Uniform(0.999999, 1.000001) : draw.Uniform(1.0839, 1.0841);
    return CompareLoss(D, D * ratio, draw.LogUniform(0.01, 10));
  });
  Expect(kExtremeCases, [&] {
    return CompareLoss(draw.Size(), draw.LogUniform(1e-80, 1e-74), draw.LogUniform(1e-10, 1e10));
  });
}

// The fire codes' form, over the pipes and heads of a building's risers:
// inner diameters from 15 to 160 mm, bores that leave dk inside the pipe.
template <typename Got, typename Want, typename Same>
std::string CompareResult(const Got& got, const Want& want, Same same, const std::string& where) {
  if (got.ok() != want.value.has_value()) {
    return std::string("fault disagreement: production ") +
           (got.ok() ? "ok" : orifice::FaultName(got.fault())) + ", model " +
           (want.fault ? Name(*want.fault) : "ok") + where;
  }
  if (!got.ok()) {
    if (std::string(orifice::FaultName(got.fault())) != Name(*want.fault))
      return std::string("fault kind: ") + orifice::FaultName(got.fault()) + " vs " + Name(*want.fault) +
             where;
    return {};
  }
  return same(got.value(), *want.value) ? std::string() : "value" + where;
}

TEST(Differential, CodeBasisOverTheWorkingRange) {
  Draw draw(kSeed + 3);
  Expect(kRandomCases, [&] {
    const double di = draw.Chance(0.3) ? draw.Typed(15, 160) : draw.Uniform(15, 160);
    const double metres = draw.Chance(0.3) ? draw.Typed(0, 200) : draw.Uniform(0, 200);
    const double v = draw.LogUniform(0.01, 10);
    const std::string where = " for di=" + Hex(di) + " h=" + Hex(metres) + " v=" + Hex(v);
    return CompareResult(
        orifice::CodeBoreFromHead(di, metres, v), exact_model::CodeBoreFromHead(di, metres, v),
        [](const orifice::CodeBore& g, const exact_model::CodeBore& w) {
          return g.coefficient == w.r && g.calculationDiameter == w.dk && g.bore == w.bore;
        },
        where);
  });
  Expect(kRandomCases, [&] {
    const double di = draw.Uniform(15, 160);
    const double bore = draw.Chance(0.3) ? draw.Typed(1.01, di + 0.99) : draw.Uniform(1.0001, di + 0.9999);
    const double v = draw.LogUniform(0.01, 10);
    const std::string where = " for di=" + Hex(di) + " bore=" + Hex(bore) + " v=" + Hex(v);
    return CompareResult(
        orifice::CodePlateLossKPa(di, bore, v), exact_model::CodePlateLossKPa(di, bore, v),
        [](double g, double w) { return g == w; }, where);
  });
  Expect(kExtremeCases, [&] {
    const double q = draw.Chance(0.5) ? draw.LogUniform(0.01, 1000) : draw.Extreme();
    const double di = draw.Chance(0.5) ? draw.Uniform(15, 160) : draw.Extreme();
    const std::string where = " for q=" + Hex(q) + " di=" + Hex(di);
    return CompareResult(
        orifice::VelocityFromFlow(q, di), exact_model::VelocityFromFlow(q, di),
        [](double g, double w) { return g == w && std::signbit(g) == std::signbit(w); }, where);
  });
}

// The restrictor against the same arithmetic done in 50 decimal digits
// (Boost's cpp_bin_float, its pow from exp and log): the production figures
// come from double-extended steps and the integer power function, so they
// agree to a few units of the double's last place, the length's bound grown
// by the cancellation of the head and the fittings' loss.
TEST(Differential, RestrictorAgainstFiftyDigits) {
  using Big = boost::multiprecision::cpp_bin_float_50;
  Draw draw(kSeed + 4);
  int checked = 0, mismatches = 0;
  for (int i = 0; i < kExtremeCases; ++i) {
    const double di = draw.Uniform(20, 160), v = draw.LogUniform(0.1, 8), head = draw.Uniform(1, 2000);
    const auto got = orifice::RestrictorForHead(di, v, head);
    ASSERT_TRUE(got.ok());
    const Big dg = Big(di) / 2 - 1;  // di / 2 and dg are exact in double for these di
    const Big vg = Big(v) * (Big(di) / dg) * (Big(di) / dg);
    const Big local = vg * vg * 350 / 981;
    const Big friction = vg * vg * 107 / (boost::multiprecision::pow(dg / 1000, Big("1.3")) * 10000);
    const Big length = (Big(head) - local) / friction;
    const auto close = [](double g, const Big& w, double tolerance) {
      return boost::multiprecision::abs(Big(g) - w) <= boost::multiprecision::abs(w) * tolerance;
    };
    // The length's error grows as the head and the fittings' loss cancel.
    const double growth = static_cast<double>(local / boost::multiprecision::abs(Big(head) - local));
    ++checked;
    if (!close(got.value().velocity, vg, 4e-16) || !close(got.value().localKPa, local, 8e-16) ||
        !close(got.value().frictionKPaPerMetre, friction, 8e-16) ||
        !close(got.value().length, length, 1e-15 * (1 + growth))) {
      if (++mismatches <= 5)
        ADD_FAILURE() << "di=" << Hex(di) << " v=" << Hex(v) << " H=" << Hex(head) << ": length "
                      << got.value().length << " vs " << length.str(20);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << checked;
}

}  // namespace
