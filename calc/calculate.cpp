// SPDX-License-Identifier: MIT
#include "calc/calculate.hpp"

#include <cmath>
#include <optional>

#include "calc/formulas.hpp"

namespace orifice {
namespace {

// A number field's value rounded to double, or nothing when the text is
// unreadable or the value lies beyond the range of a double.
std::optional<double> ReadDouble(std::string_view text, char separator, Extended scale = 1) {
  const std::optional<Extended> value = ReadNumber(text, separator);
  if (!value) return std::nullopt;
  const double rounded = ToDouble(*value * scale);
  if (!std::isfinite(rounded)) return std::nullopt;
  return rounded;
}

std::optional<double> ReadDiameter(std::string_view sizeText, char separator) {
  const std::optional<Extended> value = ReadPipeDiameter(sizeText, separator);
  if (!value) return std::nullopt;
  const double rounded = ToDouble(*value);
  if (!std::isfinite(rounded)) return std::nullopt;  // the rounding overflowed
  return rounded;
}

// Collects a report's pieces into its text.
struct ReportText {
  std::string text;
  ReportText() { text.reserve(400); }
  void Fixed(std::string_view piece) { text += piece; }
  void Echo(std::string_view piece) { text += piece; }
};

}  // namespace

const char* InputFieldName(InputField field) noexcept {
  switch (field) {
    case InputField::HeadField:
      return "HeadField";
    case InputField::BoreField:
      return "BoreField";
    case InputField::VelocityField:
      return "VelocityField";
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

DetailedOutcome CalculateBorePageResults(std::string_view sizeText, std::string_view headText,
                                         std::string_view velocityText, char separator) {
  // The head is typed in metres of water and used in kPa, at 10 kPa to the
  // metre; the tenfold belongs to the read, so its overflow is the head's error.
  const std::optional<double> head = ReadDouble(headText, separator, 10);
  if (!head) return {CalcOutcome::MakeInputError(std::string(kHeadErrorMessage), InputField::HeadField), {}};
  const std::optional<double> velocity = ReadDouble(velocityText, separator);
  if (!velocity) {
    return {CalcOutcome::MakeInputError(std::string(kVelocityErrorMessage), InputField::VelocityField), {}};
  }
  const std::optional<double> diameter = ReadDiameter(sizeText, separator);
  if (!diameter) return {CalcOutcome::MakeNoChange(), {}};

  const FormulaResult<double> bore = BoreFromHead(*diameter, *head, *velocity);
  if (!bore) return {CalcOutcome::MakeNoChange(), {}};

  ReportResults results;
  results.boreMm = FormatResult(bore.value(), separator);
  return {CalcOutcome::MakeReport({}), std::move(results)};
}

DetailedOutcome CalculateHeadLossPageResults(std::string_view sizeText, std::string_view boreText,
                                             std::string_view velocityText, char separator) {
  const std::optional<double> bore = ReadDouble(boreText, separator);
  if (!bore) return {CalcOutcome::MakeInputError(std::string(kBoreErrorMessage), InputField::BoreField), {}};
  const std::optional<double> velocity = ReadDouble(velocityText, separator);
  if (!velocity) {
    return {CalcOutcome::MakeInputError(std::string(kVelocityErrorMessage), InputField::VelocityField), {}};
  }
  const std::optional<double> diameter = ReadDiameter(sizeText, separator);
  if (!diameter) return {CalcOutcome::MakeNoChange(), {}};

  const FormulaResult<double> loss = HeadLossKPa(*diameter, *bore, *velocity);
  if (!loss) return {CalcOutcome::MakeNoChange(), {}};
  const Extended metres = MetresOfWater(loss.value());  // held, never rounded to double

  ReportResults results;
  results.lossKPa = FormatResult(loss.value(), separator);
  results.lossMetres = FormatResult(metres, separator);
  return {CalcOutcome::MakeReport({}), std::move(results)};
}

DetailedOutcome CalculateBorePageDetailed(std::string_view sizeText, std::string_view headText,
                                          std::string_view velocityText, char separator) {
  DetailedOutcome detailed = CalculateBorePageResults(sizeText, headText, velocityText, separator);
  if (detailed.outcome.kind == CalcOutcome::Report) {
    ReportText text;
    WriteBoreReport(text, sizeText, headText, velocityText, detailed.results);
    detailed.outcome.reportText = std::move(text.text);
  }
  return detailed;
}

DetailedOutcome CalculateHeadLossPageDetailed(std::string_view sizeText, std::string_view boreText,
                                              std::string_view velocityText, char separator) {
  DetailedOutcome detailed = CalculateHeadLossPageResults(sizeText, boreText, velocityText, separator);
  if (detailed.outcome.kind == CalcOutcome::Report) {
    ReportText text;
    WriteHeadLossReport(text, sizeText, boreText, velocityText, detailed.results);
    detailed.outcome.reportText = std::move(text.text);
  }
  return detailed;
}

}  // namespace orifice
