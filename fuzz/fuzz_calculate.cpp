// SPDX-License-Identifier: MIT
// The Calculate command on arbitrary texts never throws and returns a
// well-formed outcome: a report that echoes the texts in its template with
// results in the result shape, an input error that names the right field
// (the number fields first, then the size, which must be a nominal size), or
// no change at all. The fire-code check on the same texts checks a report
// and nothing else, and its verdicts agree with the values as read wherever
// they are not within a hair of a limit. On the fire codes' basis (the
// first byte's bit 4; bit 8 gives a flow) the same holds for its two more
// texts, its figures agree with each other, and the device offered when the
// plate may not be used keeps the limits it is offered for.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/code_basis.hpp"
#include "calc/fire_codes.hpp"
#include "calc/form_rules.hpp"
#include "fuzz_check.hpp"

namespace {

using fuzz_check::Fail;

// Expects `text` to continue at `pos` with `piece`; moves past it.
void Expect(const std::string& text, std::size_t& pos, std::string_view piece) {
  if (text.compare(pos, piece.size(), piece) != 0) Fail("report template", piece);
  pos += piece.size();
}

// Expects a result text up to `end`; moves past both.
void ExpectResult(const std::string& text, std::size_t& pos, std::string_view end, char separator) {
  const std::size_t stop = text.find(end, pos);
  if (stop == std::string::npos) Fail("report: result not closed", text);
  if (!fuzz_check::IsResultShape(std::string_view(text).substr(pos, stop - pos), separator)) {
    Fail("report: result shape", text);
  }
  pos = stop + end.size();
}

void CheckOutcome(bool borePage, const std::string& size, const std::string& first,
                  const std::string& velocity, char separator) {
  const orifice::CalcOutcome outcome = borePage
                                           ? orifice::CalculateBorePage(size, first, velocity, separator)
                                           : orifice::CalculateHeadLossPage(size, first, velocity, separator);
  // A field passes when it reads and its value (the head's tenfold) fits a double.
  const auto fits = [separator](const std::string& text, long double scale) {
    const auto value = orifice::ReadNumber(text, separator);
    return value && std::isfinite(static_cast<double>(*value * scale));
  };
  const bool firstReads = fits(first, borePage ? 10 : 1);
  const bool velocityReads = fits(velocity, 1);
  const bool sizeIsPipe = orifice::IsNominalSize(size);
  const bool expectError = !firstReads || !velocityReads || !sizeIsPipe;
  if (expectError != (outcome.kind == orifice::CalcOutcome::InputError))
    Fail("input error iff a field fails", first);
  switch (outcome.kind) {
    case orifice::CalcOutcome::Report: {
      if (!outcome.message.empty()) Fail("report with a message", outcome.message);
      if (expectError) Fail("report from an unreadable field", outcome.reportText);
      const std::string& t = outcome.reportText;
      std::size_t pos = 0;
      Expect(t, pos, "已知：\r\n(1)选用管径：" + size + "；\r\n");
      if (borePage) {
        Expect(t, pos, "(2)要减的水压：" + first + "(米)；\r\n(3)流速：" + velocity + "(米/秒)；\r\n\r\n");
        Expect(t, pos, "计算结果：\r\n调压孔板的孔径：d=");
        ExpectResult(t, pos, "(毫米)；\r\n\r\n计算依据：《建筑给水排水设计手册》；", separator);
      } else {
        Expect(t, pos,
               "(2)调压孔板的孔径：" + first + "(毫米)；\r\n(3)流速：" + velocity + "(米/秒)\r\n\r\n");
        Expect(t, pos, "计算结果：\r\n水头损失：H=");
        ExpectResult(t, pos, "(千帕)=", separator);
        ExpectResult(t, pos,
                     "(米水柱)。\r\n\r\n计算依据：《建筑给水排水设计手册》；\r\n1米水柱约等于9.8千帕。",
                     separator);
      }
      if (pos != t.size()) Fail("report: text after the template", t);
      break;
    }
    case orifice::CalcOutcome::InputError:
      if (!outcome.reportText.empty()) Fail("input error with a report", outcome.reportText);
      switch (outcome.focusField) {
        case orifice::InputField::HeadField:
          if (!borePage || firstReads || outcome.message != orifice::kHeadErrorMessage)
            Fail("head error", outcome.message);
          break;
        case orifice::InputField::BoreField:
          if (borePage || firstReads || outcome.message != orifice::kBoreErrorMessage)
            Fail("bore error", outcome.message);
          break;
        case orifice::InputField::VelocityField:
          if (!firstReads || velocityReads || outcome.message != orifice::kVelocityErrorMessage)
            Fail("velocity error", outcome.message);
          break;
        case orifice::InputField::SizeField:
          if (!firstReads || !velocityReads || sizeIsPipe || outcome.message != orifice::kSizeErrorMessage)
            Fail("size error", outcome.message);
          break;
        case orifice::InputField::InnerField:
        case orifice::InputField::FlowField:
        case orifice::InputField::BasisField:
          Fail("the manual's page blamed a field of the codes' basis", outcome.message);
      }
      break;
    case orifice::CalcOutcome::NoChange:
      if (!outcome.reportText.empty() || !outcome.message.empty())
        Fail("no change carries text", outcome.message);
      if (expectError) Fail("no change before an unreadable field", first);
      break;
  }
}

// Whether `value` lies below `limit` by more than a relative hair, or above it
// by more: the exact verdict must then be the plain comparison's.
enum class Side { Below, Above, Near };
Side SideOf(long double value, long double limit) {
  const long double hair = 1e-12L * std::max(std::fabs(value), std::fabs(limit));
  if (!std::isfinite(value) || !std::isfinite(limit)) return Side::Near;
  if (value < limit - hair) return Side::Below;
  if (value > limit + hair) return Side::Above;
  return Side::Near;
}

void CheckFireCodes(bool borePage, const std::string& size, const std::string& first,
                    const std::string& velocity, char separator) {
  const orifice::CalcPage page = borePage ? orifice::CalcPage::Bore : orifice::CalcPage::HeadLoss;
  const orifice::CalcResults found = orifice::CalculatePageResults(page, {size, first, velocity}, separator);
  const std::vector<std::string> sentences =
      orifice::FireCodeSentences(page, size, first, velocity, separator);
  if (sentences != orifice::FireCodeSentences(page, size, first, found, separator))
    Fail("fire codes: the two forms differ", first);
  if (found.kind != orifice::CalcOutcome::Report) {
    if (!sentences.empty()) Fail("fire codes without a report", first);
    return;
  }
  if (sentences.empty() || sentences.size() > 4 || sentences.back() != orifice::kFireCodesReminder)
    Fail("fire codes: not the broken limits and the reminder", first);
  const auto bore = orifice::ReadNumber(borePage ? found.results.boreMm : first, separator);
  const auto diameter = orifice::ReadPipeDiameter(size);
  if (!bore || !diameter) Fail("fire codes: a report whose figures do not read", first);
  const auto holds = [&sentences](std::string_view piece) {
    return std::any_of(sentences.begin(), sentences.end() - 1,
                       [piece](const std::string& s) { return s.find(piece) != std::string::npos; });
  };
  const auto agree = [](Side side, bool broken, const char* what) {
    if ((side == Side::Below && !broken) || (side == Side::Above && broken)) Fail("fire codes", what);
  };
  agree(SideOf(*bore, 20), holds("毫米小于20毫米："), "20 mm");
  agree(SideOf(10 * static_cast<long double>(*bore), 3 * static_cast<long double>(*diameter)),
        holds("毫米的30%("), "30 %");
  agree(SideOf(*diameter, 50), holds("毫米小于50毫米："), "50 mm");
}

void CheckCodeBasis(bool borePage, const std::string texts[5], bool withFlow, char separator) {
  using orifice::CalcOutcome;
  const orifice::CalcPage page = borePage ? orifice::CalcPage::Bore : orifice::CalcPage::HeadLoss;
  orifice::CodePageTexts code{texts[0], texts[1], texts[2], texts[3], std::nullopt};
  if (withFlow) code.flow = texts[4];
  const orifice::CodeResults found = orifice::CalculateCodeResults(page, code, separator);
  const auto value = [separator](std::string_view text) -> std::optional<long double> {
    const auto v = orifice::ReadNumber(text, separator);
    if (!v || !std::isfinite(static_cast<double>(*v))) return std::nullopt;
    return static_cast<long double>(static_cast<double>(*v));
  };
  const auto first = value(code.first);
  const auto inner = value(code.inner);
  const bool fieldsRead = first && value(withFlow ? *code.flow : code.velocity) &&
                          orifice::IsNominalSize(code.size) && inner && *inner > 0;
  // dk as the formula holds it: bore - 1 rounded to double.
  const bool boreInPipe = borePage || (first && inner && *first > 1 &&
                                       static_cast<double>(*first) - 1.0 < static_cast<double>(*inner));
  if ((fieldsRead && boreInPipe) == (found.kind == CalcOutcome::InputError))
    Fail("codes: input error iff a field fails", code.first);
  const CalcOutcome outcome = orifice::CodeOutcomeOf(page, code, found);
  if (outcome.kind != found.kind) Fail("codes: outcome and results differ", code.first);
  const std::vector<std::string> sentences = orifice::CodeFireCodeSentences(page, code, found, separator);
  const orifice::WayOut way = orifice::CodeWayOut(found, sentences, separator);
  if (found.kind != CalcOutcome::Report) {
    if (!sentences.empty() || way.device != orifice::Device::None)
      Fail("codes: a verdict without a report", code.first);
    return;
  }
  if (outcome.reportText.rfind("已知：\r\n(1)选用管径：" + texts[0] + "，管道内径：di=" + texts[3], 0) != 0)
    Fail("codes: report head", outcome.reportText);
  for (const std::string* result : {&found.calculationBoreMm, borePage ? &found.boreMm : &found.lossKPa}) {
    if (!fuzz_check::IsResultShape(*result, separator)) Fail("codes: result shape", *result);
  }
  if (!borePage) {
    // One figure in three units: the texts read back in the ratio 1 : 1000 : 100.
    const auto kPa = value(found.lossKPa), mPa = value(found.lossMPa), metres = value(found.lossMetres);
    if (!kPa || !mPa || !metres || SideOf(*mPa * 1000, *kPa) != Side::Near ||
        SideOf(*metres * 10, *kPa) != Side::Near)
      Fail("codes: the loss's units disagree", found.lossKPa);
  }
  if (sentences.empty() || sentences.back() != orifice::kFireCodesReminder)
    Fail("codes: fire codes end with the reminder", code.first);
  if ((sentences.size() > 1) != (way.device != orifice::Device::None))
    Fail("codes: a device exactly when a limit is broken", code.first);
  if (way.device == orifice::Device::Restrictor) {
    const auto velocity = value(way.velocity), length = value(way.lengthM);
    if (!velocity || !length || *velocity > 20.005L || *length < 0.995L)
      Fail("codes: restrictor out of its limits", way.lengthM);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool borePage = (data[0] & 1) != 0;
  const char separator = (data[0] & 2) != 0 ? ',' : '.';
  const bool codeBasis = (data[0] & 4) != 0;
  // The texts, separated by newlines (which a text cannot hold): three, and
  // on the codes' basis the inner diameter and the flow.
  std::string texts[5];
  const int last = codeBasis ? 4 : 2;
  int field = 0;
  for (std::size_t i = 1; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n' && field < last)
      ++field;
    else
      texts[field] += c;
  }
  try {
    if (codeBasis) {
      CheckCodeBasis(borePage, texts, (data[0] & 8) != 0, separator);
      return 0;
    }
    CheckOutcome(borePage, texts[0], texts[1], texts[2], separator);
    CheckFireCodes(borePage, texts[0], texts[1], texts[2], separator);
  } catch (const std::exception& e) {
    Fail("the command threw", e.what());
  }
  return 0;
}
