// SPDX-License-Identifier: MIT
#pragma once

// The orifice plate's resistance coefficient and its two uses: the head lost
// through a plate of given bore, and the bore that removes a given head.
//
// Every operation runs in the double-extended format, rounded to nearest with
// ties to even, in the order and with the operands written in the formulas.
// A "stored" result is then rounded to double; a "held" one keeps 64 bits.
// Units: diameters and bores in mm (only their ratio matters), velocities in
// m/s, heads and head losses in kPa.

#include <optional>

#include "extended/extended.hpp"

namespace orifice {

// The IEEE faults that end a formula. Underflow and inexact results are not
// faults: tiny results become subnormal or zero without notice.
enum class ArithmeticFault {
  InvalidOperation,  // 0/0, the square root of a negative number
  DivisionByZero,    // a finite non-zero number divided by zero
  Overflow,          // a stored result beyond the largest finite double
};

const char* FaultName(ArithmeticFault fault) noexcept;

// Either the formula's result or the first fault that ended it.
template <typename T>
class FormulaResult {
 public:
  FormulaResult(T value) noexcept : value_(value) {}                // NOLINT(google-explicit-constructor)
  FormulaResult(ArithmeticFault fault) noexcept : fault_(fault) {}  // NOLINT(google-explicit-constructor)

  bool ok() const noexcept { return !fault_.has_value(); }
  explicit operator bool() const noexcept { return ok(); }
  // The result; meaningful only when ok().
  T value() const noexcept { return value_; }
  // The fault. Precondition: !ok(), checked: on a result without a fault
  // the call throws std::bad_optional_access.
  ArithmeticFault fault() const { return fault_.value(); }

 private:
  T value_{};
  std::optional<ArithmeticFault> fault_;
};

// xi = (1.75 (D/d)^2 (1.1 - (d/D)^2) / (1.175 - (d/D)^2) - 1)^2, stored.
// Faults: d = 0 (division by zero; invalid when D = 0 too), D = 0 (division by
// zero), 1.175 - (d/D)^2 exactly zero (division by zero), xi beyond the double
// range (overflow). Negative D or d act as their magnitudes.
FormulaResult<double> OrificeResistance(double pipeDiameter, double bore) noexcept;

// p = 10 xi v^2 / 19.6 in kPa, stored: the velocity head times xi, taken at
// 10 kPa to the metre. Faults: those of OrificeResistance, and p beyond the
// double range (overflow). v = 0 gives 0, not a fault.
FormulaResult<double> HeadLossKPa(double pipeDiameter, double bore, double velocity) noexcept;

// m = p / 9.8, the head loss in metres of water, held in the double-extended
// format (not rounded to double). Cannot fault for finite p.
Extended MetresOfWater(double headLossKPa) noexcept;

// The stored and held values of the bore computation, for checks.
struct BoreComputation {
  double coefficient;     // r, stored: the resistance coefficient the head calls for
  double rootPlusOne;     // c = sqrt(r) + 1, stored
  Extended ratioSquared;  // x = (d/D)^2, held
  double bore;            // d, stored
};

// The bore (mm, stored) at which OrificeResistance gives the coefficient
// r = 2 * 9.8 * h / (10 v^2) that the head h (kPa) calls for: d = D sqrt(x),
// x the smaller root of c x^2 - (1.175 c + 1.75) x + 1.925 = 0, c = sqrt(r) + 1.
// For D > 0, 0 <= d <= D: h = 0 gives d = D, and for c above about 6.3e19 (a
// head enormous beside the velocity) the root cancels and d is -0, not a
// fault (FormatResult writes "0.00"). A negative D, which the pages never
// pass (they take only the nominal sizes), gives D <= d <= 0.
// Faults: v = 0 (division by zero; invalid when h = 0 too), r beyond the
// double range (overflow), h < 0 (invalid).
FormulaResult<double> BoreFromHead(double pipeDiameter, double headKPa, double velocity) noexcept;

// BoreFromHead with its intermediate values.
FormulaResult<BoreComputation> BoreFromHeadSteps(double pipeDiameter, double headKPa,
                                                 double velocity) noexcept;

// The plate as the fire codes size it: GB 50974-2014 clause 10.3.3, whose
// formula GB 50084-2017 clause 9.3.3 repeats. The clause names its symbols
// and units in words, but its formula is printed as an image in every public
// copy; the form used here is rebuilt from them and checked for units:
//   Hk = 0.01 zeta1 Vk^2 / (2 g)          Hk in MPa, 0.01 MPa to the metre
//   zeta1 = OrificeResistance(di, dk)     the manual's coefficient, on the
//                                         pipe's inner diameter di and the
//                                         calculation diameter dk
//   dk = bore - 1 mm                      the clause's 计算内径
//   g = 9.81 m/s^2                        the clause gives no figure; 9.81 is
//                                         the one of China's water-supply codes
// Vk is the mean velocity in the pipe after the plate. With g = 9.81,
// 2 g / 0.01 = 1962 and 1000 x 0.01 / (2 g) = 500 / 981, both exact.

// The loss in kPa (Hk in MPa times 1000): zeta1 Vk^2 500 / 981, stored.
// Precondition of a meaningful result (the callers check it): 1 < bore and
// bore - 1 < di. Faults: those of OrificeResistance on (di, dk), and the
// loss beyond the double range.
FormulaResult<double> CodePlateLossKPa(double innerDiameter, double bore, double velocity) noexcept;

// The bore that removes the head h (metres of water, Hk = 0.01 h MPa) at Vk:
// the coefficient r = 1962 h / (100 Vk^2), x the smaller root as for
// BoreFromHead, dk = di sqrt(x) stored, and the bore dk + 1 stored.
// Faults: as for BoreFromHead.
struct CodeBore {
  double coefficient;          // r, stored
  double calculationDiameter;  // dk, stored
  double bore;                 // dk + 1, stored
};
FormulaResult<CodeBore> CodeBoreFromHead(double innerDiameter, double headMetres, double velocity) noexcept;

// The mean velocity (m/s) of a flow q (L/s) in a pipe of inner diameter di
// (mm): 4000 q / (di^2 pi), stored, pi the double-extended value nearest it.
// Faults: di = 0 (division by zero; invalid when q = 0 too), overflow.
FormulaResult<double> VelocityFromFlow(double flowLitresPerSecond, double innerDiameter) noexcept;

// The pipe restrictor (节流管) that removes a head instead of a plate: GB
// 50974-2014 clauses 10.3.2 and 10.3.4 (GB 50084-2017 9.3.2 and 9.3.4). Its
// diameter is half the upstream pipe's (10.3.2: 宜按上游管段直径的1/2确定),
// taken here as di / 2, and its calculation diameter dg is that less 1 mm.
// Clause 10.3.4's formula, an image in the public copies, rebuilt from its
// symbols and units:
//   Hg = 0.01 zeta2 Vg^2 / (2 g) + 0.0000107 Vg^2 Lj / dg^1.3   MPa, dg in m
// zeta2 = 0.7 (the sum of the contraction's and the expansion's
// coefficients, as the clause gives it), g = 9.81; the second term is the
// pipe friction i = 0.0000107 V^2 / dj^1.3 MPa/m of the older sprinkler
// code. Vg = Vk (di / dg)^2, the flow's mean velocity through dg. In kPa:
//   local = Vg^2 350 / 981, friction = Vg^2 107 / (10^4 (dg / 1000)^1.3)
//   per metre, and Lj = (H - local) / friction.
struct Restrictor {
  double diameter;             // di / 2, mm
  double calculationDiameter;  // dg, mm, stored
  double velocity;             // Vg, m/s, stored
  double localKPa;             // the fittings' loss, stored
  double frictionKPaPerMetre;  // stored
  double length;               // Lj, m, stored; 0 or less when the fittings alone remove more than H
};
// For the head H (kPa) in a pipe of inner diameter di (mm) at Vk (m/s).
// Faults: di = 2 mm (dg = 0: division by zero), overflow. di below 2 mm,
// which no pipe has, gives figures of no meaning: the callers ask for a
// restrictor only in a pipe of 20 mm or more.
FormulaResult<Restrictor> RestrictorForHead(double innerDiameter, double velocity, double headKPa) noexcept;

// The friction of a fire main along its length: GB 50974-2014 clause
// 10.1.2, item 3 (Hazen-Williams), whose formula the public copies print as
// an image; rebuilt from its symbols and units (i MPa/m, q L/s, di m, C the
// Hazen-Williams coefficient of table 10.1.2):
//   i = 2.9e-7 q^1.852 / (C^1.852 di^4.87)
// The constant is the SI form's 10.67 (m, m^3/s) in these units: 10.67 x
// 0.001^1.852 x 0.00980665 MPa/m = 2.95e-7, which the code rounds to 2.9e-7.
// Each power is Pow's, di = inner / 1000; i stored. Faults: q, C or di not
// above 0 (invalid: a power of a number not above 0), i beyond the double
// range (overflow).
FormulaResult<double> FrictionMPaPerMetre(double flowLitresPerSecond, double innerDiameter,
                                          double c) noexcept;

// The dynamic pressure at an outlet of a vertical riser, from a supply of
// known dynamic pressure P0 (MPa) at the elevation z0 (m), for the outlet at
// z (m), the riser's friction i (MPa/m) at its design flow along the length
// |z - z0|, and the local losses as a share of that friction (GB 50974-2014
// clause 10.1.6). A metre of height is 0.01 MPa, as the codes' formulas
// take it.
struct OutletPressure {
  double rise;      // z - z0, m, stored
  double friction;  // i |z - z0|, MPa, stored
  double local;     // friction x share, MPa, stored
  double pressure;  // P0 - rise / 100 - friction - local, MPa, stored
};
// Faults: overflow only, for inputs far beyond any building.
FormulaResult<OutletPressure> OutletPressureMPa(double supplyMPa, double supplyElevation, double elevation,
                                                double frictionPerMetre, double localShare) noexcept;

// The head (metres of water) that brings a pressure P (MPa) down to the
// target: (P - target) x 100, stored. Faults: overflow.
FormulaResult<double> HeadToRemoveMetres(double pressureMPa, double targetMPa) noexcept;

}  // namespace orifice
