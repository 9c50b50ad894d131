// SPDX-License-Identifier: MIT
#pragma once

// The riser walk: from the dynamic pressure of a riser's supply at its
// design flow, each outlet's dynamic pressure before any device, and where it
// passes the ceiling, the head to remove and the plate (or the restrictor or
// valve) that removes it, on the fire codes' basis (calc/code_basis.hpp).
//
// The model, as an engineer checks it:
//   - the design flow case: the riser carries its design flow from the
//     supply point to every outlet, so the friction per metre is the same
//     along it (GB 50974-2014 clause 10.1.2, item 3, Hazen-Williams);
//   - the riser is vertical: its length from the supply point to an outlet
//     is their difference in height, and an outlet below the supply point
//     gains that height and loses its friction all the same;
//   - a metre of height is 0.01 MPa, as the codes' formulas take it (the
//     plate's loss Hk = 0.01 zeta1 Vk^2 / 2g, in MPa, so the head a plate
//     removes and the height climbed are on one scale; water's own weight,
//     0.00979 MPa to the metre at 20 degrees C, is 2 % less);
//   - the local losses are the share of the friction that the engineer
//     chooses (clause 10.1.6: 10 % to 20 % for fire mains and hydrants,
//     30 % where sprinkler branches are many);
//   - the branch from the riser to the outlet adds nothing: the plate sits
//     in it, at the outlet's flow.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/code_basis.hpp"
#include "calc/formulas.hpp"

namespace orifice {

// The riser's data as typed. Empty texts take the defaults below where
// there is one.
struct RiserTexts {
  std::string_view supply;      // P0, MPa: the supply point's dynamic pressure at the design flow
  std::string_view at;          // z0, m: the supply point's elevation
  std::string_view riserInner;  // the riser's inner diameter, mm
  std::string_view riserFlow;   // its design flow, L/s
  std::string_view c;           // its Hazen-Williams coefficient
  std::string_view local;       // the local losses as a share of the friction: 0.2 is 20 %
  std::string_view ceiling;     // MPa; empty: 0.50, the hydrant outlet's (clause 7.4.12, item 1)
  std::string_view target;      // MPa, what a device reduces to; empty: the ceiling
  std::string_view minimum;     // MPa; empty: 0.35 (clause 7.4.12, item 2)
};

inline constexpr std::string_view kDefaultCeiling = "0.50";
inline constexpr std::string_view kDefaultMinimum = "0.35";
// Above it a reducing device is compulsory (clause 7.4.12, item 1).
inline constexpr double kCompulsoryMPa = 0.70;

enum class RiserField { Supply, At, RiserInner, RiserFlow, C, Local, Ceiling, Target, Minimum };

// The command line's option for a field ("--supply") and its label in
// Chinese ("供水点动压").
const char* RiserFieldOption(RiserField field) noexcept;
const char* RiserFieldLabel(RiserField field) noexcept;

// The riser's data as numbers, and the friction per metre they give.
struct RiserSettings {
  double supplyMPa = 0, supplyElevation = 0, riserInnerMm = 0, riserFlowLs = 0, c = 0, localShare = 0;
  double ceilingMPa = 0, targetMPa = 0, minimumMPa = 0;
  double frictionPerMetre = 0;  // i, MPa/m (FrictionMPaPerMetre)
  // The texts the sheet shows: as typed, or the default taken.
  std::string ceilingText, targetText, minimumText;
};

// Reads the texts. Each must be a number (the decimal separator given) in
// its range: the supply above 0 and at most 10 MPa; the elevation within
// 1000 m; the riser's inner diameter above 0 and at most 1000 mm; its flow
// above 0 and at most 1000 L/s; C from 60 to 160; the share from 0 to 1;
// the ceiling above 0 and at most 10 MPa; the target above 0 and not above
// the ceiling; the minimum not below 0 and not above the target. Nothing,
// with `field` and `problem` ("is not a number: \"abc\"") set, for the first
// that fails in the order of RiserField. Can throw only std::bad_alloc.
std::optional<RiserSettings> ReadRiserSettings(const RiserTexts& texts, char separator, RiserField& field,
                                               std::string& problem);

// An outlet's texts, from its row of the file.
struct OutletTexts {
  std::string_view elevation;  // m, the outlet's centre
  std::string_view size;       // the branch's nominal size, where the plate sits
  std::string_view inner;      // the branch's inner diameter, mm
  std::string_view flow;       // L/s through the outlet at its design use
};

// The outlet's field that is wrong, or nothing: the elevation a number within
// 1000 m, the size one of the nominal sizes, the inner diameter a number
// above 0 and not above the riser's, the flow a number above 0 and at most
// 1000 L/s. `problem` says what is wrong ("elevation: is empty"). Can throw
// only std::bad_alloc.
bool CheckOutletTexts(const OutletTexts& texts, const RiserSettings& settings, char separator,
                      std::string& problem);

// What an outlet needs.
enum class OutletNeed {
  None,         // the pressure is within the ceiling: 无需减压
  Reduce,       // above the ceiling: a device removes the head to the target
  Unreachable,  // the supply cannot bring the pressure above 0 there
};

// "none", "reduce" or "unreachable", as the files name them.
const char* OutletNeedName(OutletNeed need) noexcept;

// What removes the head: the plate, or the codes' way out.
enum class OutletDevice { None, Plate, Restrictor, Valve };
const char* OutletDeviceName(OutletDevice device) noexcept;  // "", "plate", "restrictor", "valve"

struct RiserOutlet {
  double elevation = 0;
  OutletPressure walk;  // the figures
  OutletNeed need = OutletNeed::None;
  bool belowMinimum = false;  // the pressure is under the minimum (and above 0)
  bool compulsory = false;    // above kCompulsoryMPa
  // The figures as the sheet and the files write them: the rise and the
  // head in metres with two decimals, pressures in MPa with three.
  std::string riseText, frictionText, localText, pressureText;
  std::string headText;  // Reduce: (P - target) x 100, the plate's `first`
  // Reduce: the plate on the codes' basis for headText, at the outlet's
  // flow through its branch (the row's texts, kept here).
  std::string size, inner, flow;
  CodeResults plate;
  std::vector<std::string> fireCodes;  // with the check: CodeFireCodeSentences
  WayOut wayOut;                       // with the check: CodeWayOut
  OutletDevice device = OutletDevice::None;
  // What the pressure means, each sentence citing its clause.
  std::vector<std::string> notes;

  // The plate's texts, pointing into this object.
  CodePageTexts PlateTexts() const {
    return CodePageTexts{size, headText, std::string_view(), inner, std::string_view(flow)};
  }
};

// Walks one outlet whose texts CheckOutletTexts passed. The plate is sized
// from headText, the head rounded to 0.01 m as the sheet shows it, so that a
// reviewer recomputes the same bore from the printed figure. With
// `fireCodes`, the plate is checked against clause 10.3.1 and, where it
// breaks it, the way out is chosen. Can throw only std::bad_alloc.
RiserOutlet WalkOutlet(const RiserSettings& settings, const OutletTexts& texts, bool fireCodes,
                       char separator);

// A value with `decimals` (2 or more) decimals: FormatResult's rounding of
// value x 10^(decimals - 2), its point moved back.
std::string FormatDecimals(double value, int decimals, char separator);

}  // namespace orifice
