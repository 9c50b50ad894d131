// SPDX-License-Identifier: MIT
#pragma once

// The Calculate command on the fire codes' basis (GB 50974-2014 clause
// 10.3.3, the same formula as GB 50084-2017 clause 9.3.3): the plate on the
// pipe's inner diameter di and the bore's calculation diameter dk = bore -
// 1 mm, the loss in MPa, the velocity the mean one in the pipe after the
// plate, given or from a flow through di. The manual's basis stays the
// pages' own (calc/calculate.hpp); this one is for the command line and the
// files, never for the window.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/formulas.hpp"

namespace orifice {

// The basis of a calculation: the design manual's form (the pages') or the
// fire codes' form.
enum class Basis { Manual, Gb50974 };

// "manual" or "gb50974", as the command line and the files name them.
const char* BasisName(Basis basis) noexcept;
std::optional<Basis> BasisNamed(std::string_view name) noexcept;

// The input error messages of the codes' basis, in UTF-8.
inline constexpr std::string_view kInnerErrorMessage = "输入数据[管道内径]有误，请重新输入!";
inline constexpr std::string_view kInnerMissingMessage =
    "按GB 50974-2014第10.3.3条计算须给出管道的内径di(毫米)，它不由公称直径推定。";
// A file's basis column naming no basis.
inline constexpr std::string_view kBasisErrorMessage =
    "输入数据[计算依据]有误：应为manual或gb50974，请重新输入!";
inline constexpr std::string_view kFlowErrorMessage = "输入数据[流量]有误，请重新输入!";
inline constexpr std::string_view kCodeBoreRangeMessage =
    "输入数据[减压孔板的孔径]有误：GB 50974-2014第10.3.3条取计算内径dk=孔径-1毫米，孔径须大于1毫米，"
    "且dk须小于管道内径di。";

// The texts of a calculation on the codes' basis. `first` is the head
// (metres of water) to remove or the plate's bore (mm); the velocity (m/s)
// and the flow (L/s) are alternatives: with a flow, the velocity is the
// flow's mean velocity through di and `velocity` is not read.
struct CodePageTexts {
  std::string_view size;
  std::string_view first;
  std::string_view velocity;
  std::string_view inner;                // di, mm; empty: missing
  std::optional<std::string_view> flow;  // L/s
};

// What the calculation finds, before any report is written.
struct CodeResults {
  CalcOutcome::Kind kind = CalcOutcome::NoChange;
  std::string_view message;  // an InputError's
  InputField focusField = InputField::HeadField;
  // A Report's texts, as FormatResult wrote them (two decimals); the MPa
  // and metre texts are the kPa text with its point moved (Hk in MPa is
  // kPa / 1000 exactly, and a metre of water is 0.01 MPa in the formula).
  std::string boreMm;                        // the bore page's result
  std::string calculationBoreMm;             // dk, both pages
  std::string velocity;                      // Vk from a flow; empty when it was given
  std::string lossMPa, lossKPa, lossMetres;  // the head-loss page's result
  // A Report's figures for what follows it (the ways out): di (mm), Vk (m/s)
  // and the head the plate removes (kPa: the bore page's head at 10 kPa to
  // the metre, or the head-loss page's loss).
  double innerMm = 0, velocityMs = 0, headKPa = 0;
};

// Reads the texts in the order first, velocity or flow, size, inner
// diameter; the first that fails is the input error. The size must be a
// nominal size (it names the pipe; di is its bore). On the head-loss page a
// bore of 1 mm or less, or one whose dk is not below di, is an input error.
// An arithmetic fault gives NoChange. Can throw only std::bad_alloc.
CodeResults CalculateCodeResults(CalcPage page, const CodePageTexts& texts,
                                 char separator = DecimalSeparator());

// The results in the manual's form, for callers that show either basis the
// same way: the kind, the error, the bore, and the loss in kPa and metres.
CalcResults AsCalcResults(const CodeResults& found);

// The report of such results (its text has no line break at its end), or
// the input error or NoChange. Can throw only std::bad_alloc.
CalcOutcome CodeOutcomeOf(CalcPage page, const CodePageTexts& texts, const CodeResults& found);

// The limits of clause 10.3.1 (9.3.1) for a Report on this basis, judged on
// the bore itself: under 20 mm, under 30 % of the pipe's inner diameter di
// (the diameter by which the clause's own formula measures the pipe the
// plate sits in), the nominal size under 50 mm; then the reminder. Nothing
// for any other outcome. Can throw only std::bad_alloc.
std::vector<std::string> CodeFireCodeSentences(CalcPage page, const CodePageTexts& texts,
                                               const CodeResults& found, char separator = DecimalSeparator());

// What the codes offer when a plate may not be used (clause 10.3.1 broken):
// the restrictor of clauses 10.3.2 and 10.3.4 when its velocity is within
// 20 m/s and its length at least 1 m, else the pressure-reducing valve of
// clause 10.3.5 (and, at a hydrant's outlet, the pressure-reducing hydrant).
enum class Device { None, Restrictor, Valve };

// "restrictor", "valve" or "" (None), as the files name them.
const char* DeviceName(Device device) noexcept;

struct WayOut {
  Device device = Device::None;
  // The restrictor's figures as FormatResult writes them, whether or not it
  // is the device (empty when none could be worked out).
  std::string diameterMm, calculationDiameterMm, velocity, lengthM;
  // The sentences that say what and why, each citing its clause.
  std::vector<std::string> sentences;
};

// Whether a restrictor keeps clause 10.3.2's limits: Vg at most 20 m/s (不应
// 大于) and Lj at least 1 m (不宜小于).
bool RestrictorFits(const Restrictor& restrictor) noexcept;

// The way out for a Report whose fire-code check `fireCodes`
// (CodeFireCodeSentences) names a broken limit; nothing (None) otherwise.
// Can throw only std::bad_alloc.
WayOut CodeWayOut(const CodeResults& found, const std::vector<std::string>& fireCodes,
                  char separator = DecimalSeparator());

}  // namespace orifice
