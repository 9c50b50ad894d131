// SPDX-License-Identifier: MIT
#include "calc/formulas.hpp"

#include <cmath>

#include "calc/constants.hpp"
#include "extended/power.hpp"

namespace orifice {
namespace {

// Carries out a formula one IEEE operation at a time in the double-extended
// format and remembers the first fault that an operation raises. The fault is
// judged from each operation's operands and result, the way the processor
// sets its status flags, so that the verdict does not depend on where the
// optimiser places a flag test or whether it folds the arithmetic.
class Steps {
 public:
  Extended Add(Extended a, Extended b) { return Check(a + b, a, b); }
  Extended Sub(Extended a, Extended b) { return Check(a - b, a, b); }
  Extended Mul(Extended a, Extended b) { return Check(a * b, a, b); }

  Extended Div(Extended a, Extended b) {
    if (b == 0 && a != 0 && IsFinite(a)) Raise(ArithmeticFault::DivisionByZero);
    return Check(a / b, a, b);
  }

  Extended Sqrt(Extended a) {
    const Extended r = orifice::Sqrt(a);
    if (IsNaN(r) && !IsNaN(a)) Raise(ArithmeticFault::InvalidOperation);
    return r;
  }

  // Rounds a result to double, as a stored result is; beyond the largest
  // finite double that is an overflow. A stored result that is no finite
  // number is never a result, even when a non-finite input, which raises no
  // flag, led to it.
  double Store(Extended a) {
    const double r = ToDouble(a);
    if (std::isnan(r)) Raise(ArithmeticFault::InvalidOperation);
    if (std::isinf(r)) Raise(ArithmeticFault::Overflow);
    return r;
  }

  template <typename T>
  FormulaResult<T> Finish(T result) const {
    if (fault_) return *fault_;
    return result;
  }

  std::optional<ArithmeticFault> fault() const { return fault_; }

 private:
  Extended Check(Extended r, Extended a, Extended b) {
    if (IsNaN(r) && !IsNaN(a) && !IsNaN(b)) {
      Raise(ArithmeticFault::InvalidOperation);
    } else if (IsInf(r) && IsFinite(a) && IsFinite(b)) {
      Raise(ArithmeticFault::Overflow);  // a division by zero was raised before
    }
    return r;
  }

  void Raise(ArithmeticFault fault) {
    if (!fault_) fault_ = fault;
  }

  std::optional<ArithmeticFault> fault_;
};

// x = (d/D)^2 for the coefficient whose c = sqrt(r) + 1 is given: the
// smaller root of c x^2 - (1.175 c + 1.75) x + 1.925 = 0, held.
Extended SmallerRoot(Steps& s, double c) {
  Extended b = s.Mul(kOnePointOneSevenFive, c);
  b = s.Add(b, kOnePointSevenFive);
  Extended e = s.Mul(b, b);
  Extended w = s.Mul(4, c);
  w = s.Mul(w, kOnePointSevenFive);
  w = s.Mul(w, kOnePointOne);
  e = s.Sub(e, w);
  e = s.Sqrt(e);

  b = s.Mul(kOnePointOneSevenFive, c);  // formed again, the same value
  b = s.Add(b, kOnePointSevenFive);
  const Extended n = s.Add(e, -b);
  const Extended k = s.Mul(-2, c);
  return s.Div(n, k);  // the smaller root
}

}  // namespace

const char* FaultName(ArithmeticFault fault) noexcept {
  switch (fault) {
    case ArithmeticFault::InvalidOperation:
      return "invalid operation";
    case ArithmeticFault::DivisionByZero:
      return "division by zero";
    case ArithmeticFault::Overflow:
      return "overflow";
  }
  return "unknown fault";
}

FormulaResult<double> OrificeResistance(double pipeDiameter, double bore) noexcept {
  const Extended D = pipeDiameter;
  const Extended d = bore;
  Steps s;

  Extended q = s.Div(D, d);
  q = s.Mul(q, q);
  const Extended t1 = s.Mul(q, kOnePointSevenFive);  // held

  Extended x = s.Div(d, D);
  x = s.Mul(x, x);
  const Extended t2 = s.Mul(s.Sub(kOnePointOne, x), t1);  // held

  x = s.Div(d, D);  // formed again, the same value
  x = s.Mul(x, x);
  Extended inner = s.Div(t2, s.Sub(kOnePointOneSevenFive, x));
  inner = s.Sub(inner, 1);

  const double xi = s.Store(s.Mul(inner, inner));
  return s.Finish(xi);
}

FormulaResult<double> HeadLossKPa(double pipeDiameter, double bore, double velocity) noexcept {
  const FormulaResult<double> xi = OrificeResistance(pipeDiameter, bore);
  if (!xi) return xi;

  const Extended v = velocity;
  Steps s;
  Extended a = s.Mul(v, v);
  const Extended k = s.Mul(10, xi.value());
  a = s.Mul(a, k);
  const double p = s.Store(s.Div(a, kNineteenPointSix));
  return s.Finish(p);
}

Extended MetresOfWater(double headLossKPa) noexcept {
  return static_cast<Extended>(headLossKPa) / kNinePointEight;
}

FormulaResult<BoreComputation> BoreFromHeadSteps(double pipeDiameter, double headKPa,
                                                 double velocity) noexcept {
  const Extended D = pipeDiameter;
  const Extended h = headKPa;
  const Extended v = velocity;
  Steps s;

  Extended t = s.Mul(v, v);
  t = s.Mul(t, 10);
  Extended u = s.Mul(h, 2);
  u = s.Mul(u, kNinePointEight);
  const double r = s.Store(s.Div(u, t));  // the coefficient the head calls for
  if (s.fault()) return *s.fault();

  const double c = s.Store(s.Add(s.Sqrt(r), 1));
  if (s.fault()) return *s.fault();
  const Extended x = SmallerRoot(s, c);  // (d/D)^2

  const double d = s.Store(s.Mul(s.Sqrt(x), D));
  return s.Finish(BoreComputation{r, c, x, d});
}

FormulaResult<double> BoreFromHead(double pipeDiameter, double headKPa, double velocity) noexcept {
  const FormulaResult<BoreComputation> steps = BoreFromHeadSteps(pipeDiameter, headKPa, velocity);
  if (!steps) return steps.fault();
  return steps.value().bore;
}

FormulaResult<double> CodePlateLossKPa(double innerDiameter, double bore, double velocity) noexcept {
  Steps s;
  const double dk = s.Store(s.Sub(bore, 1));  // exact for the bores it is given
  const FormulaResult<double> xi = OrificeResistance(innerDiameter, dk);
  if (!xi) return xi;

  const Extended v = velocity;
  Extended a = s.Mul(v, v);
  const Extended k = s.Mul(500, xi.value());
  a = s.Mul(a, k);
  const double p = s.Store(s.Div(a, 981));
  return s.Finish(p);
}

FormulaResult<CodeBore> CodeBoreFromHead(double innerDiameter, double headMetres, double velocity) noexcept {
  const Extended D = innerDiameter;
  const Extended h = headMetres;
  const Extended v = velocity;
  Steps s;

  Extended t = s.Mul(v, v);
  t = s.Mul(t, 100);
  const Extended u = s.Mul(h, 1962);
  const double r = s.Store(s.Div(u, t));
  if (s.fault()) return *s.fault();

  const double c = s.Store(s.Add(s.Sqrt(r), 1));
  if (s.fault()) return *s.fault();
  const Extended x = SmallerRoot(s, c);  // (dk/di)^2

  const double dk = s.Store(s.Mul(s.Sqrt(x), D));
  const double bore = s.Store(s.Add(dk, 1));
  return s.Finish(CodeBore{r, dk, bore});
}

FormulaResult<double> VelocityFromFlow(double flowLitresPerSecond, double innerDiameter) noexcept {
  const Extended q = flowLitresPerSecond;
  const Extended D = innerDiameter;
  Steps s;
  Extended area = s.Mul(D, D);
  area = s.Mul(area, kPi);
  const Extended n = s.Mul(q, 4000);
  const double v = s.Store(s.Div(n, area));
  return s.Finish(v);
}

FormulaResult<Restrictor> RestrictorForHead(double innerDiameter, double velocity, double headKPa) noexcept {
  const Extended di = innerDiameter;
  Steps s;
  const double diameter = s.Store(s.Div(di, 2));
  const double dg = s.Store(s.Sub(diameter, 1));
  const Extended ratio = s.Div(di, dg);
  Extended vg = s.Mul(velocity, ratio);
  const double vgStored = s.Store(s.Mul(vg, ratio));
  const Extended vg2 = s.Mul(vgStored, vgStored);
  const double local = s.Store(s.Div(s.Mul(vg2, 350), 981));
  const Extended power = Pow(s.Div(dg, 1000), kOnePointThree);
  const double friction = s.Store(s.Div(s.Mul(vg2, 107), s.Mul(power, 10000)));
  const double length = s.Store(s.Div(s.Sub(headKPa, local), friction));
  return s.Finish(Restrictor{diameter, dg, vgStored, local, friction, length});
}

FormulaResult<double> FrictionMPaPerMetre(double flowLitresPerSecond, double innerDiameter,
                                          double c) noexcept {
  Steps s;
  const Extended di = s.Div(innerDiameter, 1000);
  const Extended q = Pow(flowLitresPerSecond, kOnePointEightFiveTwo);
  const Extended cPower = Pow(c, kOnePointEightFiveTwo);
  const Extended dPower = Pow(di, kFourPointEightSeven);
  const double i = s.Store(s.Div(s.Mul(kHazenWilliamsFactor, q), s.Mul(cPower, dPower)));
  return s.Finish(i);
}

FormulaResult<OutletPressure> OutletPressureMPa(double supplyMPa, double supplyElevation, double elevation,
                                                double frictionPerMetre, double localShare) noexcept {
  Steps s;
  const double rise = s.Store(s.Sub(elevation, supplyElevation));
  const double friction = s.Store(s.Mul(frictionPerMetre, rise < 0 ? -rise : rise));
  const double local = s.Store(s.Mul(friction, localShare));
  const Extended height = s.Div(rise, 100);
  const double pressure = s.Store(s.Sub(s.Sub(s.Sub(supplyMPa, height), friction), local));
  return s.Finish(OutletPressure{rise, friction, local, pressure});
}

FormulaResult<double> HeadToRemoveMetres(double pressureMPa, double targetMPa) noexcept {
  Steps s;
  const double head = s.Store(s.Mul(s.Sub(pressureMPa, targetMPa), 100));
  return s.Finish(head);
}

}  // namespace orifice
