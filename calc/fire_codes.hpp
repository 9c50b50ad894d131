// SPDX-License-Identifier: MIT
#pragma once

// The limits that the fire codes set on a pressure-reducing orifice plate,
// checked against a page's figures. GB 50084-2017 (automatic sprinkler
// systems) clause 9.3.1 and GB 50974-2014 (fire water supply and hydrant
// systems) clause 10.3.1 both ask for a plate on a horizontal straight pipe of
// at least 50 mm with at least 5 diameters of straight pipe before and after
// it, a bore of at least 30 % of the pipe's diameter and at least 20 mm, and
// stainless steel. Only the three figures can be judged here; the rest is
// one reminder. The reports do not change: the sentences are for callers
// that show them apart.

#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/number_text.hpp"

namespace orifice {

// The sentences, in UTF-8. Each limit's sentence states the figures (texts in
// braces) and then the rule with both clauses:
//   "孔径{bore}毫米小于20毫米：…不应小于20毫米。"
//   "孔径{bore}毫米小于管径{diameter}毫米的30%({30 % of it}毫米)：…"
//   "管径{diameter}毫米小于50毫米：…"
// and kFireCodesReminder, the same every time. No sentence holds "；", which
// joins them in one text.
inline constexpr std::string_view kFireCodesClauses = "GB 50084-2017第9.3.1条和GB 50974-2014第10.3.1条";
inline constexpr std::string_view kFireCodesReminder =
    "以下规定无法由计算数据校核，请另行确认(GB 50084-2017第9.3.1条和GB 50974-2014第10.3.1条)："
    "减压孔板应设在水平直管段上，前后直管段的长度均不宜小于该管段直径的5倍，并应采用不锈钢板材制作。";

// Checks a bore in a pipe against the limits that can be judged from figures,
// exactly: `boreText` is the bore as the report prints it (bore page) or as it
// was typed (head-loss page), `sizeText` a nominal size (IsNominalSize; its
// diameter is PipeDiameterText, "65" of "DN65"). The bore is judged by its
// exact decimal value as ReadNumber's grammar reads it, with no rounding:
// DN65 with 19.50 is 30 % of 65 mm, 19.49 is below it. Returns the sentences
// of the limits broken (bore under 20 mm, bore under 30 % of the diameter,
// pipe under 50 mm, in this order) followed by kFireCodesReminder; nothing at
// all when the size is not a nominal size or the bore is not a number that
// ReadNumber reads, as for the pages, which calculate neither. The bore is
// written as its text gives it, without its leading and trailing spaces; 30 %
// of the diameter exactly, with at least two decimals and `separator`.
// Allocates; can throw only std::bad_alloc.
std::vector<std::string> CheckFireCodes(std::string_view sizeText, std::string_view boreText,
                                        char separator = DecimalSeparator());

// The same limits for the fire codes' own basis: the 30 % is taken of the
// pipe's inner diameter `innerText` (mm, as typed), the 50 mm of the nominal
// size. The 30 % sentence names the inner diameter:
//   "孔径{bore}毫米小于管道内径{inner}毫米的30%({30 % of it}毫米)：…30%(按管道内径计：…)。"
// which says why.
// Nothing when a text does not read. Can throw only std::bad_alloc.
std::vector<std::string> CheckFireCodesOnInner(std::string_view sizeText, std::string_view innerText,
                                               std::string_view boreText,
                                               char separator = DecimalSeparator());

// The check for a page's outcome, from the page's texts (`firstText` is the
// head on the bore page and the bore on the head-loss page) and what its
// Calculate command gave for them: CheckFireCodes on the bore the report
// holds; nothing when the outcome is not a Report (an input error, no result).
std::vector<std::string> FireCodeSentences(CalcPage page, std::string_view sizeText,
                                           std::string_view firstText, const CalcResults& found,
                                           char separator = DecimalSeparator());

// The same from the page's three texts alone: runs the page's Calculate
// command first.
std::vector<std::string> FireCodeSentences(CalcPage page, std::string_view sizeText,
                                           std::string_view firstText, std::string_view velocityText,
                                           char separator = DecimalSeparator());

}  // namespace orifice
