// SPDX-License-Identifier: MIT
#include "calc/calculate.hpp"

#include <cmath>
#include <optional>

#include "calc/formulas.hpp"

namespace orifice {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// A number field's value rounded to double, or nothing when the text is
// unreadable or the value lies beyond the range of a double.
std::optional<double> ReadDouble(std::string_view text, char separator, Extended scale = 1) {
  const std::optional<Extended> value = ReadNumber(text, separator);
  if (!value) return std::nullopt;
  const double rounded = static_cast<double>(*value * scale);
  if (!std::isfinite(rounded)) return std::nullopt;
  return rounded;
}

std::optional<double> ReadDiameter(std::string_view sizeText, char separator) {
  const std::optional<Extended> value = ReadPipeDiameter(sizeText, separator);
  if (!value) return std::nullopt;
  const double rounded = static_cast<double>(*value);
  if (!std::isfinite(rounded)) return std::nullopt;  // the rounding overflowed
  return rounded;
}

// The report's head, common to both pages: "已知：" and the size line.
std::string ReportHead(std::string_view sizeText) {
  std::string text;
  text.reserve(400);
  text += "已知：\r\n(1)选用管径：";
  text += sizeText;
  text += "；";
  text += kLineBreak;
  return text;
}

}  // namespace

const char* InputFieldName(InputField field) {
  switch (field) {
    case InputField::HeadField: return "HeadField";
    case InputField::BoreField: return "BoreField";
    case InputField::VelocityField: return "VelocityField";
  }
  return "?";
}

const char* OutcomeKindName(CalcOutcome::Kind kind) {
  switch (kind) {
    case CalcOutcome::Report: return "Report";
    case CalcOutcome::InputError: return "InputError";
    case CalcOutcome::NoChange: return "NoChange";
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

DetailedOutcome CalculateBorePageDetailed(std::string_view sizeText, std::string_view headText,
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

  std::string text = ReportHead(sizeText);
  text += "(2)要减的水压：";
  text += headText;
  text += "(米)；";
  text += kLineBreak;
  text += "(3)流速：";
  text += velocityText;
  text += "(米/秒)；";
  text += kLineBreak;
  text += kLineBreak;
  text += "计算结果：";
  text += kLineBreak;
  ReportResults results;
  results.boreMm = FormatResult(bore.value(), separator);
  text += "调压孔板的孔径：d=";
  text += results.boreMm;
  text += "(毫米)；";
  text += kLineBreak;
  text += kLineBreak;
  text += "计算依据：《建筑给水排水设计手册》；";
  return {CalcOutcome::MakeReport(std::move(text)), std::move(results)};
}

DetailedOutcome CalculateHeadLossPageDetailed(std::string_view sizeText, std::string_view boreText,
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

  std::string text = ReportHead(sizeText);
  text += "(2)调压孔板的孔径：";
  text += boreText;
  text += "(毫米)；";
  text += kLineBreak;
  text += "(3)流速：";
  text += velocityText;
  text += "(米/秒)";
  text += kLineBreak;
  text += kLineBreak;
  text += "计算结果：";
  text += kLineBreak;
  ReportResults results;
  results.lossKPa = FormatResult(loss.value(), separator);
  results.lossMetres = FormatResult(metres, separator);
  text += "水头损失：H=";
  text += results.lossKPa;
  text += "(千帕)=";
  text += results.lossMetres;
  text += "(米水柱)。";
  text += kLineBreak;
  text += kLineBreak;
  text += "计算依据：《建筑给水排水设计手册》；";
  text += kLineBreak;
  text += "1米水柱约等于9.8千帕。";
  return {CalcOutcome::MakeReport(std::move(text)), std::move(results)};
}

}  // namespace orifice
