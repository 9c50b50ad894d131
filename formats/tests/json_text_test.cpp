// SPDX-License-Identifier: MIT
// The streaming JSON writer against nlohmann-json: the same bytes for every
// text, control characters included.

#include "formats/json_text.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <span>
#include <string>

namespace orifice::formats {
namespace {

std::string Written(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

std::string Dumped(std::string_view text) {
  return nlohmann::json(std::string(text)).dump();
}

TEST(JsonString, SameBytesAsNlohmann) {
  const std::string cases[] = {
      "",
      "DN65",
      "输入数据[要减的水压]有误，请重新输入!",
      "say \"hi\" \\ / ",
      "l1\r\nl2\nl3\r",
      "\b\f\t\v\x1B[2J\x7F",
      std::string("a\0b", 3),
      "\xC2\x85\xC2\x9B\xE2\x80\xA8\xE2\x80\xA9",  // NEL, CSI, U+2028, U+2029
      "\xF0\x9F\x92\xA7\xEF\xBF\xBF",
  };
  for (const std::string& text : cases) EXPECT_EQ(Written(text), Dumped(text)) << text;
  for (int c = 0; c < 0x80; ++c) {
    std::string text = "<";
    text += static_cast<char>(c);
    text += '>';
    EXPECT_EQ(Written(text), Dumped(text)) << c;
  }
}

// Random strings of code points from every UTF-8 length, control characters
// weighted up.
TEST(JsonString, RandomTextsSameBytesAsNlohmann) {
  std::mt19937 random(20261216);
  const auto append = [](std::string& text, std::uint32_t code) {
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      text += static_cast<char>(0xE0 | (code >> 12));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (code >> 18));
      text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  };
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) {
      std::uint32_t code;
      switch (random() % 4) {
        case 0:
          code = random() % 0x20;
          break;
        case 1:
          code = random() % 0x80;
          break;
        case 2:
          code = random() % 0x10000;
          break;
        default:
          code = 0x10000 + random() % 0x100000;
          break;
      }
      if (code >= 0xD800 && code <= 0xDFFF) code = '?';  // no surrogates in UTF-8
      append(text, code);
    }
    ASSERT_EQ(Written(text), Dumped(text)) << i;
  }
}

// The layouts' own texts, escaped when the program was compiled, are what
// the reference makes of them at run time.
TEST(JsonEscapedLayout, OwnTextsAsTheReferenceEscapesThem) {
  for (const CalcPage page : {CalcPage::Bore, CalcPage::HeadLoss}) {
    const std::span<const ReportPiece> layout = ReportLayout(page);
    const std::span<const std::string_view> escaped = JsonEscapedReportLayout(page);
    ASSERT_EQ(escaped.size(), layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
      EXPECT_EQ('"' + std::string(escaped[i]) + '"', Dumped(layout[i].own)) << i;
    }
  }
}

// A report from the layout, with echoes that JSON must escape, is the
// reference's escaping of the report's text; the room counted is enough.
TEST(JsonReportBody, SameBytesAsTheReportTextEscaped) {
  const ReportResults results{"1\"2", "3\r\n4", "\x01\x7f"};
  const PageTexts texts{"DN65\t", "\\20",
                        "\xE2\x80\xA8"
                        "1.0\""};
  const ReportEchoes echoes(texts, results);
  for (const CalcPage page : {CalcPage::Bore, CalcPage::HeadLoss}) {
    std::string body(JsonReportRoom(page, echoes), '\0');
    body.resize(static_cast<std::size_t>(WriteJsonReportBody(body.data(), page, echoes) - body.data()));
    EXPECT_EQ('"' + body + '"', Dumped(ReportText(page, echoes)));
  }
}

}  // namespace
}  // namespace orifice::formats
