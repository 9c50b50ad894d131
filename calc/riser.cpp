// SPDX-License-Identifier: MIT
#include "calc/riser.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "calc/form_rules.hpp"
#include "calc/number_text.hpp"

namespace orifice {
namespace {

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// The length of the UTF-8 character at `p` (1 to 4), or 0 when the bytes
// there are not one.
std::size_t CharacterLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char b = *p;
  const std::size_t length = b < 0x80                 ? 1
                             : b >= 0xC2 && b <= 0xDF ? 2
                             : b >= 0xE0 && b <= 0xEF ? 3
                             : b >= 0xF0 && b <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || static_cast<std::size_t>(end - p) < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
  }
  if ((b == 0xE0 && p[1] < 0xA0) || (b == 0xED && p[1] > 0x9F) || (b == 0xF0 && p[1] < 0x90) ||
      (b == 0xF4 && p[1] > 0x8F)) {
    return 0;  // overlong, a surrogate, or beyond U+10FFFF
  }
  return length;
}

// A text in double quotes for a message: at most its first 32 characters
// (then "..."), control characters (C0, DEL, C1), bytes that are not UTF-8,
// '"' and '\\' written as escapes (\x0A, \u009B, \", \\), so that the message
// stays one line and no byte of it can drive a terminal.
std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::size_t kShown = 32;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  std::string quoted = "\"";
  for (std::size_t chars = 0; p != end; ++chars) {
    if (chars == kShown) return quoted + "...\"";
    const std::size_t length = CharacterLength(p, end);
    const unsigned char b = *p;
    if (length == 1 && b >= 0x20 && b != 0x7F) {
      if (b == '"' || b == '\\') quoted += '\\';
      quoted += static_cast<char>(b);
    } else if (length == 2 && b == 0xC2 && p[1] < 0xA0) {
      quoted += "\\u00";
      quoted += kHex[p[1] >> 4];
      quoted += kHex[p[1] & 0xF];
    } else if (length > 1) {
      quoted.append(reinterpret_cast<const char*>(p), length);
    } else {
      quoted += "\\x";
      quoted += kHex[b >> 4];
      quoted += kHex[b & 0xF];
    }
    p += length == 0 ? 1 : length;
  }
  return quoted + '"';
}

// A number in [low, high] (or above low, when `aboveLow`), as a double;
// nothing with `problem` set otherwise.
std::optional<double> ReadInRange(std::string_view text, char separator, double low, double high,
                                  bool aboveLow, std::string_view unit, std::string& problem) {
  if (text.empty()) {
    problem = "is empty";
    return std::nullopt;
  }
  const std::optional<Extended> value = ReadNumber(text, separator);
  const double number = value ? ToDouble(*value) : 0.0;
  if (!value || !std::isfinite(number)) {
    problem = "is not a number: " + Quoted(text);
    return std::nullopt;
  }
  if ((aboveLow ? !(number > low) : !(number >= low)) || !(number <= high)) {
    problem = Concat({"must be ", aboveLow ? "above " : "at least ", FormatDecimals(low, 2, '.'),
                      " and at most ", FormatDecimals(high, 2, '.'), " ", unit, ", not ", Quoted(text)});
    return std::nullopt;
  }
  return number;
}

}  // namespace

const char* RiserFieldOption(RiserField field) noexcept {
  switch (field) {
    case RiserField::Supply:
      return "--supply";
    case RiserField::At:
      return "--at";
    case RiserField::RiserInner:
      return "--riser-inner";
    case RiserField::RiserFlow:
      return "--riser-flow";
    case RiserField::C:
      return "--c";
    case RiserField::Local:
      return "--local";
    case RiserField::Ceiling:
      return "--ceiling";
    case RiserField::Target:
      return "--target";
    case RiserField::Minimum:
      return "--minimum";
  }
  return "";
}

const char* RiserFieldLabel(RiserField field) noexcept {
  switch (field) {
    case RiserField::Supply:
      return "供水点动压";
    case RiserField::At:
      return "供水点标高";
    case RiserField::RiserInner:
      return "立管内径";
    case RiserField::RiserFlow:
      return "立管设计流量";
    case RiserField::C:
      return "海澄-威廉系数";
    case RiserField::Local:
      return "局部损失占沿程损失的比例";
    case RiserField::Ceiling:
      return "栓口动压上限";
    case RiserField::Target:
      return "减压后的目标动压";
    case RiserField::Minimum:
      return "栓口最低动压";
  }
  return "";
}

std::optional<RiserSettings> ReadRiserSettings(const RiserTexts& texts, char separator, RiserField& field,
                                               std::string& problem) {
  RiserSettings s;
  // The defaults are written with the separator the texts are read with.
  const auto byDefault = [separator](std::string_view text) {
    std::string written(text);
    written[written.find('.')] = separator;
    return written;
  };
  s.ceilingText = texts.ceiling.empty() ? byDefault(kDefaultCeiling) : std::string(texts.ceiling);
  s.targetText = texts.target.empty() ? s.ceilingText : std::string(texts.target);
  s.minimumText = texts.minimum.empty() ? byDefault(kDefaultMinimum) : std::string(texts.minimum);
  struct Entry {
    RiserField field;
    std::string_view text;
    double low, high;
    bool aboveLow;
    std::string_view unit;
    double* into;
  };
  const Entry entries[] = {
      {RiserField::Supply, texts.supply, 0, 10, true, "MPa", &s.supplyMPa},
      {RiserField::At, texts.at, -1000, 1000, false, "m", &s.supplyElevation},
      {RiserField::RiserInner, texts.riserInner, 0, 1000, true, "mm", &s.riserInnerMm},
      {RiserField::RiserFlow, texts.riserFlow, 0, 1000, true, "L/s", &s.riserFlowLs},
      {RiserField::C, texts.c, 60, 160, false, "(the Hazen-Williams coefficient)", &s.c},
      {RiserField::Local, texts.local, 0, 1, false, "(a share of the friction: 0.2 is 20 %)", &s.localShare},
      {RiserField::Ceiling, s.ceilingText, 0, 10, true, "MPa", &s.ceilingMPa},
  };
  for (const Entry& e : entries) {
    const std::optional<double> value =
        ReadInRange(e.text, separator, e.low, e.high, e.aboveLow, e.unit, problem);
    if (!value) {
      field = e.field;
      return std::nullopt;
    }
    *e.into = *value;
  }
  const std::optional<double> target =
      ReadInRange(s.targetText, separator, 0, s.ceilingMPa, true, "MPa (the ceiling)", problem);
  if (!target) {
    field = RiserField::Target;
    return std::nullopt;
  }
  s.targetMPa = *target;
  const std::optional<double> minimum =
      ReadInRange(s.minimumText, separator, 0, s.targetMPa, false, "MPa (the target)", problem);
  if (!minimum) {
    field = RiserField::Minimum;
    return std::nullopt;
  }
  s.minimumMPa = *minimum;
  const FormulaResult<double> i = FrictionMPaPerMetre(s.riserFlowLs, s.riserInnerMm, s.c);
  if (!i) {  // not for numbers in these ranges; said all the same
    field = RiserField::RiserFlow;
    problem = std::string("gives no friction: ") + FaultName(i.fault());
    return std::nullopt;
  }
  s.frictionPerMetre = i.value();
  return s;
}

bool CheckOutletTexts(const OutletTexts& texts, const RiserSettings& settings, char separator,
                      std::string& problem) {
  std::string what;
  if (!ReadInRange(texts.elevation, separator, -1000, 1000, false, "m", what)) {
    problem = "elevation " + what;
    return false;
  }
  if (!IsNominalSize(texts.size)) {
    problem = "size " + (texts.size.empty() ? std::string("is empty")
                                            : "is not a nominal size (DN15 to DN150): " + Quoted(texts.size));
    return false;
  }
  if (!ReadInRange(texts.inner, separator, 0, 1000, true, "mm", what)) {
    problem = "inner " + what;
    return false;
  }
  const double inner = ToDouble(*ReadNumber(texts.inner, separator));
  if (inner > settings.riserInnerMm) {
    problem =
        Concat({"inner: the branch's inner diameter ", Quoted(texts.inner),
                " mm is larger than the riser's, ", FormatDecimals(settings.riserInnerMm, 2, '.'), " mm"});
    return false;
  }
  if (!ReadInRange(texts.flow, separator, 0, 1000, true, "L/s", what)) {
    problem = "flow " + what;
    return false;
  }
  return true;
}

const char* OutletNeedName(OutletNeed need) noexcept {
  switch (need) {
    case OutletNeed::None:
      return "none";
    case OutletNeed::Reduce:
      return "reduce";
    case OutletNeed::Unreachable:
      return "unreachable";
  }
  return "";
}

const char* OutletDeviceName(OutletDevice device) noexcept {
  switch (device) {
    case OutletDevice::None:
      return "";
    case OutletDevice::Plate:
      return "plate";
    case OutletDevice::Restrictor:
      return "restrictor";
    case OutletDevice::Valve:
      return "valve";
  }
  return "";
}

std::string FormatDecimals(double value, int decimals, char separator) {
  if (decimals <= 2) return FormatResult(value, separator);
  Extended scale = 1;
  for (int k = 2; k < decimals; ++k) scale = scale * 10;
  std::string text = FormatResult(Extended(value) * scale, separator);
  if (text.find('E') != std::string::npos || text.find('N') != std::string::npos ||
      text.find('I') != std::string::npos) {
    return FormatResult(value, separator);
  }
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.erase(0, 1);
  const std::size_t point = text.find(separator);
  std::string digits = text.substr(0, point) + text.substr(point + 1);  // two decimals' worth
  const auto places = static_cast<std::size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  std::string moved = digits.substr(0, digits.size() - places);
  moved += separator;
  moved += digits.substr(digits.size() - places);
  const bool zero = moved.find_first_not_of(std::string("0") + separator) == std::string::npos;
  return negative && !zero ? "-" + moved : moved;
}

RiserOutlet WalkOutlet(const RiserSettings& settings, const OutletTexts& texts, bool fireCodes,
                       char separator) {
  RiserOutlet o;
  o.elevation = ToDouble(*ReadNumber(texts.elevation, separator));
  o.size = texts.size;
  o.inner = texts.inner;
  o.flow = texts.flow;
  const FormulaResult<OutletPressure> walk =
      OutletPressureMPa(settings.supplyMPa, settings.supplyElevation, o.elevation, settings.frictionPerMetre,
                        settings.localShare);
  if (!walk) {  // beyond any building: the checks keep it from happening
    o.need = OutletNeed::Unreachable;
    o.notes.emplace_back(std::string("该栓口的动压无法计算（") + FaultName(walk.fault()) + "）。");
    return o;
  }
  o.walk = walk.value();
  const double p = o.walk.pressure;
  o.riseText = FormatResult(o.walk.rise, separator);
  o.frictionText = FormatDecimals(o.walk.friction, 3, separator);
  o.localText = FormatDecimals(o.walk.local, 3, separator);
  o.pressureText = FormatDecimals(p, 3, separator);
  if (!(p > 0)) {
    o.need = OutletNeed::Unreachable;
    o.notes.push_back(Concat(
        {"供水压力到不了该栓口：计算动压", o.pressureText, "MPa不大于0，须提高供水压力或另设加压设施。"}));
    return o;
  }
  if (p < settings.minimumMPa) {
    o.belowMinimum = true;
    o.notes.push_back(Concat({"栓口动压", o.pressureText, "MPa小于最低动压", settings.minimumText,
                              "MPa（GB 50974-2014第7.4.12条第2款）：供水压力不足。"}));
  }
  if (!(p > settings.ceilingMPa)) {
    o.need = OutletNeed::None;
    if (!o.belowMinimum) {
      o.notes.push_back(
          Concat({"栓口动压", o.pressureText, "MPa不大于上限", settings.ceilingText, "MPa：无需减压。"}));
    }
    return o;
  }
  o.need = OutletNeed::Reduce;
  o.compulsory = p > kCompulsoryMPa;
  const FormulaResult<double> head = HeadToRemoveMetres(p, settings.targetMPa);
  o.headText = head ? FormatResult(head.value(), separator) : std::string();
  o.notes.push_back(Concat({"栓口动压", o.pressureText, "MPa大于上限", settings.ceilingText, "MPa：减至",
                            settings.targetText, "MPa，需消除水头", o.headText, "米。"}));
  if (o.compulsory && fireCodes) {
    o.notes.emplace_back("栓口动压大于0.70MPa，必须设置减压装置（GB 50974-2014第7.4.12条第1款）。");
  }
  o.plate = CalculateCodeResults(CalcPage::Bore, o.PlateTexts(), separator);
  o.device = o.plate.kind == CalcOutcome::Report ? OutletDevice::Plate : OutletDevice::None;
  if (fireCodes) {
    o.fireCodes = CodeFireCodeSentences(CalcPage::Bore, o.PlateTexts(), o.plate, separator);
    o.wayOut = CodeWayOut(o.plate, o.fireCodes, separator);
    if (o.wayOut.device == Device::Restrictor) o.device = OutletDevice::Restrictor;
    if (o.wayOut.device == Device::Valve) o.device = OutletDevice::Valve;
  }
  return o;
}

}  // namespace orifice
