// SPDX-License-Identifier: MIT
// The messages' catalogue: each form's Chinese, and every message that the
// batch, the sheet and the riser write for the fuzz targets' seeds has a
// form in it.
#include "formats/messages.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "formats/batch.hpp"
#include "formats/calc_sheet.hpp"
#include "formats/riser.hpp"
#include "formats/tests/read_back.hpp"

namespace orifice::formats {
namespace {

TEST(Messages, EachFormInChinese) {
  struct Case {
    std::string_view english, chinese;
  };
  const Case cases[] = {
      {"line 3: a quoted field is never closed", "第3行：引号中的字段没有结束引号"},
      {"line 12: a field is longer than 4096 bytes: \"abc\"...", "第12行：字段长于4096字节：\"abc\"..."},
      {"line 42: this line is not UTF-8, which lines 1-41 are (is it pasted from a GB18030 file?): save the "
       "whole "
       "file again in one encoding, as \"CSV UTF-8\"",
       "第42行：此行不是UTF-"
       "8，而第1至41行是（是否从GB18030文件粘贴而来？）：请将整个文件以同一种编码另存为“CSV "
       "UTF-8”"},
      {"line 2: this line is UTF-8, while line 1 is GB18030 (is it pasted from a UTF-8 file?): save the "
       "whole file "
       "again in one encoding, as \"CSV (逗号分隔)\", or give --encoding gb18030 if the line is right as it "
       "stands",
       "第2行：此行是UTF-8，而第1行是GB18030（是否从UTF-"
       "8文件粘贴而来？）：请将整个文件以同一种编码另存为“CSV "
       "(逗号分隔)”；若此行本身无误，请指定 --encoding gb18030"},
      {"line 7: expected 8 fields (one for each column of the header), found more",
       "第7行：应有8个字段（表头每列一个），实有更多"},
      {"line 7: expected 4 fields (page,size,first,velocity), found 3",
       "第7行：应有4个字段（page,size,first,velocity），实有3个"},
      {"line 1: the header has no column velocity (it needs page, size, first and velocity, in any order)",
       "第1行：表头缺少列velocity（须有page、size、first、velocity四列，顺序不限）"},
      {"line 9: unknown page \"Bore\" (bore or loss)", "第9行：未知的page \"Bore\"（应为bore或loss）"},
      {"line 5: stopped by SIGTERM after 3 rows", "第5行：因SIGTERM停止，已写出3行"},
      {"line 5: stopped by SIGINT after 3 rows; the output took no more within half a second, and the "
       "document "
       "ends after 65536 of its 1453405 bytes: it is not whole",
       "第5行：因SIGINT停止，计算书含3行；输出在半秒内不再接收，文档只写出了其1453405字节中的65536字节，不完"
       "整"},
      {"the results could not be written", "结果无法写出"},
      {"warning: too little Chinese text to tell UTF-8 from GB18030 for certain; read as GB18030: if the "
       "text "
       "looks wrong, give --encoding utf-8",
       "提示：中文字太少，无法确定是UTF-8还是GB18030；已按GB18030读入：若文字不对，请指定 --encoding utf-8"},
      {"line 3: elevation is not a number: \"3F\"", "第3行：标高(elevation)不是数：\"3F\""},
      {"line 2: flow must be above 0.00 and at most 1000.00 L/s, not \"0\"",
       "第2行：流量(flow)须大于0.00且不大于1000.00升/秒，不能是\"0\""},
      {"--target (减压后的目标动压) must be above 0.00 and at most 0.50 MPa (the ceiling), not \"0.7\"",
       "减压后的目标动压（--target）须大于0.00且不大于0.50MPa（上限），不能是\"0.7\""},
      {"--local (局部损失占沿程损失的比例) must be at least 0.00 and at most 1.00 (a share of the friction: "
       "0.2 is "
       "20 %), not \"20\"",
       "局部损失占沿程损失的比例（--local）须不小于0.00且不大于1.00（占沿程损失的比例：0.2即20%"
       "），不能是\"20\""},
      {"the texts must be UTF-8", "文字须是UTF-8"},
      // Unknown: as it is.
      {"something new went wrong", "something new went wrong"},
  };
  for (const Case& c : cases) EXPECT_EQ(Localized(c.english, Language::Chinese), c.chinese) << c.english;
  EXPECT_EQ(Localized(cases[0].english, Language::English), cases[0].english);
}

TEST(Messages, TheLocaleChoosesTheLanguage) {
  for (const char* name : {"zh_CN.UTF-8", "zh_TW", "zh"})
    EXPECT_EQ(LanguageOfLocale(name), Language::Chinese);
  for (const char* name : {"", "C", "C.UTF-8", "en_US.UTF-8", "de_DE", "z"}) {
    EXPECT_EQ(LanguageOfLocale(name), Language::English) << name;
  }
}

using testing::ReadBack;

// The messages of a run, without "orifice-calc: NAME: ".
void Said(const std::string& err, std::vector<std::string>& into) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    for (const std::string_view prefix : {"orifice-calc: seed: ", "orifice-calc: "}) {
      if (line.rfind(prefix, 0) == 0) {
        line.erase(0, prefix.size());
        break;
      }
    }
    into.push_back(line);
  }
}

// The messages of a batch, a sheet and a riser over `file`, in English.
void RunAll(std::string file, std::vector<std::string>& said) {
  if (file.empty()) return;
  for (int command = 0; command < 3; ++command) {
    std::FILE* in = fmemopen(file.data(), file.size(), "rb");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    BatchOptions options;
    if (command == 0) {
      RunBatch(in, "seed", out, err, options);
    } else if (command == 1) {
      RunSheet(in, "seed", out, err, SheetHead{}, options);
    } else {
      RiserOptions riser;
      riser.riser = RiserTexts{"0.90", "-5", "106", "10", "120", "0.2", "", "", ""};
      RunRiser(in, "seed", out, err, riser);
    }
    Said(ReadBack(err), said);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
  }
}

TEST(Messages, EveryMessageOfTheSeedsIsCatalogued) {
  std::vector<std::string> said;
  std::size_t seeds = 0;
  // The fuzz targets' seeds, without the bytes that choose their options
  // (the first; a riser seed's first line).
  for (const char* folder : {"batch", "csv_reader", "riser"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ORIFICE_SOURCE_DIR) + "/fuzz/corpus/" + folder)) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (bytes.empty()) continue;
      ++seeds;
      bytes.erase(0, std::string_view(folder) == "riser" ? std::min(bytes.size(), bytes.find('\n') + 1) : 1);
      RunAll(bytes, said);
    }
  }
  ASSERT_GT(seeds, 10U);
  // Files of each fault, for the messages no seed brings out.
  const std::string batch = "page,size,first,velocity\n", riser = "elevation,size,inner,flow\n";
  for (const std::string& file :
       {batch + "bore,DN65,20,1.0,5\n", batch + "bore,DN65,20\n", batch + "bore,DN65,2\"0,1.0\n",
        batch + "bore,DN65,\"20\"x,1.0\n", batch + "bore,DN65,\"20,1.0\n",
        batch + "bore,DN65," + std::string(5000, '1') + ",1\n", batch + "Bore,DN65,20,1.0\n",
        std::string("page,page,size,first,velocity\n"), std::string(""), std::string("\xFF\xFEp\0a\0g\0"),
        batch + "bore,\xC2\xA5\xB2\xE3,1,1\nbore,楼层,1,1\n",
        batch + "bore,楼层,1,1\nbore,\xC2\xA5\xB2\xE3\xD6\xD0,1,1\n", riser + "3F,DN65,68,5\n",
        riser + "0,65,68,5\n", riser + "0,DN65,200,5\n", riser + "0,DN65,68,0\n", riser + "0,DN65,68,\n",
        riser + "0,DN65,x,5\n", std::string("elevation,size,inner\n")}) {
    RunAll(file, said);
  }
  std::set<std::string> kinds(said.begin(), said.end());
  EXPECT_GT(kinds.size(), 20U);
  for (const std::string& message : kinds) {
    EXPECT_NE(Localized(message, Language::Chinese), message) << "not in the catalogue: " << message;
  }
}

// The riser's data: each wrong datum's message is catalogued.
TEST(Messages, EveryRiserDatumIsCatalogued) {
  const RiserTexts good{"0.90", "-5", "106", "10", "120", "0.2", "", "", ""};
  std::vector<std::string> said;
  for (std::string_view RiserTexts::*member :
       {&RiserTexts::supply, &RiserTexts::at, &RiserTexts::riserInner, &RiserTexts::riserFlow, &RiserTexts::c,
        &RiserTexts::local, &RiserTexts::ceiling, &RiserTexts::target, &RiserTexts::minimum}) {
    for (std::string_view text : {"", "x", "-9999", "99999"}) {
      RiserOptions options;
      options.riser = good;
      options.riser.*member = text;
      std::string file = "elevation,size,inner,flow\n0,DN65,68,5\n";
      std::FILE* in = fmemopen(file.data(), file.size(), "rb");
      std::FILE* out = std::tmpfile();
      std::FILE* err = std::tmpfile();
      RunRiser(in, "seed", out, err, options);
      Said(ReadBack(err), said);
      std::fclose(in);
      std::fclose(out);
      std::fclose(err);
    }
  }
  ASSERT_GT(said.size(), 20U);
  for (const std::string& message : said) {
    EXPECT_NE(Localized(message, Language::Chinese), message) << "not in the catalogue: " << message;
  }
}

}  // namespace
}  // namespace orifice::formats
