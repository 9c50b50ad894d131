// SPDX-License-Identifier: MIT
#include "calc/fire_codes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orifice {
namespace {

using Sentences = std::vector<std::string>;

// The sentences as a reader gets them; the first case below spells one of
// each out in full.
std::string Below20(const std::string& bore) {
  // The bore goes in as text, not as a number, because the sentence must repeat the figure in its
  // typed form: 1.95E1 stays 1.95E1. Only the spaces around it are dropped.
  return "孔径" + bore +
         "毫米小于20毫米：GB 50084-2017第9.3.1条和GB 50974-2014第10.3.1条规定孔口直径不应小于20毫米。";
}
// The limit is given by each caller instead of being calculated here. It has at least two
// decimals, and more where the exact product needs them: 19.50 for 65, but 19.5003 for 65.001.
std::string Below30(const std::string& bore, const std::string& diameter, const std::string& limit) {
  return "孔径" + bore + "毫米小于管径" + diameter + "毫米的30%(" + limit +
         "毫米)：GB 50084-2017第9.3.1条和GB 50974-2014第10.3.1条规定孔口直径不应小于设置管段直径的30%。";
}
std::string Below50(const std::string& diameter) {
  return "管径" + diameter +
         "毫米小于50毫米：GB 50084-2017第9.3.1条和GB "
         "50974-2014第10.3.1条规定减压孔板应设在直径不小于50毫米的管"
         "段上。";
}
// Ends each list of sentences that is not empty. It must be defined before kPageCases, which
// copies it during start-up.
const std::string kReminder(kFireCodesReminder);

// The reminder is written out here once, so that its wording is checked too and not only compared
// with its own constant.
TEST(FireCodes, SentencesWordForWord) {
  EXPECT_EQ(
      FireCodeSentences(CalcPage::Bore, "DN65", "20", "1.0", '.'),
      (Sentences{
          "孔径18.20毫米小于20毫米：GB 50084-2017第9.3.1条和GB 50974-2014第10.3.1条规定孔口直径不应小于20"
          "毫米。",
          "孔径18.20毫米小于管径65毫米的30%(19.50毫米)：GB 50084-2017第9.3.1条和GB "
          "50974-2014第10.3.1条规定孔口直径不应小于设置管段直径的30%。",
          "以下规定无法由计算数据校核，请另行确认(GB 50084-2017第9.3.1条和GB "
          "50974-2014第10.3.1条)：减压孔板应设在水平直管段上，前后直管段的长度均不宜小于该管段直径的5倍，"
          "并应采用不锈钢板材制作。",
      }));
  // A bore of 25 mm clears both 20 mm and 30 % of 40 mm, which is 12 mm, so only the pipe's own
  // diameter is reported.
  EXPECT_EQ(FireCodeSentences(CalcPage::HeadLoss, "DN40", "25", "1.0", '.'),
            (Sentences{
                "管径40毫米小于50毫米：GB 50084-2017第9.3.1条和GB "
                "50974-2014第10.3.1条规定减压孔板应设在直径不小于50毫米的管段上。",
                kReminder,
            }));
  // "；" joins the sentences in one text: none may hold it.
  for (const std::string& sentence : FireCodeSentences(CalcPage::Bore, "DN15", "20", "1.0", '.')) {
    // DN15 with this head breaks all three limits (bore 4.20, 30 % limit 4.50, pipe 15), so each
    // kind of sentence passes through this loop.
    EXPECT_EQ(sentence.find("；"), std::string::npos) << sentence;
  }
}

// Every nominal size, with two-decimal bores a hundredth below, at and above
// 20 mm and 30 % of the diameter. The expectation is integer arithmetic in
// hundredths of a millimetre: 30 % of D mm is 30 x D hundredths.
TEST(FireCodes, EverySizeAroundBothLimits) {
  // Which bore limit is the stricter one changes within this list: 30 % of 65 mm is 19.50, still
  // under 20, while 30 % of 80 mm is 24.00.
  const int kSizes[] = {15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150};
  // The padding keeps two decimals when the remainder has one digit: 2001 gives 20.01 and 2000
  // gives 20.00. Meant for values that are not negative.
  const auto twoDecimals = [](int hundredths) {
    const std::string cents = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (cents.size() == 1 ? "0" : "") + cents;
  };
  for (const int diameter : kSizes) {
    const std::string size = "DN" + std::to_string(diameter), d = std::to_string(diameter);
    const int limit = 30 * diameter;
    for (const int bore : {1999, 2000, 2001, limit - 1, limit, limit + 1}) {
      const std::string b = twoDecimals(bore);
      SCOPED_TRACE(testing::Message() << size << ' ' << b);
      Sentences expected;
      // The comparisons are strict, so a bore exactly on a limit passes. The order of these pushes
      // is the order of the sentences, which the comparison below also checks.
      if (bore < 2000) expected.push_back(Below20(b));
      if (bore < limit) expected.push_back(Below30(b, d, twoDecimals(limit)));
      if (diameter < 50) expected.push_back(Below50(d));
      expected.push_back(kReminder);
      EXPECT_EQ(CheckFireCodes(size, b, '.'), expected);
    }
  }
}

struct PageCase {
  const char* what;
  CalcPage page;
  std::string size, first, velocity;
  Sentences expected;
  char separator = '.';
};

const PageCase kPageCases[] = {
    // The bore page: the bore is the report's two-decimal text.
    {"start values break both bore limits",
     CalcPage::Bore,
     "DN65",
     "20",
     "1.0",
     {Below20("18.20"), Below30("18.20", "65", "19.50"), kReminder}},
    {"DN100 breaks none", CalcPage::Bore, "DN100", "5", "1.0", {kReminder}},
    {"small pipe, small bore",
     CalcPage::Bore,
     "DN15",
     "20",
     "1.0",
     {Below20("4.20"), Below30("4.20", "15", "4.50"), Below50("15"), kReminder}},
    {"DN150, large bore", CalcPage::Bore, "DN150", "1", "3", {kReminder}},
    {"decimal comma in the figures",
     CalcPage::Bore,
     "DN65",
     "20",
     "1,0",
     {Below20("18,20"), Below30("18,20", "65", "19,50"), kReminder},
     ','},
    {"DN32: the diameter as the size gives it",
     CalcPage::Bore,
     "DN32",
     "20",
     "1.0",
     {Below20("8.96"), Below30("8.96", "32", "9.60"), Below50("32"), kReminder}},
    {"a size that is no nominal size: no report, no check", CalcPage::Bore, "管径32", "20", "1.0", {}},
    {"a size beyond the list: no report, no check", CalcPage::HeadLoss, "DN200", "10", "1.0", {}},
    // The head-loss page: the bore is the typed text, judged exactly.
    {"typed 19.50 in DN65 is 30 %",
     CalcPage::HeadLoss,
     "DN65",
     "19.50",
     "1.0",
     {Below20("19.50"), kReminder}},
    {"typed 19.49 in DN65 is below",
     CalcPage::HeadLoss,
     "DN65",
     "19.49",
     "1.0",
     {Below20("19.49"), Below30("19.49", "65", "19.50"), kReminder}},
    {"spaces around the typed bore",
     CalcPage::HeadLoss,
     "DN65",
     " 19.5 ",
     "1.0",
     {Below20("19.5"), kReminder}},
    {"exponent form", CalcPage::HeadLoss, "DN65", "1.95E1", "1.0", {Below20("1.95E1"), kReminder}},
    {"more digits than the format holds: below, though it reads as 19.5",
     CalcPage::HeadLoss,
     "DN65",
     "19.49999999999999999999999",
     "1.0",
     {Below20("19.49999999999999999999999"), Below30("19.49999999999999999999999", "65", "19.50"),
      kReminder}},
    {"9.6 in DN32 is exactly 30 %, though 9.6 has no binary form",
     CalcPage::HeadLoss,
     "DN32",
     "9.6",
     "1.0",
     {Below20("9.6"), Below50("32"), kReminder}},
    {"9.5999999999999999999999 in DN32 is below",
     CalcPage::HeadLoss,
     "DN32",
     "9.5999999999999999999999",
     "1.0",
     {Below20("9.5999999999999999999999"), Below30("9.5999999999999999999999", "32", "9.60"), Below50("32"),
      kReminder}},
    {"exactly 20 mm", CalcPage::HeadLoss, "DN50", "20", "1.0", {kReminder}},
    {"20 mm less a trace",
     CalcPage::HeadLoss,
     "DN50",
     "19.99999999999999999999999",
     "1.0",
     {Below20("19.99999999999999999999999"), kReminder}},
    {"20 mm as 2e1", CalcPage::HeadLoss, "DN50", "+2e1", "1.0", {kReminder}},
    {"DN150 at 45", CalcPage::HeadLoss, "DN150", "45", "1.0", {kReminder}},
    {"DN150 below 45",
     CalcPage::HeadLoss,
     "DN150",
     "44.99",
     "1.0",
     {Below30("44.99", "150", "45.00"), kReminder}},
    {"negative typed bore",
     CalcPage::HeadLoss,
     "DN65",
     "-25",
     "1.0",
     {Below20("-25"), Below30("-25", "65", "19.50"), kReminder}},
    {"typed zero bore gives no result", CalcPage::HeadLoss, "DN65", "0", "1.0", {}},
    // No bore, nothing checked.
    {"head input error", CalcPage::Bore, "DN65", "", "1.0", {}},
    {"velocity input error", CalcPage::Bore, "DN40", "20", "x", {}},
    {"bore input error", CalcPage::HeadLoss, "DN40", "1..0", "1.0", {}},
    {"bore with the wrong separator", CalcPage::HeadLoss, "DN40", "10.5", "1.0", {}, ','},
    {"loss velocity input error", CalcPage::HeadLoss, "DN40", "10", "", {}},
    {"bore page, no result", CalcPage::Bore, "DN65", "-5", "1.0", {}},
    {"velocity 0, no result", CalcPage::Bore, "DN40", "20", "0", {}},
    {"unreadable size, no result", CalcPage::HeadLoss, "DN", "10", "1.0", {}},
};

TEST(FireCodes, PagesTable) {
  for (const PageCase& c : kPageCases) {
    SCOPED_TRACE(c.what);
    const CalcResults found = CalculatePageResults(c.page, {c.size, c.first, c.velocity}, c.separator);
    // Both forms must agree: this one takes results already found, the next one takes the velocity
    // text and needs no results from the caller.
    EXPECT_EQ(FireCodeSentences(c.page, c.size, c.first, found, c.separator), c.expected);
    EXPECT_EQ(FireCodeSentences(c.page, c.size, c.first, c.velocity, c.separator), c.expected);
    // The report is the page's, whatever the check says.
    const CalcOutcome plain = c.page == CalcPage::Bore
                                  ? CalculateBorePage(c.size, c.first, c.velocity, c.separator)
                                  : CalculateHeadLossPage(c.size, c.first, c.velocity, c.separator);
    EXPECT_EQ(OutcomeOf(c.page, {c.size, c.first, c.velocity}, found), plain);
    // Holds in both directions: a report brings at least the reminder, and without a report there
    // is no sentence.
    EXPECT_EQ(c.expected.empty(), plain.kind != CalcOutcome::Report);
  }
}

// The check alone: a bore text that ReadNumber does not read, or a size that
// is not one of the list's, gives no check at all.
TEST(FireCodes, UnreadableTextsAreNotChecked) {
  struct TextCase {
    std::string size, bore;
    bool checked;
  };
  const TextCase cases[] = {
      {"DN65", "18.20", true},    {"DN65", "INF", false},    {"DN65", "NAN", false},   {"DN65", "", false},
      {"DN65", "1e4933", false},  {"DN65", "1e-4999", true}, {"DN", "18.20", false},   {"D", "18.20", false},
      {"DN6 5", "18.20", false},  {"DN65", "0x10", false},   {"DN1e499", "20", false}, {"DN.", "20", false},
      {"DN65.0", "20", false},    {"dn65", "20", false},     {"DN-65", "20", false},   {"DN0", "20", false},
      {"管径65", "18.20", false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.size + " " + c.bore);
    const Sentences sentences = CheckFireCodes(c.size, c.bore, '.');
    EXPECT_EQ(!sentences.empty(), c.checked);
    if (c.checked) {
      EXPECT_EQ(sentences.back(), kReminder);
    }
  }
  // Extreme bores are written exactly as typed.
  EXPECT_EQ(CheckFireCodes("DN65", "1e-4999", '.'),
            (Sentences{Below20("1e-4999"), Below30("1e-4999", "65", "19.50"), kReminder}));
  EXPECT_EQ(CheckFireCodes("DN15", " 0.0299 ", '.'),
            (Sentences{Below20("0.0299"), Below30("0.0299", "15", "4.50"), Below50("15"), kReminder}));
  EXPECT_EQ(CheckFireCodes("DN125", "37.49999999999999999999", '.'),
            (Sentences{Below30("37.49999999999999999999", "125", "37.50"), kReminder}));
  EXPECT_EQ(CheckFireCodes("DN125", "3.75e1", '.'), (Sentences{kReminder}));
}

}  // namespace
}  // namespace orifice
