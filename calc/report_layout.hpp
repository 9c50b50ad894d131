// SPDX-License-Identifier: MIT
#pragma once

// The layout of a page's report: the report's own texts, the same for every
// report of the page, and between them the texts that the report repeats (the
// inputs as typed, the result texts as FormatResult wrote them). Every writer
// of a report, plain or JSON, walks this one table.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace orifice {

// The page that was calculated.
enum class CalcPage {
  Bore,      // the bore page: the bore is the report's result
  HeadLoss,  // the head-loss page: the bore is the one typed
};

// The result texts that a report holds, as FormatResult wrote them into it:
// the bore page fills boreMm, the head-loss page lossKPa and lossMetres. All
// three are empty unless the outcome is a Report.
struct ReportResults {
  std::string boreMm;
  std::string lossKPa;
  std::string lossMetres;

  bool operator==(const ReportResults&) const = default;
};

// The three texts of a page, in the order the page reads them: the size
// entry, then the head (bore page) or the bore (head-loss page), then the
// velocity.
struct PageTexts {
  std::string_view size;
  std::string_view first;
  std::string_view velocity;
};

// A text that a report repeats.
enum class ReportEcho : unsigned char { Size, First, Velocity, BoreMm, LossKPa, LossMetres, Nothing };

// One piece of a layout: an own text, then the text repeated after it.
struct ReportPiece {
  std::string_view own;
  ReportEcho echo;
};

inline constexpr ReportPiece kBoreReportLayout[] = {
    {"已知：\r\n(1)选用管径：", ReportEcho::Size},
    {"；\r\n(2)要减的水压：", ReportEcho::First},
    {"(米)；\r\n(3)流速：", ReportEcho::Velocity},
    {"(米/秒)；\r\n\r\n计算结果：\r\n调压孔板的孔径：d=", ReportEcho::BoreMm},
    {"(毫米)；\r\n\r\n计算依据：《建筑给水排水设计手册》；", ReportEcho::Nothing},
};

inline constexpr ReportPiece kHeadLossReportLayout[] = {
    {"已知：\r\n(1)选用管径：", ReportEcho::Size},
    {"；\r\n(2)调压孔板的孔径：", ReportEcho::First},
    {"(毫米)；\r\n(3)流速：", ReportEcho::Velocity},
    {"(米/秒)\r\n\r\n计算结果：\r\n水头损失：H=", ReportEcho::LossKPa},
    {"(千帕)=", ReportEcho::LossMetres},
    {"(米水柱)。\r\n\r\n计算依据：《建筑给水排水设计手册》；\r\n1米水柱约等于9.8千帕。", ReportEcho::Nothing},
};

constexpr std::span<const ReportPiece> ReportLayout(CalcPage page) noexcept {
  if (page == CalcPage::Bore) return kBoreReportLayout;
  return kHeadLossReportLayout;
}

// The texts a report repeats, found by their ReportEcho. It refers to the
// texts it was made from, which must outlive it.
class ReportEchoes {
 public:
  ReportEchoes(const PageTexts& texts, const ReportResults& results) noexcept
      : texts_{texts.size,         texts.first, texts.velocity, results.boreMm, results.lossKPa,
               results.lossMetres, {}} {}

  std::string_view operator[](ReportEcho echo) const noexcept {
    return texts_[static_cast<std::size_t>(echo)];
  }

 private:
  std::array<std::string_view, 7> texts_;
};

// The report as one text: each own text followed by its echo. Allocates;
// can throw only std::bad_alloc.
std::string ReportText(CalcPage page, const ReportEchoes& echoes);

}  // namespace orifice
