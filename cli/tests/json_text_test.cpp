// SPDX-License-Identifier: MIT
// The streaming JSON writer against nlohmann-json: the same bytes for every
// text, control characters included.

#include "cli/json_text.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>

namespace orifice::cli {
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

TEST(JsonReportPieces, EscapesLineEndsOnce) {
  JsonReportPieces pieces;
  std::string out;
  const auto write = [&](std::size_t index, std::string_view text) {
    char room[64];
    out.append(room, pieces.Write(room, index, text));
  };
  write(0, "已知：\r\n");
  write(1, "(1)\n");
  EXPECT_EQ(out, "已知：\\r\\n(1)\\n");
  out.clear();
  write(0, "已知：\r\n");  // as remembered
  write(1, "(2)\r");       // differs from what was remembered
  write(5, "\n");          // beyond what was remembered
  EXPECT_EQ(out, "已知：\\r\\n(2)\\r\\n");
  out.clear();
  const std::string copy = "已知：\r\n";  // the same text at another address
  write(0, copy);
  write(1, "(1)\n");
  EXPECT_EQ(out, "已知：\\r\\n(1)\\n");
  // A buffer used again with another text of the same length, at the same
  // place: the text is what counts, not where it lies.
  out.clear();
  std::string reused = "ab\r";
  write(2, reused);
  reused = "cd\n";
  write(2, reused);
  EXPECT_EQ(out, "ab\\rcd\\n");
}

}  // namespace
}  // namespace orifice::cli
