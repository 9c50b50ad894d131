// SPDX-License-Identifier: MIT
#include "calc/calculate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "calc/form_rules.hpp"

namespace orifice {
namespace {

// Runs both page calculations on texts as typed and checks how they end: with a report, with an
// input error and the field to focus, or with no change. The rows of kCases drive three tests in a
// chain: the plain commands are held against the table, the detailed form against the plain
// commands, and the results-only form against the detailed one. Each call is given its separator,
// so the machine's locale has no influence.
const std::string kBoreStartupReport =
    "已知：\r\n"
    "(1)选用管径：DN65；\r\n"
    "(2)要减的水压：20(米)；\r\n"
    "(3)流速：1.0(米/秒)；\r\n"
    "\r\n"
    "计算结果：\r\n"
    "调压孔板的孔径：d=18.20(毫米)；\r\n"
    "\r\n"
    "计算依据：《建筑给水排水设计手册》；";

// Unlike in the bore report, the velocity line ends without a semicolon, and the result stands in
// two units: 2367.59 kPa / 9.8 = 241.59 metres of water.
const std::string kHeadLossStartupReport =
    "已知：\r\n"
    "(1)选用管径：DN65；\r\n"
    "(2)调压孔板的孔径：10(毫米)；\r\n"
    "(3)流速：1.0(米/秒)\r\n"
    "\r\n"
    "计算结果：\r\n"
    "水头损失：H=2367.59(千帕)=241.59(米水柱)。\r\n"
    "\r\n"
    "计算依据：《建筑给水排水设计手册》；\r\n"
    "1米水柱约等于9.8千帕。";

TEST(Calculate, StartupReportsByteForByte) {
  EXPECT_EQ(CalculateBorePage("DN65", "20", "1.0", '.'), CalcOutcome::MakeReport(kBoreStartupReport));
  EXPECT_EQ(CalculateHeadLossPage("DN65", "10", "1.0", '.'), CalcOutcome::MakeReport(kHeadLossStartupReport));
}

// The bytes are spelled as escapes because a wrong character typed alike in the layout and in the
// expected reports above would pass the comparison there.
TEST(Calculate, ReportCharactersAreTheFullWidthForms) {
  const std::string report = CalculateBorePage("DN65", "20", "1.0", '.').reportText;
  EXPECT_NE(report.find("\xEF\xBC\x9A"), std::string::npos);  // U+FF1A full-width colon
  EXPECT_NE(report.find("\xEF\xBC\x9B"), std::string::npos);  // U+FF1B full-width semicolon
  EXPECT_NE(report.find("\xE3\x80\x8A"), std::string::npos);  // U+300A 《
  // The bytes of a multi-byte UTF-8 character are all 0x80 or higher, so this search can only hit
  // a real ASCII colon, not a part of a Chinese character.
  EXPECT_EQ(report.find(':'), std::string::npos);
  EXPECT_NE(report.back(), '\n');
  EXPECT_EQ(kHeadErrorMessage.find(','), std::string::npos);
  EXPECT_NE(kHeadErrorMessage.find("\xEF\xBC\x8C"), std::string::npos);  // U+FF0C full-width comma
}

enum Page { Bore, Loss };

// Rows are positional and may leave out the last two members. A row that needs the comma separator
// must therefore also give a field, even a report row, whose field is not compared.
struct CommandCase {
  const char* what;
  Page page;
  std::string size, first, velocity;
  CalcOutcome::Kind kind;
  // Report: a line the report must hold. InputError: the message.
  std::string expected;
  InputField field = InputField::HeadField;
  char separator = '.';
};

CalcOutcome RunCommand(const CommandCase& c) {
  return c.page == Bore ? CalculateBorePage(c.size, c.first, c.velocity, c.separator)
                        : CalculateHeadLossPage(c.size, c.first, c.velocity, c.separator);
}

const std::string kHead(kHeadErrorMessage), kBore(kBoreErrorMessage), kVelocity(kVelocityErrorMessage),
    kSize(kSizeErrorMessage);

const CommandCase kCases[] = {
    // Input errors, the first failing field only, the size entry last.
    {"empty head", Bore, "DN65", "", "1.0", CalcOutcome::InputError, kHead, InputField::HeadField},
    {"empty head and velocity", Bore, "DN65", "", "", CalcOutcome::InputError, kHead, InputField::HeadField},
    {"bad head, bad size", Bore, "", "1..2", "1.0", CalcOutcome::InputError, kHead, InputField::HeadField},
    {"empty velocity", Bore, "DN65", "20", "", CalcOutcome::InputError, kVelocity, InputField::VelocityField},
    {"bad velocity, bad size", Bore, "", "20", "x", CalcOutcome::InputError, kVelocity,
     InputField::VelocityField},
    {"empty bore", Loss, "DN65", "", "", CalcOutcome::InputError, kBore, InputField::BoreField},
    {"empty loss velocity", Loss, "DN65", "10", "", CalcOutcome::InputError, kVelocity,
     InputField::VelocityField},
    {"bad bore, bad size", Loss, "DN-65", "", "1.0", CalcOutcome::InputError, kBore, InputField::BoreField},
    {"bad loss velocity, bad size", Loss, "DN0", "10", "-", CalcOutcome::InputError, kVelocity,
     InputField::VelocityField},
    {"empty size entry", Bore, "", "20", "1.0", CalcOutcome::InputError, kSize, InputField::SizeField},
    {"size entry without number", Loss, "DN", "10", "1.0", CalcOutcome::InputError, kSize,
     InputField::SizeField},
    {"size beyond the double range", Loss, "DN1e400", "10", "1.0", CalcOutcome::InputError, kSize,
     InputField::SizeField},
    {"a size that gives no result on the number fields' way", Bore, "DN0", "20", "0", CalcOutcome::InputError,
     kSize, InputField::SizeField},
    // The tenfold of the head must fit a double; the same text is a fine velocity.
    {"head beyond a tenth of the double range", Bore, "DN65", "1.8e307", "1", CalcOutcome::InputError, kHead},
    {"the same text as velocity", Bore, "DN65", "0", "1.8e307", CalcOutcome::Report,
     "调压孔板的孔径：d=65.00(毫米)；"},
    {"head beyond the double-extended range", Bore, "DN65", "1e4933", "1", CalcOutcome::InputError, kHead},
    {"velocity beyond the double range", Bore, "DN65", "20", "1e309", CalcOutcome::InputError, kVelocity,
     InputField::VelocityField},
    {"bore beyond the double range", Loss, "DN65", "1.8e308", "1", CalcOutcome::InputError, kBore,
     InputField::BoreField},
    {"comma under the point separator", Loss, "DN65", "10", "1,0", CalcOutcome::InputError, kVelocity,
     InputField::VelocityField},
    // Silent endings.
    {"velocity 0", Bore, "DN65", "20", "0", CalcOutcome::NoChange, ""},
    {"head and velocity 0", Bore, "DN65", "0", "0", CalcOutcome::NoChange, ""},
    {"negative head", Bore, "DN65", "-5", "1", CalcOutcome::NoChange, ""},
    {"velocity too small for 20 m", Bore, "DN65", "20", "1e-160", CalcOutcome::NoChange, ""},
    {"bore 0", Loss, "DN65", "0", "1.0", CalcOutcome::NoChange, ""},
    {"bore too small", Loss, "DN65", "1e-80", "1.0", CalcOutcome::NoChange, ""},
    {"velocity too large", Loss, "DN65", "10", "1e160", CalcOutcome::NoChange, ""},
    // Reports.
    {"head 0 gives the pipe", Bore, "DN65", "0", "1.0", CalcOutcome::Report,
     "调压孔板的孔径：d=65.00(毫米)；"},
    // The root cancels (c above about 6.3e19): the bore is -0, written as zero.
    {"velocity so small beside the head that the bore is -0", Bore, "DN65", "20", "1e-19",
     CalcOutcome::Report, "调压孔板的孔径：d=0.00(毫米)；"},
    {"velocity 0 on the loss page", Loss, "DN65", "10", "0", CalcOutcome::Report,
     "水头损失：H=0.00(千帕)=0.00(米水柱)。"},
    {"inputs echoed as typed", Bore, "DN65", " 20 ", "1", CalcOutcome::Report,
     "(2)要减的水压： 20 (米)；\r\n(3)流速：1(米/秒)；"},
    {"same result for 1 and 1.0", Bore, "DN65", "20", "1", CalcOutcome::Report, "d=18.20(毫米)"},
    {"bore typed as 18.20", Loss, "DN65", "18.20", "1.0", CalcOutcome::Report,
     "H=199.92(千帕)=20.40(米水柱)"},
    {"huge velocity reaches the scientific form", Loss, "DN65", "10", "1e9", CalcOutcome::Report,
     "H=2.36759158983538E21(千帕)"},
    {"comma separator", Bore, "DN65", "20", "1,0", CalcOutcome::Report,
     "(3)流速：1,0(米/秒)；\r\n\r\n计算结果：\r\n调压孔板的孔径：d=18,20(毫米)；", InputField::HeadField,
     ','},
    {"comma separator, loss page", Loss, "DN65", "10", "1,0", CalcOutcome::Report,
     "H=2367,59(千帕)=241,59(米水柱)", InputField::HeadField, ','},
    {"point under the comma separator", Bore, "DN65", "20", "1.0", CalcOutcome::InputError, kVelocity,
     InputField::VelocityField, ','},
};

// An input error must match its message exactly, while a report only has to contain the expected
// part. A no-change outcome is compared with a fresh one, so nothing from the calculation may be
// left in it.
TEST(Calculate, OutcomesAndTheirOrder) {
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const CalcOutcome outcome = RunCommand(c);
    EXPECT_EQ(outcome.kind, c.kind) << OutcomeKindName(outcome.kind) << " " << outcome.message;
    if (outcome.kind != c.kind) continue;  // the other rows still run
    switch (c.kind) {
      case CalcOutcome::Report:
        EXPECT_NE(outcome.reportText.find(c.expected), std::string::npos) << outcome.reportText;
        EXPECT_TRUE(outcome.message.empty());
        break;
      case CalcOutcome::InputError:
        EXPECT_EQ(outcome.message, c.expected);
        EXPECT_EQ(outcome.focusField, c.field);
        EXPECT_TRUE(outcome.reportText.empty());
        break;
      case CalcOutcome::NoChange:
        EXPECT_EQ(outcome, CalcOutcome::MakeNoChange());
        break;
    }
  }
}

// The detailed form is the same command: the same outcome, and result texts
// that stand in the report exactly where its result goes.
TEST(Calculate, DetailedOutcomeCarriesTheReportsResultTexts) {
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const DetailedOutcome detailed =
        c.page == Bore ? CalculateBorePageDetailed(c.size, c.first, c.velocity, c.separator)
                       : CalculateHeadLossPageDetailed(c.size, c.first, c.velocity, c.separator);
    EXPECT_EQ(detailed.outcome, RunCommand(c));
    const ReportResults& r = detailed.results;
    if (detailed.outcome.kind != CalcOutcome::Report) {
      EXPECT_EQ(r, ReportResults{});
    } else if (c.page == Bore) {
      EXPECT_FALSE(r.boreMm.empty());
      EXPECT_TRUE(r.lossKPa.empty() && r.lossMetres.empty());
      // The label before and the unit after pin the number to its place; a bare search could also
      // hit the same digits in an echoed input.
      EXPECT_NE(detailed.outcome.reportText.find("调压孔板的孔径：d=" + r.boreMm + "(毫米)；\r\n"),
                std::string::npos);
    } else {
      EXPECT_TRUE(r.boreMm.empty());
      EXPECT_NE(detailed.outcome.reportText.find("水头损失：H=" + r.lossKPa + "(千帕)=" + r.lossMetres +
                                                 "(米水柱)。\r\n"),
                std::string::npos);
    }
  }
  // The rows above only show that results and report agree with each other. These two checks fix
  // the actual texts, including a decimal comma in the result.
  const DetailedOutcome startup = CalculateHeadLossPageDetailed("DN65", "10", "1.0", '.');
  EXPECT_EQ(startup.results, (ReportResults{"", "2367.59", "241.59"}));
  EXPECT_EQ(CalculateBorePageDetailed("DN65", "20", "1,0", ',').results.boreMm, "18,20");
}

// The results-only form finds what the command finds; the outcome made from
// it is the command's, and a report always has its text.
TEST(Calculate, ResultsFormMakesTheCommandsOutcome) {
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const CalcPage page = c.page == Bore ? CalcPage::Bore : CalcPage::HeadLoss;
    const PageTexts texts{c.size, c.first, c.velocity};
    const DetailedOutcome detailed =
        c.page == Bore ? CalculateBorePageDetailed(c.size, c.first, c.velocity, c.separator)
                       : CalculateHeadLossPageDetailed(c.size, c.first, c.velocity, c.separator);
    const CalcResults found = CalculatePageResults(page, texts, c.separator);
    // The function that takes the page as an argument must give the same results as the page's own
    // function.
    EXPECT_EQ(found, c.page == Bore ? CalculateBorePageResults(c.size, c.first, c.velocity, c.separator)
                                    : CalculateHeadLossPageResults(c.size, c.first, c.velocity, c.separator));
    EXPECT_EQ(found.kind, detailed.outcome.kind);
    EXPECT_EQ(found.message, detailed.outcome.message);
    EXPECT_EQ(found.results, detailed.results);
    if (found.kind == CalcOutcome::InputError) {
      EXPECT_EQ(found.focusField, detailed.outcome.focusField);
    }
    // The typed texts are passed again because the report echoes them, spaces included, and the
    // results alone do not supply them.
    const CalcOutcome outcome = OutcomeOf(page, texts, found);
    EXPECT_EQ(outcome, detailed.outcome);
    // Checked in both directions: a report has text, and an outcome of another kind has none.
    EXPECT_EQ(outcome.kind == CalcOutcome::Report, !outcome.reportText.empty());
  }
}

// A size is a pipe only as one of the list's texts, byte for byte, on both
// pages and with either separator: any other text is the size field's input
// error (once the number fields read), never a result and never no change.
TEST(Calculate, OnlyTheNominalSizesArePipes) {
  struct SizeCase {
    std::string size;
    bool pipe;
  };
  std::vector<SizeCase> cases = {
      {"DN-65", false}, {"DN0", false},    {"DN+65", false},   {"DN65.0", false},  {"DN65,0", false},
      {"DN200", false}, {"DN 65", false},  {"", false},        {"65", false},      {"DN065", false},
      {"dn65", false},  {" DN65", false},  {"DN65 ", false},   {"DN6.5e1", false}, {"DN", false},
      {"D", false},     {"管径65", false}, {"DN1e400", false}, {"DN65\n", false},
  };
  for (const std::string_view size : kNominalSizes) cases.push_back({std::string(size), true});
  const CalcOutcome sizeError = CalcOutcome::MakeInputError(kSize, InputField::SizeField);
  for (const SizeCase& c : cases) {
    for (const char separator : {'.', ','}) {
      SCOPED_TRACE("\"" + c.size + "\" with '" + separator + "'");
      const CalcOutcome bore = CalculateBorePage(c.size, "20", "1", separator);
      const CalcOutcome loss = CalculateHeadLossPage(c.size, "10", "1", separator);
      if (!c.pipe) {
        EXPECT_EQ(bore, sizeError);
        EXPECT_EQ(loss, sizeError);
        continue;
      }
      EXPECT_EQ(bore.kind, CalcOutcome::Report);
      EXPECT_EQ(loss.kind, CalcOutcome::Report);
      for (const CalcOutcome* report : {&bore, &loss}) {
        EXPECT_NE(report->reportText.find("(1)选用管径：" + c.size + "；"), std::string::npos)
            << report->reportText;
      }
    }
  }
}

TEST(Calculate, RunningTwiceGivesTheSameReport) {
  EXPECT_EQ(CalculateBorePage("DN100", "5", "1.5", '.'), CalculateBorePage("DN100", "5", "1.5", '.'));
  // Two equal outcomes could both be wrong, so the figure is checked too: the bore is 46.0796 mm,
  // written as 46.08.
  EXPECT_NE(CalculateBorePage("DN100", "5", "1.5", '.').reportText.find("d=46.08("), std::string::npos);
}

}  // namespace
}  // namespace orifice
