// SPDX-License-Identifier: MIT
// RunRiser in process: the outlets from the top down in CSV, JSON and the
// sheet, and every refusal said with its field and line, nothing written.
#include "formats/riser.hpp"
#include "formats/tests/read_back.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orifice::formats {
namespace {

using testing::ReadBack;

struct RiserRunResult {
  int status = -1;
  std::string out, err;
};

RiserOptions Options() {
  RiserOptions options;
  options.riser = RiserTexts{"0.90", "-5", "106", "10", "120", "0.2", "", "", ""};
  options.head.date = "2027-01-05";
  return options;
}

RiserRunResult RunOn(std::string text, const RiserOptions& options, std::FILE* out = nullptr) {
  std::FILE* in = fmemopen(text.data(), text.size(), "rb");
  std::FILE* err = std::tmpfile();
  const bool ownOut = out == nullptr;
  if (ownOut) out = std::tmpfile();
  RiserRunResult run;
  run.status = RunRiser(in, "r.csv", out, err, options);
  if (ownOut) run.out = ReadBack(out);
  run.err = ReadBack(err);
  std::fclose(in);
  std::fclose(err);
  if (ownOut) std::fclose(out);
  return run;
}

// Out of order, an own column with a comma, one outlet below the supply.
constexpr std::string_view kFile =
    "编号,楼层,elevation,size,inner,flow\n"
    "X1,3F,6,DN65,68,5\n"
    "\"X1, east\",16F,45,DN65,68,5\n"
    "X1,B1,-6,DN65,68,5\n"
    "X1,12F,33,DN65,68,5\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

TEST(RunRiser, ListsTheOutletsFromTheTopDownInCsv) {
  RiserOptions options = Options();
  options.fireCodes = true;
  const RiserRunResult run = RunOn(std::string(kFile), options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(
      lines[0],
      "编号,楼层,elevation,size,inner,flow,rise_m,friction_mpa,local_mpa,pressure_mpa,need,head_m,device,"
      "bore_mm,dk_mm,velocity_ms,restrictor_mm,restrictor_dg_mm,restrictor_velocity_ms,restrictor_length_m,"
      "outcome,message,notes,fire_codes");
  const std::string_view starts[] = {
      "\"X1, east\",16F,45,DN65,68,5,50.00,0.008,0.002,0.390,none,,,,,,,,,,,,栓口动压0.390MPa不大于上限",
      "X1,12F,33,DN65,68,5,38.00,0.006,0.001,0.513,reduce,1.26,plate,40.95,39.95,1.38,,,,,Report,,",
      "X1,3F,6,DN65,68,5,11.00,0.002,0.000,0.788,reduce,28.79,plate,21.31,20.31,1.38,,,,,Report,,",
      "X1,B1,-6,DN65,68,5,-1.00,0.000,0.000,0.910,reduce,40.98,restrictor,19.69,18.69,1.38,34.00,33.00,5.85,"
      "12.90,"
      "Report,,",
  };
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(lines[k + 1].rfind(starts[k], 0), 0U) << lines[k + 1];
}

TEST(RunRiser, JsonLinesAndTheSheetCarryTheSameFigures) {
  RiserOptions options = Options();
  options.fireCodes = true;
  options.json = true;
  const RiserRunResult json = RunOn(std::string(kFile), options);
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 4U);
  const nlohmann::json top = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(top["row"], 2);
  EXPECT_EQ(top["line"], 3);
  EXPECT_EQ(top["columns"]["编号"], "X1, east");
  EXPECT_EQ(top["pressureMPa"], "0.390");
  EXPECT_EQ(top["need"], "none");
  const nlohmann::json bottom = nlohmann::json::parse(lines[3]);
  EXPECT_EQ(bottom["device"], "restrictor");
  EXPECT_EQ(bottom["headM"], "40.98");
  EXPECT_EQ(bottom["restrictorLengthM"], "12.90");
  EXPECT_TRUE(bottom["fireCodes"].is_array());
  EXPECT_FALSE(bottom["reportText"].get<std::string>().empty());

  options.json = false;
  options.sheet = true;
  const RiserRunResult sheet = RunOn(std::string(kFile), options);
  ASSERT_EQ(sheet.status, 0) << sheet.err;
  for (const std::string_view part :
       {"<h1>立管减压计算书</h1>", "一、立管数据", "二、计算方法", "三、各栓口计算汇总", "四、逐个栓口计算",
        "五、计算依据", "第10.1.2条", "1米水柱按0.01MPa换算", "<td class=\"figure\">0.390</td>",
        "节流管 <span class=\"figure\">d = 34.00 毫米</span>", "2027-01-05"}) {
    EXPECT_NE(sheet.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(sheet.out.find("<script"), std::string::npos);
  // From the top down: 16F's row before B1's.
  EXPECT_LT(sheet.out.find("<bdi>16F</bdi>"), sheet.out.find("<bdi>B1</bdi>"));
}

TEST(RunRiser, ATypedDirectionControlStaysInItsCell) {
  RiserOptions options = Options();
  options.sheet = true;
  const RiserRunResult run =
      RunOn("编号,楼层,elevation,size,inner,flow\nA\u202eB,12F,33,DN65,68,5\n", options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("<bdi>A\u202eB</bdi>"), std::string::npos);
}

TEST(RunRiser, ReadsAGb18030File) {
  // 楼层 and 一层 in GB18030.
  const std::string file = "\xC2\xA5\xB2\xE3,elevation,size,inner,flow\n\xD2\xBB\xB2\xE3,0,DN65,68,5\n";
  const RiserRunResult run = RunOn(file, Options());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("楼层,elevation,size,inner,flow,", 0), 0U) << run.out;
  EXPECT_NE(run.out.find("一层,0,DN65"), std::string::npos);
}

TEST(RunRiser, RefusesWithTheFieldAndTheLineAndWritesNothing) {
  const std::string many = [] {
    std::string text = "elevation,size,inner,flow\n";
    for (int k = 0; k <= 1000; ++k) text += std::to_string(k % 90) + ",DN65,68,5\n";
    return text;
  }();
  // Nearly 3 KiB of an own column an outlet.
  const std::string big = [] {
    std::string text = "note,elevation,size,inner,flow\n";
    for (int k = 0; k < 1100; ++k)
      text += std::string(3000, 'x') + "," + std::to_string(k % 90) + ",DN65,68,5\n";
    return text;
  }();
  struct Case {
    std::string_view RiserTexts::*member;  // nullptr: the riser as Options()
    std::string_view riserText;
    std::string file;
    std::string_view message;
  };
  const Case cases[] = {
      {&RiserTexts::supply, "", std::string(kFile), "orifice-calc: --supply (供水点动压) is empty\n"},
      {&RiserTexts::target, "0.7", std::string(kFile),
       "orifice-calc: --target (减压后的目标动压) must be above 0.00 and at most 0.50 MPa (the ceiling), not "
       "\"0.7\"\n"},
      {nullptr, "", "elevation,size,inner\n1,DN65,68\n",
       "orifice-calc: r.csv: line 1: the header has no column flow (a riser file needs elevation, size, "
       "inner "
       "and flow, in any order)\n"},
      {nullptr, "", "elevation,size,inner,flow,elevation\n",
       "orifice-calc: r.csv: line 1: the header names the column elevation twice\n"},
      {nullptr, "", "", "orifice-calc: r.csv: line 1: the header row elevation,size,inner,flow is missing\n"},
      {nullptr, "", "elevation,size,inner,flow\n0,DN65,68,5\n3F,DN65,68,5\n",
       "orifice-calc: r.csv: line 3: elevation is not a number: \"3F\"\n"},
      {nullptr, "", "elevation,size,inner,flow\n0,DN65,68,\n",
       "orifice-calc: r.csv: line 2: flow is empty\n"},
      // A quoted field with a line end: the message stays one line.
      {nullptr, "", "elevation,size,inner,flow\n\"3\nelevation\",DN65,68,5\n",
       "orifice-calc: r.csv: line 2: elevation is not a number: \"3\\x0Aelevation\"\n"},
      {nullptr, "", "elevation,size,inner,flow\n0,DN65,120,5\n",
       "orifice-calc: r.csv: line 2: inner: the branch's inner diameter \"120\" mm is larger than the "
       "riser's, "
       "106.00 mm\n"},
      {nullptr, "", "elevation,size,inner,flow\n0,DN65,68\n",
       "orifice-calc: r.csv: line 2: expected 4 fields (one for each column of the header), found 3\n"},
      {nullptr, "", "elevation,size,inner,flow\n0,DN65,68,5,6\n",
       "orifice-calc: r.csv: line 2: expected 4 fields (one for each column of the header), found more\n"},
      {nullptr, "", many,
       "orifice-calc: r.csv: line 1002: a riser file holds at most 1000 outlets (split the file)\n"},
      {nullptr, "", big,
       "orifice-calc: r.csv: line 698: a riser file holds at most 2 MiB of fields (shorten its own "
       "columns)\n"},
  };
  for (const Case& c : cases) {
    RiserOptions options = Options();
    if (c.member != nullptr) options.riser.*c.member = c.riserText;
    const RiserRunResult run = RunOn(c.file, options);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_EQ(run.err, c.message);
  }
}

TEST(RunRiser, AFailedWriteIsSaid) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  const RiserRunResult run = RunOn(std::string(kFile), Options(), full);
  std::fclose(full);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "orifice-calc: the results could not be written\n");
}

}  // namespace
}  // namespace orifice::formats
