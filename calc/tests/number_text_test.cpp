// SPDX-License-Identifier: MIT
#include "calc/number_text.hpp"
#include "test_support/long_double.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace orifice {
namespace {

// A long double literal as the number type holds it.
Extended X(long double x) {
  return testing::FromLongDouble(x);
}

constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();

// The same text with "." and "," swapped: a table written for the "."
// separator then serves for the "," separator too.
std::string SwapSeparators(std::string text) {
  for (char& c : text) {
    if (c == '.')
      c = ',';
    else if (c == ',')
      c = '.';
  }
  return text;
}

struct ReadCase {
  std::string text;
  std::optional<Extended> value;  // nothing: rejected
  bool negativeZero = false;
};

const ReadCase kReadCases[] = {
    {"", std::nullopt},
    {".", X(0.0L)},
    {"5.", X(5.0L)},
    {".5", X(0.5L)},
    {"1.2.3", std::nullopt},
    {"1..2", std::nullopt},
    {"00012.50", X(12.5L)},
    {"0", X(0.0L)},
    {"1,5", std::nullopt},
    {"+5", X(5.0L)},
    {"-5", -X(5.0L)},
    {"1e3", X(1000.0L)},
    {"1E+3", X(1000.0L)},
    {"1e", X(1.0L)},
    {"1e+", X(1.0L)},
    {"1e-", X(1.0L)},
    {".e5", X(0.0L)},
    {"$10", std::nullopt},
    {"  5  ", X(5.0L)},
    {"\t5", std::nullopt},
    {"5\t", std::nullopt},
    {"- 5", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"e5", std::nullopt},
    {"+-5", std::nullopt},
    {"5 5", std::nullopt},
    {"1e3e", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"\xEF\xBC\x95", std::nullopt},  // a full-width digit five
    {"5\xC2\xA0", std::nullopt},     // a no-break space
    {"-0", X(0.0L), true},
    {"-.", X(0.0L), true},
    {"1e4932", X(1e4932L)},
    {"1e4933", std::nullopt},
    {"-1e4933", std::nullopt},
    {"1.8e308", X(1.8e308L)},
    {"1e5000", std::nullopt},
    {"0e5000", std::nullopt},
    {"0e999", X(0.0L)},
    {"1e-4999", X(0.0L)},
    {"1e-4940", X(1e-4940L)},  // subnormal in the double-extended format
    {"0.1", X(0.1L)},
    {"3.14159265358979323846264338327950288", X(3.14159265358979323846264338327950288L)},
    {"1e0000000000000000000003", X(1000.0L)},  // leading zeros keep the exponent below 500
    {"12345678901234567890123456789e-10", X(12345678901234567890123456789e-10L)},
    {"1.18973149535723176502e+4932", X(1.18973149535723176502e+4932L)},  // the largest value
};

TEST(ReadNumber, GrammarAndValuesWithEitherSeparator) {
  for (const char separator : {'.', ','}) {
    for (const ReadCase& rc : kReadCases) {
      const std::string text = separator == '.' ? rc.text : SwapSeparators(rc.text);
      SCOPED_TRACE(std::string("separator '") + separator + "', text \"" + text + "\"");
      const std::optional<Extended> got = ReadNumber(text, separator);
      EXPECT_EQ(got.has_value(), rc.value.has_value());
      if (!got || !rc.value) continue;
      EXPECT_EQ(*got, *rc.value);
      EXPECT_EQ(SignBit(*got), rc.negativeZero || *rc.value < 0);
    }
  }
}

TEST(ReadNumber, LongTextsAreCorrectlyRounded) {
  // Halfway between two neighbouring double-extended values (1 and 1 + 2^-63),
  // and a hair above: ties go to even, anything above goes up.
  const std::string half = "1.000000000000000000054210108624275221700372640043497085571289062500";
  EXPECT_EQ(ReadNumber(half, '.'), X(1.0L));
  EXPECT_EQ(ReadNumber(half + "000000000000000000001", '.'), X(1.0L) + X(0x1p-63L));
  const std::string zeros(5000, '0');
  EXPECT_EQ(ReadNumber("0." + zeros + "1e5000", '.'), std::nullopt);  // a digit left over
  EXPECT_EQ(ReadNumber("0." + zeros + "1e4999", '.'), X(0.01L));      // 1e-5001 x 1e4999
  EXPECT_EQ(ReadNumber(zeros + "7" + " ", '.'), X(7.0L));
}

// Random texts, short and long, with small and large powers of ten, read as
// the C library reads them (correctly rounded to nearest): the short ones take
// the exact one-operation path, the rest the library, and both must agree.
TEST(ReadNumber, AgreesWithTheLibraryOnRandomTexts) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 22);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    std::string mantissa;
    for (int d = 0; d <= digits; ++d) {
      if (d == point) mantissa += '.';
      if (d < digits) mantissa += static_cast<char>('0' + random() % 10);
    }
    const int exponent = static_cast<int>(random() % 81) - 40;
    std::string text = random() % 2 ? "-" : "";
    text += mantissa;
    text += 'e';
    text.append(std::to_string(exponent));
    const std::optional<Extended> got = ReadNumber(text, '.');
    ASSERT_TRUE(got.has_value()) << text;
    const Extended expected = X(std::strtold(text.c_str(), nullptr));  // exact on x86
    ASSERT_EQ(*got, expected) << text;
    ASSERT_EQ(SignBit(*got), SignBit(expected)) << text;
  }
  // Long mantissas and exponents across the whole range, the subnormals and
  // beyond: the big-integer path.
  for (int i = 0; i < 20000; ++i) {
    const int digits = 20 + static_cast<int>(random() % 300);
    const int point = random() % 2 ? static_cast<int>(random() % static_cast<unsigned>(digits)) : -1;
    std::string text = random() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    const int exponent = static_cast<int>(random() % 9999) - 4999;  // the grammar's whole range
    text += 'e';
    text += std::to_string(exponent);
    const std::optional<Extended> got = ReadNumber(text, '.');
    const Extended expected = X(std::strtold(text.c_str(), nullptr));
    if (!IsFinite(expected)) {
      EXPECT_FALSE(got.has_value()) << text;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << text;
    ASSERT_EQ(*got, expected) << text;
    ASSERT_EQ(SignBit(*got), SignBit(expected)) << text;
  }
  // The edges of the exact path: 19 and 20 digits, 10^27 and 10^28.
  for (const char* text : {"9999999999999999999", "99999999999999999999", "18446744073709551615",
                           "1234567890123456789e27", "1234567890123456789e28", "1e-27", "3e-28",
                           "0.000000000000000000000000001", "-0.0000e27", "7e27", "7e-27"}) {
    EXPECT_EQ(ReadNumber(text, '.'), X(std::strtold(text, nullptr))) << text;
  }
}

TEST(ReadPipeDiameter, NominalSizesOnly) {
  const struct {
    const char* entry;
    Extended mm;
  } sizes[] = {{"DN15", 15}, {"DN20", 20}, {"DN25", 25},   {"DN32", 32},   {"DN40", 40},  {"DN50", 50},
               {"DN65", 65}, {"DN80", 80}, {"DN100", 100}, {"DN125", 125}, {"DN150", 150}};
  for (const auto& s : sizes) {
    EXPECT_EQ(ReadPipeDiameter(s.entry), s.mm) << s.entry;
    EXPECT_EQ(PipeDiameterText(s.entry), std::string(s.entry).substr(2)) << s.entry;
  }
  // Texts that name no pipe of the list, numbers after "DN" included.
  for (const char* entry : {"", "DN", "D", "XY7.5", "DN7,5", "DN7.5", "管径65", "DN65.0", "DN065", "dn65",
                            "DN+65", "DN-65", "DN0", "DN200", " DN65", "DN65 ", "DN 65", "65"}) {
    EXPECT_EQ(ReadPipeDiameter(entry), std::nullopt) << entry;
  }
  EXPECT_EQ(PipeDiameterText("管径65"), "65");  // characters, not bytes, are dropped
}

struct FormatCase {
  Extended value;
  const char* text;
};

const FormatCase kFormatCases[] = {
    {X(0.0L), "0.00"},
    {-X(0.0L), "0.00"},
    {X(0.004L), "0.00"},
    {-X(0.004L), "0.00"},
    {X(0.0049999L), "0.00"},
    {X(0.005L), "0.01"},
    {-X(0.005L), "-0.01"},
    {X(0.125L), "0.13"},
    {-X(0.125L), "-0.13"},
    {X(0.375L), "0.38"},
    {X(1.125L), "1.13"},
    {2.675, "2.67"},  // the double nearest to 2.675 lies below it
    {1.005, "1.00"},
    {0.025, "0.03"},
    {X(0.5L), "0.50"},
    {X(3.14159L), "3.14"},
    {9.995, "9.99"},
    {X(9.996L), "10.00"},
    {99.995, "100.00"},
    {X(12345.678L), "12345.68"},
    // Just above ...114.5 thousandths: the 18 digits end in 115, and the
    // second decimal goes up from there, though the value is nearer .11.
    {X(106538811890657.1145019531L), "106538811890657.12"},
    {X(1e16L), "10000000000000000.00"},
    {X(1000000000000000.125L), "1000000000000000.12"},
    {X(999999999999999872.0L), "999999999999999872.00"},
    {X(1e18L), "1E18"},
    {X(1.5e20L), "1.5E20"},
    {-X(2e20L), "-2E20"},
    {X(123456789012345683968.0L), "1.23456789012346E20"},
    {X(9.9999999999999996e30L), "1E31"},  // the cut to 15 digits carries into a new place
    {X(1e4932L), "1E4932"},
    {X(0.0009L), "0.00"},
    {X(1e-4940L), "0.00"},
    {-X(1e-4940L), "0.00"},
    {kInf, "INF"},
    {-kInf, "-INF"},
    {kNaN, "NAN"},
};

TEST(FormatResult, TwoDecimalsWithEitherSeparator) {
  for (const char separator : {'.', ','}) {
    for (const FormatCase& fc : kFormatCases) {
      const std::string expected = separator == '.' ? fc.text : SwapSeparators(fc.text);
      EXPECT_EQ(FormatResult(fc.value, separator), expected)
          << "value " << static_cast<double>(fc.value) << ", separator '" << separator << "'";
    }
  }
}

// Bit patterns of every kind, as FormatResult reads them: by the same
// classification as IsNaN, so that an encoding that the x87 unit refuses as
// an operand (and treats as a NaN) is written "NAN", never "INF" or digits.
TEST(FormatResult, EveryKindOfBitPattern) {
  constexpr std::uint64_t kLead = 1ULL << 63;
  const struct {
    const char* what;
    ExtendedBits bits;
    const char* text;
  } cases[] = {
      {"+infinity", {kLead, 0x7fff}, "INF"},
      {"-infinity", {kLead, 0xffff}, "-INF"},
      {"a quiet NaN", {kLead | (1ULL << 62), 0x7fff}, "NAN"},
      {"a signalling NaN", {kLead | 1, 0xffff}, "NAN"},
      {"a pseudo-infinity", {0, 0x7fff}, "NAN"},
      {"a pseudo-infinity, negative", {0, 0xffff}, "NAN"},
      {"a pseudo-NaN", {5, 0x7fff}, "NAN"},
      {"an unnormal: the bits of 20 without the leading bit", {0x2000000000000000, 0x4003}, "NAN"},
      {"a pseudo-zero: an unnormal with no significand", {0, 0x3fff}, "NAN"},
      {"a pseudo-denormal: 2^-16382", {kLead, 0x0000}, "0.00"},
      {"the smallest subnormal, negative", {1, 0x8000}, "0.00"},
      {"-0", {0, 0x8000}, "0.00"},
      {"the largest", {~0ULL, 0x7ffe}, "1.18973149535723E4932"},
      {"the lowest", {~0ULL, 0xfffe}, "-1.18973149535723E4932"},
      {"20", {0xa000000000000000, 0x4003}, "20.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatResult(FromBits(c.bits), '.'), c.text) << c.what;
    EXPECT_EQ(FormatResult(FromBits(c.bits), ','), SwapSeparators(c.text)) << c.what;
  }
}

// A locale with "," as its decimal point, generated by the setup script.
constexpr const char* kCommaLocale = "de_DE.UTF-8";

TEST(DecimalSeparator, TakenFromTheLocale) {
  EXPECT_EQ(DecimalSeparatorOfLocale("C"), '.');
  EXPECT_EQ(DecimalSeparatorOfLocale("no_SUCH.locale"), '.');
  ASSERT_EQ(DecimalSeparatorOfLocale(kCommaLocale), ',') << kCommaLocale << " is missing: run scripts/setup";

  // The user's locale comes from the environment; reading it again follows a change.
  const char* saved = std::getenv("LC_ALL");
  const std::string savedValue = saved ? saved : "";
  setenv("LC_ALL", kCommaLocale, 1);
  EXPECT_EQ(ReadDecimalSeparator(), ',');
  EXPECT_EQ(DecimalSeparator(), ',');
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(ReadDecimalSeparator(), '.');
  EXPECT_EQ(DecimalSeparator(), '.');
  if (saved)
    setenv("LC_ALL", savedValue.c_str(), 1);
  else
    unsetenv("LC_ALL");
  ReadDecimalSeparator();
}

TEST(DecimalSeparator, OfADecimalSymbol) {
  const struct {
    std::string_view symbol;
    char separator;
  } cases[] = {
      {",", ','},
      {".", '.'},
      {"'", '\''},  // one printable ASCII character
      {"\xD9\xAB", '.'},
      {"\xC2\xB7", '.'},  // Arabic decimal separator, middle dot: two bytes
      {"", '.'},
      {",,", '.'},
      {"7", '.'},
      {" ", '.'},
      {"\t", '.'},
      {"\x7F", '.'},
      {std::string_view("\0", 1), '.'},
  };
  for (const auto& c : cases) EXPECT_EQ(SeparatorOfDecimalSymbol(c.symbol), c.separator) << c.symbol;
}

TEST(DecimalSeparator, ConversionsIgnoreTheCurrentCLocale) {
  // A process whose C library locale writes "," must still read and write
  // exactly as the separator it is given says.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, kCommaLocale), nullptr);
  EXPECT_EQ(ReadNumber("1.5", '.'), X(1.5L));
  EXPECT_EQ(ReadNumber("1,5", '.'), std::nullopt);
  EXPECT_EQ(ReadNumber("1,5", ','), X(1.5L));
  EXPECT_EQ(FormatResult(X(3.14159L), '.'), "3.14");
  EXPECT_EQ(FormatResult(X(1.5e20L), '.'), "1.5E20");
  EXPECT_EQ(FormatResult(X(3.14159L), ','), "3,14");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace orifice
