// SPDX-License-Identifier: MIT
#pragma once

// The Calculate command of the two pages: three texts in, one outcome out.
// It knows nothing of windows; the window presents the outcome.

#include <string>
#include <string_view>

#include "calc/number_text.hpp"
#include "calc/report_layout.hpp"

namespace orifice {

// The field that an input error is about.
enum class InputField {
  HeadField,      // the bore page's head field
  BoreField,      // the head-loss page's bore field
  VelocityField,  // the velocity field of the page that was calculated
  SizeField,      // the size (选用管径) of the page that was calculated: its list
  InnerField,     // the pipe's inner diameter (the fire codes' basis only)
  FlowField,      // the flow (the fire codes' basis only)
  BasisField,     // a file's basis column
};

// "HeadField", "BoreField", "VelocityField", "SizeField", "InnerField",
// "FlowField" or "BasisField". orifice-calc
// prints these names (JSON "focusField"): they are an external format that
// scripts read, so they never change.
const char* InputFieldName(InputField field) noexcept;

// The result of the Calculate command on one page.
struct CalcOutcome {
  enum Kind {
    Report,      // reportText is the page's new output text (no line break at its end)
    InputError,  // message names the faulty field, focusField is where the caret goes
    NoChange,    // an arithmetic fault: nothing changes
  };

  Kind kind = NoChange;
  std::string reportText;
  std::string message;
  InputField focusField = InputField::HeadField;

  static CalcOutcome MakeReport(std::string text) noexcept { return {Report, std::move(text), {}, {}}; }
  static CalcOutcome MakeInputError(std::string message, InputField field) noexcept {
    return {InputError, {}, std::move(message), field};
  }
  static CalcOutcome MakeNoChange() noexcept { return {}; }

  bool operator==(const CalcOutcome&) const = default;
};

// "Report", "InputError" or "NoChange". orifice-calc prints these names (JSON
// "kind", the batch CSV's "outcome" column): they are an external format that scripts
// read, so they never change.
const char* OutcomeKindName(CalcOutcome::Kind kind) noexcept;

// The input error messages, in UTF-8.
inline constexpr std::string_view kHeadErrorMessage = "输入数据[要减的水压]有误，请重新输入!";
inline constexpr std::string_view kBoreErrorMessage = "输入数据[调压孔板的孔径]有误，请重新输入!";
inline constexpr std::string_view kVelocityErrorMessage = "输入数据[流速]有误，请重新输入!";
inline constexpr std::string_view kSizeErrorMessage = "输入数据[选用管径]有误，请重新输入!";

// The bore page: the head (metres of water, used as metres x 10 kPa), the
// velocity (m/s) and the size are checked in this order, and the first that
// fails is the input error: a number field that does not read, a size that
// is not one of the nominal sizes (IsNominalSize, byte for byte). An
// arithmetic fault gives NoChange; otherwise the report with the bore.
// Allocates the report; can throw only std::bad_alloc.
CalcOutcome CalculateBorePage(std::string_view sizeText, std::string_view headText,
                              std::string_view velocityText, char separator = DecimalSeparator());

// The head-loss page: the bore (mm), the velocity (m/s) and the size, in
// this order, as on the bore page; the report gives the loss in kPa and in
// metres of water (kPa / 9.8). Can throw only std::bad_alloc.
CalcOutcome CalculateHeadLossPage(std::string_view sizeText, std::string_view boreText,
                                  std::string_view velocityText, char separator = DecimalSeparator());

// A page's outcome together with the result texts of its report, for callers
// that want both (the tests hold the batch's columns against them). The
// outcome is exactly what CalculateBorePage / CalculateHeadLossPage return:
// those two are these with the texts left out. Can throw only std::bad_alloc.
struct DetailedOutcome {
  CalcOutcome outcome;
  ReportResults results;
};

DetailedOutcome CalculateBorePageDetailed(std::string_view sizeText, std::string_view headText,
                                          std::string_view velocityText, char separator = DecimalSeparator());
DetailedOutcome CalculateHeadLossPageDetailed(std::string_view sizeText, std::string_view boreText,
                                              std::string_view velocityText,
                                              char separator = DecimalSeparator());

// What a page's Calculate command finds, before any report is written: the
// outcome's kind, an input error's message and focus field, and a report's
// result texts. For callers that need only the result texts, or that write
// the report themselves from ReportLayout (the batch, the JSON writer).
struct CalcResults {
  CalcOutcome::Kind kind = CalcOutcome::NoChange;
  std::string_view message;  // an InputError's: one of the k...ErrorMessage texts; else empty
  InputField focusField = InputField::HeadField;  // an InputError's
  ReportResults results;                          // a Report's result texts; else all empty

  bool operator==(const CalcResults&) const = default;
};

// The same reads, checks and formulas as the page's Calculate command, with
// the report left unwritten. Allocate only the result texts (the exact
// decimal reading and the 18 significant digits work in fixed-size integers);
// can throw only std::bad_alloc.
CalcResults CalculateBorePageResults(std::string_view sizeText, std::string_view headText,
                                     std::string_view velocityText, char separator = DecimalSeparator());
CalcResults CalculateHeadLossPageResults(std::string_view sizeText, std::string_view boreText,
                                         std::string_view velocityText, char separator = DecimalSeparator());
CalcResults CalculatePageResults(CalcPage page, const PageTexts& texts, char separator = DecimalSeparator());

// The outcome that these results of the page's texts make: a Report's text is
// written from the page's layout. Can throw only std::bad_alloc.
CalcOutcome OutcomeOf(CalcPage page, const PageTexts& texts, const CalcResults& found);

}  // namespace orifice
