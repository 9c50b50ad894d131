// SPDX-License-Identifier: MIT
#include "calc/form_rules.hpp"

#include <gtest/gtest.h>

namespace orifice {
namespace {

// Checks which typed characters the key filter keeps and how the start texts look, with a point
// and with a comma as separator.
TEST(FormRules, KeyFilterKeepsDigitsTheSeparatorAndBackspace) {
  const struct {
    // The full code point matters: U+0130 cut to one byte would be 0x30, the digit 0. The slash
    // and the colon are the direct neighbours of 0 and 9 in ASCII.
    char32_t key;
    char separator;
    bool kept;
  } cases[] = {
      {U'0', '.', true},
      {U'9', '.', true},
      {U'.', '.', true},
      {U',', '.', false},
      {U',', ',', true},
      {U'.', ',', false},
      {U'\b', '.', true},
      {U'-', '.', false},
      {U'e', '.', false},
      {U' ', '.', false},
      {U'/', '.', false},
      {U':', '.', false},
      {U'０', '.', false},
      {U'\t', '.', false},
      // A character whose low byte is a digit's or the separator's.
      {U'\u0130', '.', false},
      {U'\u012e', '.', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeptByKeyFilter(c.key, c.separator), c.kept)
        << static_cast<unsigned>(c.key) << " with " << c.separator;
  }
}

TEST(FormRules, StartTextsTakeTheSeparator) {
  EXPECT_EQ(StartText(kStartVelocity, ','), "1,0");
  EXPECT_EQ(StartText(kStartVelocity, '.'), "1.0");
  // A start text without a decimal point stays as it is.
  EXPECT_EQ(StartText(kStartHead, ','), "20");
  EXPECT_EQ(kNominalSizes[kStartSizeIndex], "DN65");
}

}  // namespace
}  // namespace orifice
