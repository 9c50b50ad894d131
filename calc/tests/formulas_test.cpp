// SPDX-License-Identifier: MIT
// The worked examples of the orifice formulas. Stored doubles must match to
// the bit. The 20-digit held figures quoted in the design notes are those
// values rounded to double, so held values are compared at double precision.
#include "calc/formulas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "calc/number_text.hpp"

namespace orifice {
namespace {

// Keeps the inputs out of the optimiser's reach, so that the formulas run on
// the processor at run time, as they do in the program, and are not folded.
template <typename T>
T Opaque(T value) {
  volatile T v = value;
  return v;
}

// The head as the bore page forms it: metres x 10 at extended precision, stored.
double HeadKPa(double metres) {
  return static_cast<double>(static_cast<Extended>(metres) * 10);
}

struct BoreExample {
  double D, metres, v;
  double r, c, d;
  const char* text;
};

TEST(BoreFromHead, WorkedExamplesMatchStoredValuesToTheBit) {
  const BoreExample examples[] = {
      {65, 20, 1.0, 392, 20.79898987322333, 18.198173837975265, "18.20"},
      {65, 0, 1.0, 0, 1, 65, "65.00"},
      {15, 20, 1.0, 392, 20.79898987322333, 4.199578577994292, "4.20"},
      {150, 20, 1.0, 392, 20.79898987322333, 41.99578577994292, "42.00"},
      {100, 5, 1.5, 43.55555555555556, 7.599663291074443, 46.079615039943775, "46.08"},
      {50, 30, 2.0, 147, 13.12435565298214, 17.594476214836295, "17.59"},
      {25, 10, 0.5, 784, 29, 5.931862398082498, "5.93"},
      {65, 100, 1.0, 1960, 45.27188724235731, 12.351666538369617, "12.35"},
      {20, 1, 3, 2.1777777777777776, 2.4757295747452437, 15.653723666514672, "15.65"},
  };
  for (const BoreExample& ex : examples) {
    SCOPED_TRACE("D=" + std::to_string(ex.D) + " head=" + std::to_string(ex.metres) +
                 " v=" + std::to_string(ex.v));
    const auto steps = BoreFromHeadSteps(Opaque(ex.D), Opaque(HeadKPa(ex.metres)), Opaque(ex.v));
    EXPECT_TRUE(steps.ok());
    if (!steps.ok()) continue;  // the other rows still run
    EXPECT_EQ(steps.value().coefficient, ex.r);
    EXPECT_EQ(steps.value().rootPlusOne, ex.c);
    EXPECT_EQ(steps.value().bore, ex.d);
    EXPECT_EQ(FormatResult(steps.value().bore, '.'), ex.text);
    const auto bore = BoreFromHead(Opaque(ex.D), Opaque(HeadKPa(ex.metres)), Opaque(ex.v));
    EXPECT_TRUE(bore.ok() && bore.value() == ex.d);
  }
}

TEST(BoreFromHead, HeldRatioOfTheFirstExample) {
  const auto steps = BoreFromHeadSteps(Opaque(65.0), Opaque(200.0), Opaque(1.0));
  ASSERT_TRUE(steps.ok());
  EXPECT_EQ(static_cast<double>(steps.value().ratioSquared), 0.078384267701104709536);
}

struct FaultCase {
  double D, h, v;
  ArithmeticFault fault;
};

TEST(BoreFromHead, FaultsEndTheComputation) {
  const FaultCase cases[] = {
      {65, 200, 0, ArithmeticFault::DivisionByZero},    // v = 0
      {65, 0, 0, ArithmeticFault::InvalidOperation},    // 0 / 0
      {65, -10, 1, ArithmeticFault::InvalidOperation},  // square root of a negative r
      {65, 200, 1e-153, ArithmeticFault::Overflow},     // r beyond the double range
      {65, 1e308, 1e-5, ArithmeticFault::Overflow},
  };
  for (const FaultCase& fc : cases) {
    SCOPED_TRACE("h=" + std::to_string(fc.h) + " v=" + std::to_string(fc.v));
    const auto bore = BoreFromHead(Opaque(fc.D), Opaque(fc.h), Opaque(fc.v));
    EXPECT_FALSE(bore.ok());
    if (bore.ok()) continue;  // the other rows still run
    EXPECT_EQ(FaultName(bore.fault()), std::string(FaultName(fc.fault)));
  }
}

TEST(BoreFromHead, NoFaultAtTheEdgesOfTheRange) {
  // Just inside the overflow limit of r at 20 m of head.
  EXPECT_TRUE(BoreFromHead(Opaque(65.0), Opaque(200.0), Opaque(1.5e-153)).ok());
  // For c beyond about 6.3e19 the root cancels: the bore is -0, not a fault,
  // and its text is that of zero.
  const auto tiny = BoreFromHead(Opaque(65.0), Opaque(200.0), Opaque(1e-20));
  ASSERT_TRUE(tiny.ok());
  EXPECT_EQ(tiny.value(), 0.0);
  EXPECT_TRUE(std::signbit(tiny.value()));
  EXPECT_EQ(FormatResult(tiny.value(), '.'), "0.00");
  // A negative pipe diameter, which no page passes, gives a bore between it and 0.
  const auto negative = BoreFromHead(Opaque(-65.0), Opaque(200.0), Opaque(1.0));
  ASSERT_TRUE(negative.ok());
  EXPECT_EQ(negative.value(), -18.198173837975265);
  // A negative zero head is no negative number.
  const auto negativeZero = BoreFromHead(Opaque(65.0), Opaque(-0.0), Opaque(1.0));
  ASSERT_TRUE(negativeZero.ok());
  EXPECT_EQ(negativeZero.value(), 65.0);
}

TEST(BoreFromHead, ZeroHeadGivesThePipeDiameterAndSignOfVelocityDoesNotMatter) {
  for (double D : {15.0, 20.0, 32.0, 65.0, 150.0, 0.1, 1e300}) {
    for (double v : {1e-100, 0.37, 1.0, 3.3, 1e100}) {
      const auto zero = BoreFromHead(Opaque(D), Opaque(0.0), Opaque(v));
      const auto forward = BoreFromHead(Opaque(D), Opaque(123.0), Opaque(v));
      const auto backward = BoreFromHead(Opaque(D), Opaque(123.0), Opaque(-v));
      EXPECT_TRUE(zero.ok() && forward.ok() && backward.ok()) << "D=" << D << " v=" << v;
      if (!zero.ok() || !forward.ok() || !backward.ok()) continue;
      EXPECT_EQ(zero.value(), D) << "D=" << D << " v=" << v;
      EXPECT_EQ(forward.value(), backward.value());
      EXPECT_GE(forward.value(), 0.0);  // zero only where the root cancels (v = 1e-100)
      EXPECT_LE(forward.value(), D);
    }
  }
}

struct LossExample {
  double D, d, v;
  double xi, p;
  const char* pText;
  double m;  // the held value rounded to double
  const char* mText;
};

TEST(HeadLoss, WorkedExamplesMatchStoredValuesToTheBit) {
  const LossExample examples[] = {
      {65, 10, 1.0, 4640.479516077352, 2367.5915898353837, "2367.59", 241.59097855463099336, "241.59"},
      {65, 65, 1.0, 1.88079096131566e-37, 9.59587225161051e-38, "0.00", 9.7917063791943985311e-39, "0.00"},
      {65, 10, 0, 4640.479516077352, 0, "0.00", 0, "0.00"},
      {100, 50, 1.5, 29.511322132943754, 33.8777932648589, "33.88", 3.4569176800876428857, "3.46"},
      {15, 5, 1.0, 186.04105283968124, 94.91890451004144, "94.92", 9.6856025010246362683, "9.69"},
      {150, 75, 2.0, 29.511322132943754, 60.227188026415824, "60.23", 6.1456314312669206856, "6.15"},
      {65, 70, 1.0, 47.86586295136397, 24.421358648655087, "24.42", 2.4919753723117437083, "2.49"},
      {65, 20, 1.0, 262.47643629128675, 133.91654912820752, "133.92", 13.664953992674236716, "13.66"},
      {50, 25, 2.5, 29.511322132943754, 94.10498129127473, "94.10", 9.6025491113545644595, "9.60"},
      {65, 18.2, 1.0, 391.83388135012143, 199.91524558679666, "199.92", 20.399514855795576551, "20.40"},
      // The bore of the first bore example gives back the coefficient 392
      // and 200 kPa; in metres at 9.8 kPa to the metre that is 20.41.
      {65, 18.198173837975265, 1.0, 392, 200, "200.00", 20.408163265306122014, "20.41"},
  };
  for (const LossExample& ex : examples) {
    SCOPED_TRACE("D=" + std::to_string(ex.D) + " d=" + std::to_string(ex.d) + " v=" + std::to_string(ex.v));
    const auto xi = OrificeResistance(Opaque(ex.D), Opaque(ex.d));
    const auto p = HeadLossKPa(Opaque(ex.D), Opaque(ex.d), Opaque(ex.v));
    EXPECT_TRUE(xi.ok() && p.ok());
    if (!xi.ok() || !p.ok()) continue;
    EXPECT_EQ(xi.value(), ex.xi);
    EXPECT_EQ(p.value(), ex.p);
    EXPECT_EQ(FormatResult(p.value(), '.'), ex.pText);
    const Extended m = MetresOfWater(p.value());
    EXPECT_EQ(static_cast<double>(m), ex.m);
    EXPECT_EQ(FormatResult(m, '.'), ex.mText);
  }
}

TEST(HeadLoss, ExtendedPrecisionShowsInTheLastDigit) {
  // The same steps in doubles with the nearest doubles as constants would give
  // 2367.5915898353833 and r = 392.00000000000006.
  EXPECT_NE(HeadLossKPa(Opaque(65.0), Opaque(10.0), Opaque(1.0)).value(), 2367.5915898353833);
  EXPECT_NE(BoreFromHeadSteps(Opaque(65.0), Opaque(200.0), Opaque(1.0)).value().coefficient,
            392.00000000000006);
}

struct ResistanceFault {
  double D, d, v;
  ArithmeticFault fault;
};

TEST(HeadLoss, FaultsEndTheComputation) {
  const ResistanceFault cases[] = {
      {65, 0, 1, ArithmeticFault::DivisionByZero},   // D / d
      {0, 10, 1, ArithmeticFault::DivisionByZero},   // d / D
      {0, 0, 1, ArithmeticFault::InvalidOperation},  // 0 / 0
      {1e78, 1, 1, ArithmeticFault::Overflow},       // xi beyond the double range
      {65, 10, 1e160, ArithmeticFault::Overflow},    // p beyond the double range
  };
  for (const ResistanceFault& fc : cases) {
    SCOPED_TRACE("D=" + std::to_string(fc.D) + " d=" + std::to_string(fc.d) + " v=" + std::to_string(fc.v));
    const auto p = HeadLossKPa(Opaque(fc.D), Opaque(fc.d), Opaque(fc.v));
    EXPECT_FALSE(p.ok());
    if (p.ok()) continue;
    EXPECT_EQ(std::string(FaultName(p.fault())), FaultName(fc.fault));
  }
  EXPECT_FALSE(OrificeResistance(Opaque(65.0), Opaque(0.0)).ok());
  // Just below the overflow limit of xi (D/d about 9.05e76) there is none.
  EXPECT_TRUE(OrificeResistance(Opaque(9e76), Opaque(1.0)).ok());
}

TEST(HeadLoss, SignsOfBoreAndVelocityDoNotMatter) {
  const double plain = HeadLossKPa(Opaque(65.0), Opaque(20.0), Opaque(1.3)).value();
  EXPECT_EQ(HeadLossKPa(Opaque(65.0), Opaque(-20.0), Opaque(1.3)).value(), plain);
  EXPECT_EQ(HeadLossKPa(Opaque(65.0), Opaque(20.0), Opaque(-1.3)).value(), plain);
  EXPECT_EQ(HeadLossKPa(Opaque(-65.0), Opaque(-20.0), Opaque(-1.3)).value(), plain);
}

TEST(Formulas, InputsThatAreNotFiniteFault) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(OrificeResistance(Opaque(65.0), Opaque(inf)).ok());
  EXPECT_FALSE(OrificeResistance(Opaque(nan), Opaque(10.0)).ok());
  EXPECT_FALSE(BoreFromHead(Opaque(65.0), Opaque(inf), Opaque(1.0)).ok());
  EXPECT_FALSE(BoreFromHead(Opaque(65.0), Opaque(200.0), Opaque(nan)).ok());
}

// The fire codes' form (GB 50974-2014 clause 10.3.3): the figures below were
// worked by hand in 50-digit decimal arithmetic from the clause's formula,
// apart from this code: Hk = 0.01 zeta1 Vk^2 / (2 x 9.81) MPa, zeta1 on di
// and dk = bore - 1 mm. A wrong g (9.8 gives 42.58 for the first row), a
// missing millimetre or a wrong unit fails these rows; the exact bits are
// the differential test's.
struct CodeBoreCase {
  double inner, metres, velocity;
  double exact;  // the bore, to 15 digits
  const char* text;
};

TEST(CodePlate, BoreFromHeadMatchesTheHandWorkedFigures) {
  const double hydrant = 1.3767728641167416589;  // 5 L/s through 68 mm
  const CodeBoreCase cases[] = {
      {100, 7, 1.4, 42.5660817153637, "42.57"},  // the design manual's example on the codes' form
      {106, 7, 1.4, 45.0600466182855, "45.06"},  // the same in a real DN100 steel pipe
      {68, 35, hydrant, 20.3964134315073, "20.40"}, {68, 45, hydrant, 19.2747507803007, "19.27"},
      {53, 12.5, 2.1, 24.1717674824292, "24.17"},   {81, 60, 0.8, 16.6323280110494, "16.63"},
  };
  for (const CodeBoreCase& c : cases) {
    SCOPED_TRACE("di=" + std::to_string(c.inner) + " h=" + std::to_string(c.metres));
    const auto bore = CodeBoreFromHead(Opaque(c.inner), Opaque(c.metres), Opaque(c.velocity));
    ASSERT_TRUE(bore.ok());
    EXPECT_NEAR(bore.value().bore, c.exact, 1e-12);
    EXPECT_NEAR(bore.value().bore - bore.value().calculationDiameter, 1.0, 1e-13);  // dk + 1, stored
    EXPECT_EQ(FormatResult(bore.value().bore, '.'), c.text);
  }
}

TEST(CodePlate, LossMatchesTheHandWorkedFigures) {
  const struct {
    double inner, bore, velocity;
    double kPa;  // to 15 digits
  } cases[] = {
      {100, 42.57, 1.4, 69.9700476738513}, {68, 25, 1.5, 166.393721187142},
      {68, 20, 1.3767, 381.890826893262},  {106, 45, 1.4, 70.4346936731026},
      {53, 30, 2.5, 60.1246702497234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("di=" + std::to_string(c.inner) + " bore=" + std::to_string(c.bore));
    const auto loss = CodePlateLossKPa(Opaque(c.inner), Opaque(c.bore), Opaque(c.velocity));
    ASSERT_TRUE(loss.ok());
    EXPECT_NEAR(loss.value(), c.kPa, 1e-11 * c.kPa);
  }
  // The two directions agree: the bore found for a head loses that head.
  const auto bore = CodeBoreFromHead(Opaque(68.0), Opaque(35.0), Opaque(1.5));
  ASSERT_TRUE(bore.ok());
  EXPECT_NEAR(CodePlateLossKPa(Opaque(68.0), Opaque(bore.value().bore), Opaque(1.5)).value(), 350, 1e-9);
}

TEST(CodePlate, VelocityOfAFlow) {
  const struct {
    double flow, inner, velocity;
  } cases[] = {
      {5, 68, 1.37677286411674},
      {2.5, 53, 1.13317866209965},
      {40, 106, 4.53271464839859},
  };
  for (const auto& c : cases) {
    const auto v = VelocityFromFlow(Opaque(c.flow), Opaque(c.inner));
    ASSERT_TRUE(v.ok());
    EXPECT_NEAR(v.value(), c.velocity, 1e-13 * c.velocity) << c.flow << " L/s in " << c.inner << " mm";
  }
  EXPECT_EQ(VelocityFromFlow(Opaque(0.0), Opaque(68.0)).value(), 0.0);
  EXPECT_EQ(FaultName(VelocityFromFlow(Opaque(5.0), Opaque(0.0)).fault()),
            std::string(FaultName(ArithmeticFault::DivisionByZero)));
  EXPECT_EQ(FaultName(VelocityFromFlow(Opaque(1e300), Opaque(1e-10)).fault()),
            std::string(FaultName(ArithmeticFault::Overflow)));
}

// The restrictor of clauses 10.3.2 and 10.3.4, worked by hand in 50-digit
// decimal arithmetic (dg^1.3 as exp(1.3 ln dg)): a wrong zeta2, friction
// coefficient, exponent or diameter fails these rows.
TEST(CodePlate, RestrictorMatchesTheHandWorkedFigures) {
  const double hydrant = 1.3767728641167416589;  // 5 L/s through 68 mm
  const struct {
    double inner, velocity, headKPa;
    double dg, vg, local, friction, length;
  } cases[] = {
      // The DN65 hydrant branch that must lose 45 m.
      {68, hydrant, 450, 33, 5.8459115919888093, 12.192802058585318, 30.833309496503934, 14.199163342846991},
      {106, 2, 300, 52, 8.3106508875739644, 24.641611989089575, 34.502416126906422, 7.9808436313007794},
      // Shorter than 1 m.
      {53, 1.5, 50, 25.5, 6.4798154555940023, 14.980431109576164, 52.967175903441561, 0.6611560517076468},
      // The fittings alone remove more than the head: no length.
      {68, 8, 20, 33, 33.968778696051423, 411.67917852748314, 1041.0594270138714, -0.376231335468483},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("di=" + std::to_string(c.inner) + " H=" + std::to_string(c.headKPa));
    const auto r = RestrictorForHead(Opaque(c.inner), Opaque(c.velocity), Opaque(c.headKPa));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().diameter, c.inner / 2);
    EXPECT_EQ(r.value().calculationDiameter, c.dg);
    EXPECT_NEAR(r.value().velocity, c.vg, 1e-13 * c.vg);
    EXPECT_NEAR(r.value().localKPa, c.local, 1e-13 * c.local);
    EXPECT_NEAR(r.value().frictionKPaPerMetre, c.friction, 1e-13 * c.friction);
    EXPECT_NEAR(r.value().length, c.length, 1e-12 * std::fabs(c.length));
  }
  EXPECT_EQ(FaultName(RestrictorForHead(Opaque(2.0), Opaque(1.0), Opaque(100.0)).fault()),
            std::string(FaultName(ArithmeticFault::DivisionByZero)));
}

}  // namespace
}  // namespace orifice
