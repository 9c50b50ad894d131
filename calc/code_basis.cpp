// SPDX-License-Identifier: MIT
#include "calc/code_basis.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "calc/fire_codes.hpp"
#include "calc/form_rules.hpp"
#include "calc/formulas.hpp"

namespace orifice {
namespace {

// A number text's value rounded to double, or nothing when it does not read
// or lies beyond the double range.
std::optional<double> ReadFinite(std::string_view text, char separator) noexcept {
  const std::optional<Extended> value = ReadNumber(text, separator);
  if (!value) return std::nullopt;
  const double rounded = ToDouble(*value);
  if (!std::isfinite(rounded)) return std::nullopt;
  return rounded;
}

CodeResults InputError(std::string_view message, InputField field) noexcept {
  CodeResults found;
  found.kind = CalcOutcome::InputError;
  found.message = message;
  found.focusField = field;
  return found;
}

// A result text with its decimal point moved `places` to the left: "70.00"
// by 3 is "0.07000", by 1 "7.000"; "1.5E20" by 3 is "1.5E17". The texts are
// FormatResult's, not negative.
std::string PointMovedLeft(const std::string& text, int places, char separator) {
  const std::size_t e = text.find('E');
  if (e != std::string::npos) {
    return text.substr(0, e + 1) + std::to_string(std::stol(text.substr(e + 1)) - places);
  }
  // The digits without the point, with zeros in front where the point moves
  // past them: at most 20 digits before the point and 2 after.
  const auto shift = static_cast<std::size_t>(places);
  const std::size_t point = text.find(separator);
  char digits[48];
  std::size_t count = 0;
  const std::size_t pad = point <= shift ? shift - point + 1 : 0;
  for (std::size_t k = 0; k < pad; ++k) digits[count++] = '0';
  for (const char c : text) {
    if (c != separator) digits[count++] = c;
  }
  const std::size_t whole = point + pad - shift;  // digits before the new point
  std::size_t start = 0;                          // no leading zeros but the one before the point
  while (start + 1 < whole && digits[start] == '0') ++start;
  std::string moved(digits + start, digits + whole);
  moved += separator;
  moved.append(digits + whole, digits + count);
  return moved;
}

// A plain decimal text of at most 12 integer digits and 2 decimals, and of
// 1 or more ("42.57", "20", "19.5"), less 1, exactly, in FormatResult's form
// ("41.57", "19.00", "18.50"); empty for any other text, which the caller
// then writes from its value.
std::string LessOneMillimetre(std::string_view text, char separator) {
  std::uint64_t hundredths = 0;
  std::size_t i = 0, whole = 0, decimals = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++whole) {
    hundredths = hundredths * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  if (whole == 0 || whole > 12) return {};
  if (i < text.size()) {
    if (text[i] != separator) return {};
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
      hundredths = hundredths * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (i != text.size() || decimals > 2) return {};
  }
  for (; decimals < 2; ++decimals) hundredths *= 10;
  if (hundredths < 100) return {};
  hundredths -= 100;
  char digits[24];
  char* at = digits + sizeof digits;
  *--at = static_cast<char>('0' + hundredths % 10);
  *--at = static_cast<char>('0' + hundredths / 10 % 10);
  *--at = separator;
  std::uint64_t units = hundredths / 100;
  do {
    *--at = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  return std::string(at, digits + sizeof digits);
}

std::string Concat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string text(size, '\0');
  char* at = text.data();
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  }
  return text;
}

constexpr std::string_view kCodeBasisLines =
    "计算依据：GB 50974-2014第10.3.3条(GB 50084-2017第9.3.3条同式)；\r\n"
    "dk=孔板孔口直径-1毫米，g=9.81米/秒²；1米水柱按0.01MPa计。";

}  // namespace

const char* BasisName(Basis basis) noexcept {
  return basis == Basis::Gb50974 ? "gb50974" : "manual";
}

std::optional<Basis> BasisNamed(std::string_view name) noexcept {
  if (name == "manual") return Basis::Manual;
  if (name == "gb50974") return Basis::Gb50974;
  return std::nullopt;
}

CodeResults CalculateCodeResults(CalcPage page, const CodePageTexts& texts, char separator) {
  const bool borePage = page == CalcPage::Bore;
  const std::optional<double> first = ReadFinite(texts.first, separator);
  if (!first) {
    return borePage ? InputError(kHeadErrorMessage, InputField::HeadField)
                    : InputError(kBoreErrorMessage, InputField::BoreField);
  }
  std::optional<double> velocity, flow;
  if (texts.flow) {
    flow = ReadFinite(*texts.flow, separator);
    if (!flow) return InputError(kFlowErrorMessage, InputField::FlowField);
  } else {
    velocity = ReadFinite(texts.velocity, separator);
    if (!velocity) return InputError(kVelocityErrorMessage, InputField::VelocityField);
  }
  if (!IsNominalSize(texts.size)) return InputError(kSizeErrorMessage, InputField::SizeField);
  if (texts.inner.empty()) return InputError(kInnerMissingMessage, InputField::InnerField);
  const std::optional<double> inner = ReadFinite(texts.inner, separator);
  if (!inner || !(*inner > 0)) return InputError(kInnerErrorMessage, InputField::InnerField);
  // dk = bore - 1 must be a diameter inside the pipe: the coefficient's
  // formula gives a figure for any ratio, but none of it means a plate. It is
  // a fault of the fields, so it is told before any arithmetic can fail.
  if (!borePage && (!(*first > 1) || !(*first - 1 < *inner))) {
    return InputError(kCodeBoreRangeMessage, InputField::BoreField);
  }

  CodeResults found;
  if (flow) {
    const FormulaResult<double> v = VelocityFromFlow(*flow, *inner);
    if (!v) return found;
    velocity = v.value();
    found.velocity = FormatResult(v.value(), separator);
  }

  found.innerMm = *inner;
  found.velocityMs = *velocity;
  if (borePage) {
    const FormulaResult<CodeBore> bore = CodeBoreFromHead(*inner, *first, *velocity);
    if (!bore) return {};
    found.headKPa = ToDouble(static_cast<Extended>(*first) * 10);
    found.boreMm = FormatResult(bore.value().bore, separator);
    // dk is the bore less 1 mm by the clause's definition: the report's two
    // figures differ by exactly that.
    found.calculationBoreMm = LessOneMillimetre(found.boreMm, separator);
    if (found.calculationBoreMm.empty()) {
      found.calculationBoreMm = FormatResult(bore.value().calculationDiameter, separator);
    }
  } else {
    const FormulaResult<double> loss = CodePlateLossKPa(*inner, *first, *velocity);
    if (!loss) return {};
    found.calculationBoreMm = LessOneMillimetre(texts.first, separator);
    if (found.calculationBoreMm.empty()) found.calculationBoreMm = FormatResult(*first - 1, separator);
    found.headKPa = loss.value();
    found.lossKPa = FormatResult(loss.value(), separator);
    found.lossMPa = PointMovedLeft(found.lossKPa, 3, separator);
    found.lossMetres = PointMovedLeft(found.lossKPa, 1, separator);
  }
  found.kind = CalcOutcome::Report;
  return found;
}

CalcResults AsCalcResults(const CodeResults& found) {
  CalcResults results;
  results.kind = found.kind;
  results.message = found.message;
  results.focusField = found.focusField;
  results.results = {found.boreMm, found.lossKPa, found.lossMetres};
  return results;
}

CalcOutcome CodeOutcomeOf(CalcPage page, const CodePageTexts& texts, const CodeResults& found) {
  switch (found.kind) {
    case CalcOutcome::Report:
      break;
    case CalcOutcome::InputError:
      return CalcOutcome::MakeInputError(std::string(found.message), found.focusField);
    case CalcOutcome::NoChange:
      return CalcOutcome::MakeNoChange();
  }
  // The velocity's line: given, or from a flow. One text is built, once.
  const std::string_view flowPrefix = texts.flow ? "(3)流量：q=" : "";
  const std::string_view flowText = texts.flow ? *texts.flow : std::string_view();
  const std::string_view flowSuffix = texts.flow ? "(升/秒)，" : "(3)";
  const std::string_view velocity = texts.flow ? std::string_view(found.velocity) : texts.velocity;
  if (page == CalcPage::Bore) {
    return CalcOutcome::MakeReport(Concat(
        {"已知：\r\n(1)选用管径：", texts.size, "，管道内径：di=", texts.inner, "(毫米)；\r\n(2)要减的水压：",
         texts.first, "(米)；\r\n", flowPrefix, flowText, flowSuffix, "孔板后管道内的平均流速：Vk=", velocity,
         "(米/秒)；\r\n\r\n计算结果：\r\n减压孔板的孔径：d=", found.boreMm,
         "(毫米)，计算内径：dk=", found.calculationBoreMm, "(毫米)；\r\n\r\n", kCodeBasisLines}));
  }
  return CalcOutcome::MakeReport(Concat({"已知：\r\n(1)选用管径：",
                                         texts.size,
                                         "，管道内径：di=",
                                         texts.inner,
                                         "(毫米)；\r\n(2)减压孔板的孔径：",
                                         texts.first,
                                         "(毫米)，计算内径：dk=",
                                         found.calculationBoreMm,
                                         "(毫米)；\r\n",
                                         flowPrefix,
                                         flowText,
                                         flowSuffix,
                                         "孔板后管道内的平均流速：Vk=",
                                         velocity,
                                         "(米/秒)；\r\n\r\n计算结果：\r\n水头损失：Hk=",
                                         found.lossMPa,
                                         "(MPa)=",
                                         found.lossKPa,
                                         "(千帕)=",
                                         found.lossMetres,
                                         "(米水柱)。\r\n\r\n",
                                         kCodeBasisLines}));
}

std::vector<std::string> CodeFireCodeSentences(CalcPage page, const CodePageTexts& texts,
                                               const CodeResults& found, char separator) {
  if (found.kind != CalcOutcome::Report) return {};
  return CheckFireCodesOnInner(texts.size, texts.inner,
                               page == CalcPage::Bore ? std::string_view(found.boreMm) : texts.first,
                               separator);
}

const char* DeviceName(Device device) noexcept {
  switch (device) {
    case Device::Restrictor:
      return "restrictor";
    case Device::Valve:
      return "valve";
    case Device::None:
      break;
  }
  return "";
}

bool RestrictorFits(const Restrictor& restrictor) noexcept {
  return restrictor.velocity <= 20 && restrictor.length >= 1;
}

WayOut CodeWayOut(const CodeResults& found, const std::vector<std::string>& fireCodes, char separator) {
  WayOut way;
  // The last sentence is the reminder; any before it is a broken limit.
  if (found.kind != CalcOutcome::Report || fireCodes.size() < 2) return way;

  bool restrictorFits = false;
  const FormulaResult<Restrictor> r = RestrictorForHead(found.innerMm, found.velocityMs, found.headKPa);
  if (r && found.innerMm >= 20) {
    const Restrictor& g = r.value();
    const bool slowEnough = g.velocity <= 20;
    const bool longEnough = g.length >= 1;
    restrictorFits = RestrictorFits(g);
    way.diameterMm = FormatResult(g.diameter, separator);
    way.calculationDiameterMm = FormatResult(g.calculationDiameter, separator);
    way.velocity = FormatResult(g.velocity, separator);
    const std::string head = Concat({restrictorFits ? "可改设节流管" : "试设节流管",
                                     "(GB 50974-2014第10.3.2条、第10.3.4条)：直径按上游管段内径的1/2取",
                                     way.diameterMm, "毫米，计算内径dg=", way.calculationDiameterMm,
                                     "毫米，管内平均流速Vg=", way.velocity, "米/秒"});
    if (g.length > 0) {
      way.lengthM = FormatResult(g.length, separator);
      way.sentences.push_back(Concat(
          {head, "，所需长度Lj=", way.lengthM, "米(Hg=0.01·ζ2·Vg²/(2g)+0.0000107·Vg²·Lj/dg^1.3，ζ2=0.7)。"}));
    } else {
      way.sentences.push_back(
          Concat({head, "；其渐缩管与渐扩管的局部水头损失", FormatResult(g.localKPa, separator),
                  "千帕已不小于要减的", FormatResult(found.headKPa, separator), "千帕，按此直径无法设置。"}));
    }
    if (!slowEnough) {
      way.sentences.push_back(
          Concat({"节流管内平均流速", way.velocity,
                  "米/秒大于20米/秒：GB 50974-2014第10.3.2条规定节流管内水的平均流速不应大于20m/s。"}));
    }
    if (g.length > 0 && !longEnough) {
      way.sentences.push_back(Concat(
          {"节流管长度", way.lengthM, "米小于1米：GB 50974-2014第10.3.2条规定节流管的长度不宜小于1m。"}));
    }
  }
  if (restrictorFits) {
    way.device = Device::Restrictor;
    return way;
  }
  way.device = Device::Valve;
  way.sentences.emplace_back(
      "可改设减压阀(GB "
      "50974-2014第10.3.5条)：其水头损失应根据产品技术参数确定，无资料时减压阀阀前后静压与动压差"
      "按不小于0.10MPa计算；串联减压时，应计算第一级减压阀的水头损失对第二级减压阀出水动压的影响。");
  way.sentences.emplace_back(
      "若为室内消火栓栓口，也可采用减压稳压消火栓作为栓口的减压装置(GB 50974-2014第7.4.12条：栓口动压大于"
      "0.70MPa时必须设置减压装置)。");
  return way;
}

}  // namespace orifice
