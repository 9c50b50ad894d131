// SPDX-License-Identifier: MIT
// The Calculate command on the fire codes' basis: its reads and input
// errors, its reports, and the limits of clause 10.3.1 on the inner diameter.
#include "calc/code_basis.hpp"

#include "calc/fire_codes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orifice {
namespace {

CodePageTexts Texts(std::string_view size, std::string_view first, std::string_view velocity,
                    std::string_view inner, std::optional<std::string_view> flow = std::nullopt) {
  return {size, first, velocity, inner, flow};
}

TEST(CodeBasis, BasisNames) {
  EXPECT_EQ(BasisNamed("manual"), Basis::Manual);
  EXPECT_EQ(BasisNamed("gb50974"), Basis::Gb50974);
  for (const char* name : {"", "GB50974", "gb 50974", "gb50084", "manual "}) {
    EXPECT_EQ(BasisNamed(name), std::nullopt) << name;
  }
  EXPECT_STREQ(BasisName(Basis::Gb50974), "gb50974");
  EXPECT_STREQ(BasisName(Basis::Manual), "manual");
}

TEST(CodeBasis, InputErrorsInReadingOrder) {
  const struct {
    const char* what;
    CalcPage page;
    CodePageTexts texts;
    std::string_view message;
    InputField field;
  } cases[] = {
      {"head", CalcPage::Bore, Texts("DN65", "x", "1", "68"), kHeadErrorMessage, InputField::HeadField},
      {"bore", CalcPage::HeadLoss, Texts("DN65", "", "1", "68"), kBoreErrorMessage, InputField::BoreField},
      {"velocity before size", CalcPage::Bore, Texts("DN66", "7", "1,5", "68"), kVelocityErrorMessage,
       InputField::VelocityField},
      {"flow in place of the velocity", CalcPage::Bore, Texts("DN65", "7", "not read", "68", "5 L/s"),
       kFlowErrorMessage, InputField::FlowField},
      {"size", CalcPage::Bore, Texts("DN66", "7", "1", "68"), kSizeErrorMessage, InputField::SizeField},
      {"inner missing, never guessed", CalcPage::Bore, Texts("DN65", "7", "1", ""), kInnerMissingMessage,
       InputField::InnerField},
      {"inner unreadable", CalcPage::Bore, Texts("DN65", "7", "1", "68mm"), kInnerErrorMessage,
       InputField::InnerField},
      {"inner zero", CalcPage::HeadLoss, Texts("DN65", "20", "1", "0"), kInnerErrorMessage,
       InputField::InnerField},
      {"inner negative", CalcPage::Bore, Texts("DN65", "7", "1", "-68"), kInnerErrorMessage,
       InputField::InnerField},
      {"bore of 1 mm: dk = 0", CalcPage::HeadLoss, Texts("DN65", "1", "1", "68"), kCodeBoreRangeMessage,
       InputField::BoreField},
      {"negative bore", CalcPage::HeadLoss, Texts("DN65", "-20", "1", "68"), kCodeBoreRangeMessage,
       InputField::BoreField},
      {"dk as wide as the pipe", CalcPage::HeadLoss, Texts("DN65", "69", "1", "68"), kCodeBoreRangeMessage,
       InputField::BoreField},
      // A flow whose velocity overflows a double in a pipe of 1e-267 mm: the
      // bore outside the pipe is still told, not lost to the arithmetic.
      {"dk outside a pipe whose flow overflows", CalcPage::HeadLoss,
       Texts("DN15", "9", "2", "6690e-270", "98010"), kCodeBoreRangeMessage, InputField::BoreField},
  };
  for (const auto& c : cases) {
    const CodeResults found = CalculateCodeResults(c.page, c.texts, '.');
    EXPECT_EQ(found.kind, CalcOutcome::InputError) << c.what;
    EXPECT_EQ(found.message, c.message) << c.what;
    EXPECT_EQ(found.focusField, c.field) << c.what;
  }
  // Just inside the range: dk a hair below di.
  EXPECT_EQ(CalculateCodeResults(CalcPage::HeadLoss, Texts("DN65", "68.99", "1", "68"), '.').kind,
            CalcOutcome::Report);
  // A fault of the arithmetic is no input error: nothing changes.
  EXPECT_EQ(CalculateCodeResults(CalcPage::Bore, Texts("DN65", "7", "0", "68"), '.').kind,
            CalcOutcome::NoChange);
}

TEST(CodeBasis, BoreReportNamesTheClauseAndTheCalculationDiameter) {
  const CodePageTexts texts = Texts("DN100", "7", "1.4", "100");
  const CodeResults found = CalculateCodeResults(CalcPage::Bore, texts, '.');
  ASSERT_EQ(found.kind, CalcOutcome::Report);
  EXPECT_EQ(found.boreMm, "42.57");
  EXPECT_EQ(found.calculationBoreMm, "41.57");
  const CalcOutcome outcome = CodeOutcomeOf(CalcPage::Bore, texts, found);
  EXPECT_EQ(outcome.reportText,
            "已知：\r\n(1)选用管径：DN100，管道内径：di=100(毫米)；\r\n(2)要减的水压：7(米)；\r\n"
            "(3)孔板后管道内的平均流速：Vk=1.4(米/秒)；\r\n\r\n计算结果：\r\n"
            "减压孔板的孔径：d=42.57(毫米)，计算内径：dk=41.57(毫米)；\r\n\r\n"
            "计算依据：GB 50974-2014第10.3.3条(GB 50084-2017第9.3.3条同式)；\r\n"
            "dk=孔板孔口直径-1毫米，g=9.81米/秒²；1米水柱按0.01MPa计。");
}

TEST(CodeBasis, FlowGivesTheVelocityThroughTheInnerDiameter) {
  const CodePageTexts texts = Texts("DN65", "35", "", "68", "5");
  const CodeResults found = CalculateCodeResults(CalcPage::Bore, texts, '.');
  ASSERT_EQ(found.kind, CalcOutcome::Report);
  EXPECT_EQ(found.velocity, "1.38");  // 4 x 0.005 / (pi x 0.068^2) = 1.3768 m/s
  EXPECT_EQ(found.boreMm, "20.40");
  const std::string report = CodeOutcomeOf(CalcPage::Bore, texts, found).reportText;
  EXPECT_NE(report.find("(3)流量：q=5(升/秒)，孔板后管道内的平均流速：Vk=1.38(米/秒)；\r\n"),
            std::string::npos)
      << report;
}

// The loss in MPa, kPa and metres is one figure: the kPa text with its point
// moved, so the three never disagree in a digit.
TEST(CodeBasis, LossInMegapascalsKilopascalsAndMetres) {
  const struct {
    const char* bore;
    const char* velocity;
    char separator;
    const char *mpa, *kpa, *metres;
  } cases[] = {
      {"25", "1.5", '.', "0.16639", "166.39", "16.639"},
      {"25", "1,5", ',', "0,16639", "166,39", "16,639"},
      {"67.5", "0.01", '.', "0.00000", "0.00", "0.000"},
      {"20", "30", '.', "181.34397", "181343.97", "18134.397"},
      // dk = 1.0000001 - 1 as the double holds the bore: 1.00000000058e-7 mm;
      // worked by hand as 2924976500266775747... kPa.
      {"1.0000001", "1e8", '.', "2.92497650026678E48", "2.92497650026678E51", "2.92497650026678E50"},
  };
  for (const auto& c : cases) {
    const CodePageTexts texts = Texts("DN65", c.bore, c.velocity, "68");
    const CodeResults found = CalculateCodeResults(CalcPage::HeadLoss, texts, c.separator);
    ASSERT_EQ(found.kind, CalcOutcome::Report) << c.bore;
    EXPECT_EQ(found.lossMPa, c.mpa) << c.bore;
    EXPECT_EQ(found.lossKPa, c.kpa) << c.bore;
    EXPECT_EQ(found.lossMetres, c.metres) << c.bore;
  }
}

// The limits of clause 10.3.1 on this basis: the 30 % of the inner diameter,
// exactly, on the bore as the report prints it.
TEST(CodeBasis, FireCodeLimitsOnTheInnerDiameter) {
  const auto sentences = [](std::string_view size, std::string_view inner, std::string_view bore) {
    const CodePageTexts texts = Texts(size, bore, "1", inner);
    return CodeFireCodeSentences(CalcPage::HeadLoss, texts,
                                 CalculateCodeResults(CalcPage::HeadLoss, texts, '.'), '.');
  };
  const auto fine = sentences("DN65", "68", "20.4");  // 30 % of 68 exactly
  ASSERT_EQ(fine.size(), 1U);
  EXPECT_EQ(fine[0], kFireCodesReminder);
  const auto under = sentences("DN65", "68", "20.39");
  ASSERT_EQ(under.size(), 2U);
  EXPECT_EQ(under[0].substr(0, under[0].find("：")), "孔径20.39毫米小于管道内径68毫米的30%(20.40毫米)");
  // The nominal 65 mm would let 19.5 mm pass; the inner 68 mm does not.
  EXPECT_EQ(sentences("DN65", "68", "19.6").size(), 3U);
  // The 50 mm is the nominal size's.
  const auto small = sentences("DN40", "41", "20");
  ASSERT_EQ(small.size(), 2U);
  EXPECT_EQ(small[0].substr(0, small[0].find("：")), "管径40毫米小于50毫米");
  EXPECT_TRUE(sentences("DN65", "", "20").empty());  // an input error: no verdict
}

// The ways out when the plate may not be used: the restrictor when its
// velocity is within 20 m/s and its length at least 1 m, else the valve
// (and the pressure-reducing hydrant). The restrictor's figures themselves
// are the formula test's.
TEST(CodeBasis, WaysOutWhenThePlateMayNotBeUsed) {
  const struct {
    const char* what;
    CalcPage page;
    CodePageTexts texts;
    Device device;
    const char* length;              // the restrictor's, "" for none
    std::vector<const char*> opens;  // each sentence's first words
  } cases[] = {
      {"the DN65 hydrant that must lose 45 m",
       CalcPage::Bore,
       Texts("DN65", "45", "", "68", "5"),
       Device::Restrictor,
       "14.20",
       {"可改设节流管"}},
      {"a plate that may be used", CalcPage::Bore, Texts("DN65", "35", "", "68", "5"), Device::None, "", {}},
      // The plate loses 6325.18 kPa; the restrictor would need 15.16 m (worked
      // by hand) but runs at 21.23 m/s.
      {"restrictor faster than 20 m/s",
       CalcPage::HeadLoss,
       Texts("DN65", "19", "5", "68"),
       Device::Valve,
       "15.16",
       {"试设节流管", "节流管内平均流速21.23米/秒大于20米/秒", "可改设减压阀", "若为室内消火栓栓口"}},
      {"restrictor shorter than 1 m",
       CalcPage::Bore,
       Texts("DN40", "1", "1", "41"),
       Device::Valve,
       "0.09",
       {"试设节流管", "节流管长度0.09米小于1米", "可改设减压阀", "若为室内消火栓栓口"}},
      {"the fittings alone remove more",
       CalcPage::Bore,
       Texts("DN40", "0.5", "1", "41"),
       Device::Valve,
       "",
       {"试设节流管", "可改设减压阀", "若为室内消火栓栓口"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CodeResults found = CalculateCodeResults(c.page, c.texts, '.');
    ASSERT_EQ(found.kind, CalcOutcome::Report);
    const WayOut way = CodeWayOut(found, CodeFireCodeSentences(c.page, c.texts, found, '.'), '.');
    EXPECT_EQ(way.device, c.device);
    EXPECT_EQ(way.lengthM, c.length);
    ASSERT_EQ(way.sentences.size(), c.opens.size());
    for (std::size_t i = 0; i < c.opens.size(); ++i) {
      EXPECT_EQ(way.sentences[i].rfind(c.opens[i], 0), 0U) << way.sentences[i];
    }
  }
  // Nothing without the check, or for an outcome that is no report.
  const CodeResults found = CalculateCodeResults(CalcPage::Bore, Texts("DN65", "45", "", "68", "5"), '.');
  EXPECT_EQ(CodeWayOut(found, {}, '.').device, Device::None);
  const CodeResults error = CalculateCodeResults(CalcPage::Bore, Texts("DN65", "45", "", "", "5"), '.');
  EXPECT_EQ(CodeWayOut(error, {"a", "b"}, '.').device, Device::None);
  EXPECT_STREQ(DeviceName(Device::Restrictor), "restrictor");
  EXPECT_STREQ(DeviceName(Device::Valve), "valve");
}

// Clause 10.3.2's two limits, at their edges: 20 m/s is allowed, a hair more
// is not; 1 m is enough, a hair less is not.
TEST(CodeBasis, RestrictorLimitsAtTheirEdges) {
  const struct {
    double velocity, length;
    bool fits;
  } cases[] = {
      {20, 1, true},
      {std::nextafter(20.0, 21.0), 1, false},
      {20, std::nextafter(1.0, 0.0), false},
      {5.85, 14.2, true},
      {5, 0, false},
      {5, -0.4, false},
  };
  for (const auto& c : cases) {
    const Restrictor r{34, 33, c.velocity, 0, 0, c.length};
    EXPECT_EQ(RestrictorFits(r), c.fits) << c.velocity << " m/s, " << c.length << " m";
  }
}

}  // namespace
}  // namespace orifice
