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

// "HeadField", "BoreField" or "VelocityField". orifice-calc prints these
// names (JSON "focusField"): they are an external format that scripts read,
// so they never change.
const char* InputFieldName(InputField field) noexcept;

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

// "Report", "InputError" or "NoChange". orifice-calc prints these names (JSON
// "kind", the batch CSV's "outcome" column): they are an external format that scripts
// read, so they never change.
const char* OutcomeKindName(CalcOutcome::Kind kind) noexcept;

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
                                  std::string_view velocityText, char separator = DecimalSeparator());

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
                                          std::string_view velocityText, char separator = DecimalSeparator());
DetailedOutcome CalculateHeadLossPageDetailed(std::string_view sizeText, std::string_view boreText,
                                              std::string_view velocityText,
                                              char separator = DecimalSeparator());

// The Detailed forms without the report: the same kind, message, focus field
// and result texts, with reportText left empty. For callers that need only
// the result texts, or that write the report themselves with WriteBoreReport /
// WriteHeadLossReport.
DetailedOutcome CalculateBorePageResults(std::string_view sizeText, std::string_view headText,
                                         std::string_view velocityText, char separator = DecimalSeparator());
DetailedOutcome CalculateHeadLossPageResults(std::string_view sizeText, std::string_view boreText,
                                             std::string_view velocityText,
                                             char separator = DecimalSeparator());

// A page's report, written in pieces to `out`: out.Fixed(text) for the
// report's own texts, out.Echo(text) for the texts it repeats (the inputs as
// typed, the result texts), in order; together they are the report text of a
// Report outcome for these inputs and results, byte for byte. The report's own
// texts are string literals, the same ones in the same order every time, in
// UTF-8 with no control characters but CR and LF, and no '"' or '\'.
// Nothing is checked or computed here.
template <class Out>
void WriteBoreReport(Out& out, std::string_view sizeText, std::string_view headText,
                     std::string_view velocityText, const ReportResults& results) {
  out.Fixed("已知：\r\n");
  out.Fixed("(1)选用管径："), out.Echo(sizeText), out.Fixed("；\r\n");
  out.Fixed("(2)要减的水压："), out.Echo(headText), out.Fixed("(米)；\r\n");
  out.Fixed("(3)流速："), out.Echo(velocityText), out.Fixed("(米/秒)；\r\n");
  out.Fixed("\r\n");
  out.Fixed("计算结果：\r\n");
  out.Fixed("调压孔板的孔径：d="), out.Echo(results.boreMm), out.Fixed("(毫米)；\r\n");
  out.Fixed("\r\n");
  out.Fixed("计算依据：《建筑给水排水设计手册》；");
}

template <class Out>
void WriteHeadLossReport(Out& out, std::string_view sizeText, std::string_view boreText,
                         std::string_view velocityText, const ReportResults& results) {
  out.Fixed("已知：\r\n");
  out.Fixed("(1)选用管径："), out.Echo(sizeText), out.Fixed("；\r\n");
  out.Fixed("(2)调压孔板的孔径："), out.Echo(boreText), out.Fixed("(毫米)；\r\n");
  out.Fixed("(3)流速："), out.Echo(velocityText), out.Fixed("(米/秒)\r\n");
  out.Fixed("\r\n");
  out.Fixed("计算结果：\r\n");
  out.Fixed("水头损失：H="), out.Echo(results.lossKPa), out.Fixed("(千帕)="), out.Echo(results.lossMetres),
      out.Fixed("(米水柱)。\r\n");
  out.Fixed("\r\n");
  out.Fixed("计算依据：《建筑给水排水设计手册》；\r\n");
  out.Fixed("1米水柱约等于9.8千帕。");
}

}  // namespace orifice
