// SPDX-License-Identifier: MIT
// The riser walk's formulas, its checks of the riser's data and of each
// outlet, and what it says about each outlet.
#include "calc/riser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/formulas.hpp"

namespace orifice {
namespace {

// GB 50974-2014 clause 10.1.2-3, i = 2.9e-7 q^1.852 / (C^1.852 di^4.87),
// worked out to 15 digits with mpmath at 40 digits. Exponent 1.85 instead
// of 1.852 changes the first row by 5e-3 relative, 4.8 by more.
TEST(HazenWilliams, FrictionAgreesWithAHandComputedTable) {
  struct Case {
    double q, di, c, mpaPerMetre;
  };
  const Case cases[] = {
      {10, 106, 120, 0.000162373355785676}, {5, 68, 120, 0.000390776441121389},
      {40, 157, 130, 0.000269375879918212}, {2.5, 53, 100, 0.000510692416656655},
      {15, 106, 140, 0.000258612983014799},
  };
  for (const Case& c : cases) {
    const FormulaResult<double> i = FrictionMPaPerMetre(c.q, c.di, c.c);
    ASSERT_TRUE(i.ok()) << c.q << " L/s in " << c.di << " mm";
    EXPECT_NEAR(i.value() / c.mpaPerMetre, 1.0, 1e-13) << c.q << " L/s in " << c.di << " mm, C " << c.c;
  }
  EXPECT_FALSE(FrictionMPaPerMetre(0, 106, 120).ok());
  EXPECT_FALSE(FrictionMPaPerMetre(10, 0, 120).ok());
}

TEST(OutletPressure, HeightFrictionAndLocalShareComeOffTheSupply) {
  // 0.9 MPa at -5 m; an outlet at 45 m: 50 m up, i = 1e-4 MPa/m, 20 %.
  const FormulaResult<OutletPressure> up = OutletPressureMPa(0.9, -5, 45, 1e-4, 0.2);
  ASSERT_TRUE(up.ok());
  EXPECT_EQ(up.value().rise, 50);
  EXPECT_DOUBLE_EQ(up.value().friction, 0.005);
  EXPECT_DOUBLE_EQ(up.value().local, 0.001);
  EXPECT_DOUBLE_EQ(up.value().pressure, 0.9 - 0.5 - 0.005 - 0.001);
  // Below the supply point the height is gained and the friction still lost.
  const FormulaResult<OutletPressure> down = OutletPressureMPa(0.9, -5, -15, 1e-4, 0.2);
  ASSERT_TRUE(down.ok());
  EXPECT_EQ(down.value().rise, -10);
  EXPECT_DOUBLE_EQ(down.value().friction, 0.001);
  EXPECT_DOUBLE_EQ(down.value().pressure, 0.9 + 0.1 - 0.001 - 0.0002);
  EXPECT_DOUBLE_EQ(HeadToRemoveMetres(0.8, 0.5).value(), 30);
}

RiserTexts Example() {
  return RiserTexts{"0.90", "-5", "106", "10", "120", "0.2", "", "", ""};
}

TEST(RiserSettings, DefaultsAndTheFrictionTheyGive) {
  RiserField field{};
  std::string problem;
  const std::optional<RiserSettings> s = ReadRiserSettings(Example(), '.', field, problem);
  ASSERT_TRUE(s) << problem;
  EXPECT_EQ(s->ceilingText, "0.50");
  EXPECT_EQ(s->targetText, "0.50");
  EXPECT_EQ(s->minimumText, "0.35");
  EXPECT_EQ(s->targetMPa, 0.5);
  EXPECT_NEAR(s->frictionPerMetre / 0.000162373355785676, 1.0, 1e-13);
  // With a decimal comma the defaults are written with it.
  const std::optional<RiserSettings> comma =
      ReadRiserSettings({"0,90", "-5", "106", "10", "120", "0,2", "", "", ""}, ',', field, problem);
  ASSERT_TRUE(comma) << problem;
  EXPECT_EQ(comma->ceilingText, "0,50");
  EXPECT_EQ(comma->minimumMPa, 0.35);
}

TEST(RiserSettings, EachWrongFieldIsNamed) {
  struct Case {
    RiserField field;
    std::string_view RiserTexts::*member;
    std::string_view text;
    std::string_view says;
  };
  const Case cases[] = {
      {RiserField::Supply, &RiserTexts::supply, "", "is empty"},
      {RiserField::Supply, &RiserTexts::supply, "0.9MPa", "is not a number: \"0.9MPa\""},
      {RiserField::Supply, &RiserTexts::supply, "0", "must be above 0.00 and at most 10.00 MPa"},
      {RiserField::Supply, &RiserTexts::supply, "90", "must be above"},
      {RiserField::At, &RiserTexts::at, "x", "is not a number"},
      // At most 32 characters of a text shown, whole characters.
      {RiserField::Supply, &RiserTexts::supply,
       "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
       "\"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二...\""},
      // A line end or a terminal's escape is shown as an escape.
      {RiserField::At, &RiserTexts::at, "3\n4\x1b[2J", "is not a number: \"3\\x0A4\\x1B[2J\""},
      {RiserField::At, &RiserTexts::at, "-1500", "must be at least -1000.00"},
      {RiserField::RiserInner, &RiserTexts::riserInner, "-106", "must be above 0.00"},
      {RiserField::RiserFlow, &RiserTexts::riserFlow, "0", "must be above 0.00"},
      {RiserField::C, &RiserTexts::c, "1200", "at most 160.00"},
      {RiserField::C, &RiserTexts::c, "", "is empty"},
      {RiserField::Local, &RiserTexts::local, "20", "at most 1.00"},
      {RiserField::Local, &RiserTexts::local, "-0.1", "at least 0.00"},
      {RiserField::Ceiling, &RiserTexts::ceiling, "0", "must be above 0.00"},
      // A ceiling below the target.
      {RiserField::Target, &RiserTexts::target, "0.6", "at most 0.50 MPa (the ceiling)"},
      {RiserField::Minimum, &RiserTexts::minimum, "0.55", "at most 0.50 MPa (the target)"},
  };
  for (const Case& c : cases) {
    RiserTexts texts = Example();
    texts.*c.member = c.text;
    RiserField field{};
    std::string problem;
    EXPECT_FALSE(ReadRiserSettings(texts, '.', field, problem)) << c.text;
    EXPECT_EQ(field, c.field) << c.text;
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.text << ": " << problem;
  }
}

TEST(OutletTexts, EachWrongFieldIsNamed) {
  RiserField field{};
  std::string problem;
  const RiserSettings s = *ReadRiserSettings(Example(), '.', field, problem);
  struct Case {
    OutletTexts texts;
    std::string_view says;  // empty: fine
  };
  const Case cases[] = {
      {{"3", "DN65", "68", "5"}, ""},
      {{"-6", "DN65", "68", "5"}, ""},
      {{"", "DN65", "68", "5"}, "elevation is empty"},
      {{"3F", "DN65", "68", "5"}, "elevation is not a number: \"3F\""},
      {{"3", "65", "68", "5"}, "size is not a nominal size (DN15 to DN150): \"65\""},
      {{"3", "", "68", "5"}, "size is empty"},
      {{"3", "DN65", "", "5"}, "inner is empty"},
      {{"3", "DN65", "0", "5"}, "inner must be above 0.00"},
      {{"3", "DN65", "150", "5"}, "is larger than the riser's, 106.00 mm"},
      {{"3", "DN65", "68", "0"}, "flow must be above 0.00"},
      {{"3", "DN65", "68", "five"}, "flow is not a number"},
  };
  for (const Case& c : cases) {
    problem.clear();
    EXPECT_EQ(CheckOutletTexts(c.texts, s, '.', problem), c.says.empty()) << c.says;
    if (!c.says.empty()) {
      EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
  }
}

TEST(WalkOutlet, WhatEachOutletNeeds) {
  RiserField field{};
  std::string problem;
  const RiserSettings s = *ReadRiserSettings(Example(), '.', field, problem);
  struct Case {
    OutletTexts texts;
    OutletNeed need;
    OutletDevice device;
    bool belowMinimum, compulsory;
    std::string_view pressure, head, note;
  };
  const Case cases[] = {
      {{"42", "DN65", "68", "5"},
       OutletNeed::None,
       OutletDevice::None,
       false,
       false,
       "0.421",
       "",
       "无需减压"},
      {{"51", "DN65", "68", "5"},
       OutletNeed::None,
       OutletDevice::None,
       true,
       false,
       "0.329",
       "",
       "小于最低动压0.35MPa"},
      {{"95", "DN65", "68", "5"},
       OutletNeed::Unreachable,
       OutletDevice::None,
       false,
       false,
       "-0.119",
       "",
       "供水压力到不了该栓口"},
      {{"33", "DN65", "68", "5"},
       OutletNeed::Reduce,
       OutletDevice::Plate,
       false,
       false,
       "0.513",
       "1.26",
       "需消除水头1.26米"},
      {{"0", "DN65", "68", "5"},
       OutletNeed::Reduce,
       OutletDevice::Plate,
       false,
       true,
       "0.849",
       "34.90",
       "必须设置减压装置"},
      // Below the supply point: the plate would be under 20 mm.
      {{"-6", "DN65", "68", "5"},
       OutletNeed::Reduce,
       OutletDevice::Restrictor,
       false,
       true,
       "0.910",
       "40.98",
       "需消除水头40.98米"},
  };
  for (const Case& c : cases) {
    const RiserOutlet o = WalkOutlet(s, c.texts, true, '.');
    EXPECT_EQ(o.need, c.need) << c.texts.elevation;
    EXPECT_EQ(o.device, c.device) << c.texts.elevation;
    EXPECT_EQ(o.belowMinimum, c.belowMinimum) << c.texts.elevation;
    EXPECT_EQ(o.compulsory, c.compulsory) << c.texts.elevation;
    EXPECT_EQ(o.pressureText, c.pressure) << c.texts.elevation;
    EXPECT_EQ(o.headText, c.head) << c.texts.elevation;
    std::string notes;
    for (const std::string& n : o.notes) notes += n;
    EXPECT_NE(notes.find(c.note), std::string::npos) << c.texts.elevation << ": " << notes;
  }
  // The plate is sized from the head as printed.
  const RiserOutlet o = WalkOutlet(s, {"0", "DN65", "68", "5"}, false, '.');
  const CodeResults direct = CalculateCodeResults(CalcPage::Bore, {"DN65", "34.90", "", "68", "5"}, '.');
  EXPECT_EQ(o.plate.boreMm, direct.boreMm);
  EXPECT_EQ(o.plate.boreMm, "20.41");
  EXPECT_TRUE(o.fireCodes.empty());  // not asked for
}

TEST(FormatDecimals, MovesThePointBackAndKeepsTheSign) {
  struct Case {
    double value;
    int decimals;
    std::string_view text;
  };
  const Case cases[] = {
      {0.8487, 3, "0.849"}, {0.0004, 3, "0.000"}, {-0.1188, 3, "-0.119"},        {-0.0004, 3, "0.000"},
      {1.5, 3, "1.500"},    {12.25, 2, "12.25"},  {0.000162373, 7, "0.0001624"}, {0.5, 3, "0.500"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDecimals(c.value, c.decimals, '.'), c.text) << c.value;
  EXPECT_EQ(FormatDecimals(0.8487, 3, ','), "0,849");
}

}  // namespace
}  // namespace orifice
