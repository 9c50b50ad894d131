// SPDX-License-Identifier: MIT
#include "calc/calculate.hpp"

#include <cmath>
#include <optional>

#include "calc/formulas.hpp"

namespace orifice {
namespace {

// A number field's value rounded to double, or nothing when the text is
// unreadable or the value lies beyond the range of a double.
std::optional<double> ReadDouble(std::string_view text, char separator, Extended scale = 1) noexcept {
  const std::optional<Extended> value = ReadNumber(text, separator);
  if (!value) return std::nullopt;
  const double rounded = ToDouble(*value * scale);
  if (!std::isfinite(rounded)) return std::nullopt;
  return rounded;
}

// The diameter (mm) of a nominal size, exact as a double; nothing for any
// other size text.
std::optional<double> ReadDiameter(std::string_view sizeText) noexcept {
  const std::optional<Extended> value = ReadPipeDiameter(sizeText);
  if (!value) return std::nullopt;
  return ToDouble(*value);
}

CalcResults InputError(std::string_view message, InputField field) noexcept {
  return {CalcOutcome::InputError, message, field, {}};
}

}  // namespace

const char* InputFieldName(InputField field) noexcept {
  switch (field) {
    case InputField::HeadField:
      return "HeadField";
    case InputField::BoreField:
      return "BoreField";
    case InputField::VelocityField:
      return "VelocityField";
    case InputField::SizeField:
      return "SizeField";
    case InputField::InnerField:
      return "InnerField";
    case InputField::FlowField:
      return "FlowField";
    case InputField::BasisField:
      return "BasisField";
  }
  return "?";
}

const char* OutcomeKindName(CalcOutcome::Kind kind) noexcept {
  switch (kind) {
    case CalcOutcome::Report:
      return "Report";
    case CalcOutcome::InputError:
      return "InputError";
    case CalcOutcome::NoChange:
      return "NoChange";
  }
  return "?";
}

CalcOutcome CalculateBorePage(std::string_view sizeText, std::string_view headText,
                              std::string_view velocityText, char separator) {
  return CalculateBorePageDetailed(sizeText, headText, velocityText, separator).outcome;
}

CalcOutcome CalculateHeadLossPage(std::string_view sizeText, std::string_view boreText,
                                  std::string_view velocityText, char separator) {
  return CalculateHeadLossPageDetailed(sizeText, boreText, velocityText, separator).outcome;
}

CalcResults CalculateBorePageResults(std::string_view sizeText, std::string_view headText,
                                     std::string_view velocityText, char separator) {
  // The head is typed in metres of water and used in kPa, at 10 kPa to the
  // metre; the tenfold belongs to the read, so its overflow is the head's error.
  const std::optional<double> head = ReadDouble(headText, separator, 10);
  if (!head) return InputError(kHeadErrorMessage, InputField::HeadField);
  const std::optional<double> velocity = ReadDouble(velocityText, separator);
  if (!velocity) return InputError(kVelocityErrorMessage, InputField::VelocityField);
  const std::optional<double> diameter = ReadDiameter(sizeText);
  if (!diameter) return InputError(kSizeErrorMessage, InputField::SizeField);

  const FormulaResult<double> bore = BoreFromHead(*diameter, *head, *velocity);
  if (!bore) return {};

  CalcResults found;
  found.kind = CalcOutcome::Report;
  found.results.boreMm = FormatResult(bore.value(), separator);
  return found;
}

CalcResults CalculateHeadLossPageResults(std::string_view sizeText, std::string_view boreText,
                                         std::string_view velocityText, char separator) {
  const std::optional<double> bore = ReadDouble(boreText, separator);
  if (!bore) return InputError(kBoreErrorMessage, InputField::BoreField);
  const std::optional<double> velocity = ReadDouble(velocityText, separator);
  if (!velocity) return InputError(kVelocityErrorMessage, InputField::VelocityField);
  const std::optional<double> diameter = ReadDiameter(sizeText);
  if (!diameter) return InputError(kSizeErrorMessage, InputField::SizeField);

  const FormulaResult<double> loss = HeadLossKPa(*diameter, *bore, *velocity);
  if (!loss) return {};
  const Extended metres = MetresOfWater(loss.value());  // held, never rounded to double

  CalcResults found;
  found.kind = CalcOutcome::Report;
  found.results.lossKPa = FormatResult(loss.value(), separator);
  found.results.lossMetres = FormatResult(metres, separator);
  return found;
}

CalcResults CalculatePageResults(CalcPage page, const PageTexts& texts, char separator) {
  return page == CalcPage::Bore
             ? CalculateBorePageResults(texts.size, texts.first, texts.velocity, separator)
             : CalculateHeadLossPageResults(texts.size, texts.first, texts.velocity, separator);
}

CalcOutcome OutcomeOf(CalcPage page, const PageTexts& texts, const CalcResults& found) {
  switch (found.kind) {
    case CalcOutcome::Report:
      return CalcOutcome::MakeReport(ReportText(page, ReportEchoes(texts, found.results)));
    case CalcOutcome::InputError:
      return CalcOutcome::MakeInputError(std::string(found.message), found.focusField);
    case CalcOutcome::NoChange:
      break;
  }
  return CalcOutcome::MakeNoChange();
}

DetailedOutcome CalculateBorePageDetailed(std::string_view sizeText, std::string_view headText,
                                          std::string_view velocityText, char separator) {
  const PageTexts texts{sizeText, headText, velocityText};
  CalcResults found = CalculatePageResults(CalcPage::Bore, texts, separator);
  CalcOutcome outcome = OutcomeOf(CalcPage::Bore, texts, found);
  return {std::move(outcome), std::move(found.results)};
}

DetailedOutcome CalculateHeadLossPageDetailed(std::string_view sizeText, std::string_view boreText,
                                              std::string_view velocityText, char separator) {
  const PageTexts texts{sizeText, boreText, velocityText};
  CalcResults found = CalculatePageResults(CalcPage::HeadLoss, texts, separator);
  CalcOutcome outcome = OutcomeOf(CalcPage::HeadLoss, texts, found);
  return {std::move(outcome), std::move(found.results)};
}

}  // namespace orifice
