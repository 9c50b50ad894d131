// SPDX-License-Identifier: MIT
#pragma once

// The Calculate command of the two pages: three texts in, one outcome out.
// It knows nothing of windows; the window presents the outcome.

#include <string>
#include <string_view>

#include "calc/number_text.hpp"

namespace orifice {

// The number field that an input error is about.
enum class InputField {
  HeadField,      // the bore page's head field
  BoreField,      // the head-loss page's bore field
  VelocityField,  // the velocity field of the page that was calculated
};

const char* InputFieldName(InputField field);

// The result of the Calculate command on one page.
struct CalcOutcome {
  enum Kind {
    Report,      // reportText is the page's new output text (no line break at its end)
    InputError,  // message names the faulty field, focusField is where the caret goes
    NoChange,    // an arithmetic fault or an unreadable size entry: nothing changes
  };

  Kind kind = NoChange;
  std::string reportText;
  std::string message;
  InputField focusField = InputField::HeadField;

  static CalcOutcome MakeReport(std::string text) { return {Report, std::move(text), {}, {}}; }
  static CalcOutcome MakeInputError(std::string message, InputField field) {
    return {InputError, {}, std::move(message), field};
  }
  static CalcOutcome MakeNoChange() { return {}; }

  bool operator==(const CalcOutcome&) const = default;
};

const char* OutcomeKindName(CalcOutcome::Kind kind);

// The input error messages, in UTF-8.
inline constexpr std::string_view kHeadErrorMessage = "输入数据[要减的水压]有误，请重新输入!";
inline constexpr std::string_view kBoreErrorMessage = "输入数据[调压孔板的孔径]有误，请重新输入!";
inline constexpr std::string_view kVelocityErrorMessage = "输入数据[流速]有误，请重新输入!";

// The bore page: the head (metres of water, used as metres x 10 kPa), the
// velocity (m/s) and the nominal size entry are read in this order; the first
// unreadable number field is the input error; an unreadable size entry or an
// arithmetic fault gives NoChange; otherwise the report with the bore.
CalcOutcome CalculateBorePage(std::string_view sizeText, std::string_view headText,
                              std::string_view velocityText, char separator = DecimalSeparator());

// The head-loss page: the bore (mm), the velocity (m/s) and the size entry, in
// this order, as on the bore page; the report gives the loss in kPa and in
// metres of water (kPa / 9.8).
CalcOutcome CalculateHeadLossPage(std::string_view sizeText, std::string_view boreText,
                                  std::string_view velocityText,
                                  char separator = DecimalSeparator());

// The result texts that a report holds, as FormatResult wrote them into it:
// the bore page fills boreMm, the head-loss page lossKPa and lossMetres. All
// three are empty unless the outcome is a Report.
struct ReportResults {
  std::string boreMm;
  std::string lossKPa;
  std::string lossMetres;

  bool operator==(const ReportResults&) const = default;
};

// A page's outcome together with the result texts of its report, for callers
// that present the figures on their own (the command-line companion). The
// outcome is exactly what CalculateBorePage / CalculateHeadLossPage return:
// those two are these with the texts left out.
struct DetailedOutcome {
  CalcOutcome outcome;
  ReportResults results;
};

DetailedOutcome CalculateBorePageDetailed(std::string_view sizeText, std::string_view headText,
                                          std::string_view velocityText,
                                          char separator = DecimalSeparator());
DetailedOutcome CalculateHeadLossPageDetailed(std::string_view sizeText, std::string_view boreText,
                                              std::string_view velocityText,
                                              char separator = DecimalSeparator());

}  // namespace orifice
