// SPDX-License-Identifier: MIT
#include "calc/fire_codes.hpp"

#include <initializer_list>
#include <optional>

#include "calc/form_rules.hpp"

namespace orifice {
namespace {

// An exact decimal: digits x 10^power, negative when `negative`; the digits
// have no leading or trailing zeros, and zero has none at all (and no sign).
struct Decimal {
  bool negative = false;
  std::string digits;
  long power = 0;
};

Decimal Normalized(Decimal d) {
  const std::size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  const std::size_t last = d.digits.find_last_not_of('0');
  d.power += static_cast<long>(d.digits.size() - last - 1);
  d.digits = d.digits.substr(first, last - first + 1);
  return d;
}

// The exact value of a text that ReadNumber reads, or nothing (also for a
// value beyond ReadNumber's range: such a text has no value for the pages).
std::optional<Decimal> ExactValue(std::string_view text, char separator) {
  const std::optional<NumberText> parts = ParseNumberText(text, separator);
  if (!parts || !ReadNumber(text, separator)) return std::nullopt;
  Decimal d;
  d.negative = parts->negative;
  d.digits.reserve(parts->integerDigits.size() + parts->fractionDigits.size());
  d.digits.append(parts->integerDigits).append(parts->fractionDigits);
  d.power = static_cast<long>(parts->exponent) - static_cast<long>(parts->fractionDigits.size());
  return Normalized(std::move(d));
}

Decimal TimesThree(Decimal d) {
  int carry = 0;
  for (auto digit = d.digits.rbegin(); digit != d.digits.rend(); ++digit) {
    const int product = 3 * (*digit - '0') + carry;
    *digit = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  if (carry != 0) d.digits.insert(d.digits.begin(), static_cast<char>('0' + carry));
  return Normalized(std::move(d));
}

Decimal TimesTen(Decimal d) {
  if (!d.digits.empty()) ++d.power;
  return d;
}

// -1, 0 or 1 as a is less than, equal to or greater than b, exactly.
int Compare(const Decimal& a, const Decimal& b) {
  const auto sign = [](const Decimal& d) { return d.digits.empty() ? 0 : d.negative ? -1 : 1; };
  if (sign(a) != sign(b)) return sign(a) < sign(b) ? -1 : 1;
  if (sign(a) == 0) return 0;
  // Same sign: compare the magnitudes, then flip for negatives.
  int magnitude = 0;
  const long aTop = static_cast<long>(a.digits.size()) + a.power;  // the place above the leading digit
  const long bTop = static_cast<long>(b.digits.size()) + b.power;
  if (aTop != bTop) {
    magnitude = aTop < bTop ? -1 : 1;
  } else {
    // Same leading place: the digit strings compare as fractions.
    const int order = a.digits.compare(b.digits);
    magnitude = order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  return sign(a) < 0 ? -magnitude : magnitude;
}

Decimal Whole(int n) {
  return Normalized({false, std::to_string(n), 0});
}

// The decimal in plain form with at least two decimals, as "19.50".
std::string Plain(const Decimal& d, char separator) {
  std::string digits = d.digits.empty() ? "0" : d.digits;
  long power = d.digits.empty() ? 0 : d.power;
  if (power > 0) digits.append(static_cast<std::size_t>(power), '0');
  const std::size_t decimals = power < 0 ? static_cast<std::size_t>(-power) : 0;
  std::string text = d.negative ? "-" : "";
  if (digits.size() <= decimals) {
    text += '0';
    text += separator;
    text.append(decimals - digits.size(), '0');
    text += digits;
  } else {
    text.append(digits, 0, digits.size() - decimals);
    text += separator;
    text.append(digits, digits.size() - decimals, std::string::npos);
  }
  text.append(decimals < 2 ? 2 - decimals : 0, '0');
  return text;
}

std::string_view WithoutSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Concat(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace

namespace {

// Why the codes' basis takes the 30 % of the inner diameter.
constexpr std::string_view kInnerDiameterWhy = "(按管道内径计：第10.3.3条以管道内径di表示孔板所在的管段)";

// The limits judged on a bore in a pipe of nominal size `sizeText` (a
// nominal size), the 30 % taken of `ratioText`'s value, named `ratioName`.
std::vector<std::string> JudgeLimits(std::string_view sizeText, std::string_view ratioName,
                                     std::string_view ratioText, std::string_view why,
                                     std::string_view boreText, char separator) {
  if (!IsNominalSize(sizeText)) return {};
  const std::string_view diameterText = PipeDiameterText(sizeText);
  const std::optional<Decimal> bore = ExactValue(boreText, separator);
  const std::optional<Decimal> diameter = ExactValue(diameterText, separator);  // digits alone
  const std::optional<Decimal> ratioDiameter = ExactValue(ratioText, separator);
  if (!bore || !diameter || !ratioDiameter) return {};

  const std::string_view b = WithoutSpaces(boreText);
  const std::string_view d = WithoutSpaces(diameterText);
  const Decimal threeTenths = TimesThree(*ratioDiameter);  // 30 % of the diameter, times ten
  std::vector<std::string> sentences;
  if (Compare(*bore, Whole(20)) < 0) {
    sentences.push_back(
        Concat({"孔径", b, "毫米小于20毫米：", kFireCodesClauses, "规定孔口直径不应小于20毫米。"}));
  }
  if (Compare(TimesTen(*bore), threeTenths) < 0) {
    Decimal limit = threeTenths;
    --limit.power;  // divided by ten: 30 % of the diameter
    if (limit.digits.empty()) limit.power = 0;
    sentences.push_back(Concat({"孔径", b, "毫米小于", ratioName, WithoutSpaces(ratioText), "毫米的30%(",
                                Plain(limit, separator), "毫米)：", kFireCodesClauses,
                                "规定孔口直径不应小于设置管段直径的30%", why, "。"}));
  }
  if (Compare(*diameter, Whole(50)) < 0) {
    sentences.push_back(Concat(
        {"管径", d, "毫米小于50毫米：", kFireCodesClauses, "规定减压孔板应设在直径不小于50毫米的管段上。"}));
  }
  sentences.emplace_back(kFireCodesReminder);
  return sentences;
}

}  // namespace

std::vector<std::string> CheckFireCodes(std::string_view sizeText, std::string_view boreText,
                                        char separator) {
  return JudgeLimits(sizeText, "管径", IsNominalSize(sizeText) ? PipeDiameterText(sizeText) : "", "",
                     boreText, separator);
}

std::vector<std::string> CheckFireCodesOnInner(std::string_view sizeText, std::string_view innerText,
                                               std::string_view boreText, char separator) {
  return JudgeLimits(sizeText, "管道内径", innerText, kInnerDiameterWhy, boreText, separator);
}

std::vector<std::string> FireCodeSentences(CalcPage page, std::string_view sizeText,
                                           std::string_view firstText, const CalcResults& found,
                                           char separator) {
  if (found.kind != CalcOutcome::Report) return {};
  return CheckFireCodes(sizeText, page == CalcPage::Bore ? std::string_view(found.results.boreMm) : firstText,
                        separator);
}

std::vector<std::string> FireCodeSentences(CalcPage page, std::string_view sizeText,
                                           std::string_view firstText, std::string_view velocityText,
                                           char separator) {
  const CalcResults found = CalculatePageResults(page, {sizeText, firstText, velocityText}, separator);
  return FireCodeSentences(page, sizeText, firstText, found, separator);
}

}  // namespace orifice
