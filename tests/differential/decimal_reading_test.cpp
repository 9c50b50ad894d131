// SPDX-License-Identifier: MIT
// Decimal texts to the double-extended format against the exact model: the
// nearest value of the digits times a power of ten, computed on big integers
// as an exact fraction and rounded by hand. Hard cases (halfway points with
// long tails, the subnormal and overflow edges, texts longer than any halfway
// point), then random texts and texts near random halfway points.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "calc/number_text.hpp"
#include "exact_model.hpp"
#include "extended/decimal_reading.hpp"
#include "extended/powers_of_five.hpp"

namespace {

using exact_model::cpp_int;
using orifice::ExtendedBits;

// The model's value as the format's bits.
ExtendedBits BitsOfModel(const exact_model::Num& n) {
  const auto sign = static_cast<std::uint16_t>(n.negative ? 0x8000 : 0);
  if (n.IsZero()) return {0, sign};
  const std::int64_t lead = exact_model::Msb(n.mantissa);
  const std::int64_t exponent = n.exponent + lead;  // of the leading bit
  if (exponent < -16382) {                          // subnormal: units of 2^-16445
    return {static_cast<std::uint64_t>(n.mantissa << static_cast<unsigned>(n.exponent + 16445)), sign};
  }
  return {static_cast<std::uint64_t>(n.mantissa << static_cast<unsigned>(63 - lead)),
          static_cast<std::uint16_t>(sign | (exponent + 16383))};
}

const ExtendedBits kInfinity{1ULL << 63, 0x7fff};

// The nearest value to digits x 10^exponent (digits a decimal integer),
// infinity beyond the range.
ExtendedBits Expected(bool negative, const std::string& digits, long exponent) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
  const cpp_int n(digits.substr(first));  // without leading zeros, which would make it octal
  const cpp_int power = boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(std::labs(exponent)));
  try {
    exact_model::Num value = exponent >= 0 ? exact_model::Fraction(n * power, 1, exact_model::kExtended)
                                           : exact_model::Fraction(n, power, exact_model::kExtended);
    value.negative = negative;
    return BitsOfModel(value);
  } catch (const exact_model::FaultRaised&) {
    ExtendedBits infinity = kInfinity;
    if (negative) infinity.signExponent |= 0x8000;
    return infinity;
  }
}

std::string Hex(ExtendedBits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, b.signExponent, b.significand);
  return text;
}

// A number as the production code takes it: its digits split at a point
// after `integerDigits` of them, and a power of ten.
struct Text {
  bool negative = false;
  std::string digits;
  std::size_t integerDigits = 0;
  long exponent = 0;  // the value is digits x 10^(exponent - (digits.size() - integerDigits))

  long Scale() const { return exponent - static_cast<long>(digits.size() - integerDigits); }
  std::string Shown() const {
    std::string shown = negative ? "-" : "";
    const std::string head = digits.substr(0, integerDigits), tail = digits.substr(integerDigits);
    const auto cut = [](const std::string& s) {
      return s.size() <= 60 ? s
                            : s.substr(0, 25) + "...(" + std::to_string(s.size()) + " digits)..." +
                                  s.substr(s.size() - 25);
    };
    return shown + cut(head) + "." + cut(tail) + "e" + std::to_string(exponent);
  }
};

// Compares one text; an empty string when the two agree.
std::string Compare(const Text& t) {
  const std::string_view all(t.digits);
  const auto digits =
      orifice::DecimalDigits::Of(all.substr(0, t.integerDigits), all.substr(t.integerDigits)).value();
  const ExtendedBits got =
      orifice::BitsOf(orifice::ExtendedFromDecimal(t.negative, digits, static_cast<int>(t.exponent)));
  const ExtendedBits want = Expected(t.negative, t.digits, t.Scale());
  if (got == want) return {};
  return "got " + Hex(got) + ", want " + Hex(want) + " for " + t.Shown();
}

// Integer digits d, value d x 10^q, as a text with the point after the
// first digit (and the power of ten moved to match).
Text Scientific(const std::string& d, long q, bool negative = false) {
  return Text{negative, d, 1, q + static_cast<long>(d.size()) - 1};
}

// The exact decimal expansion of (2m + 1) x 2^(e - 1), the point halfway
// between m x 2^e and (m + 1) x 2^e: its digits and power of ten.
struct Decimal {
  std::string digits;
  long q;
};
Decimal Halfway(const cpp_int& m, long e) {
  const cpp_int odd = 2 * m + 1;
  if (e - 1 >= 0) return {cpp_int(odd << static_cast<unsigned>(e - 1)).str(), 0};
  return {cpp_int(odd * boost::multiprecision::pow(cpp_int(5), static_cast<unsigned>(1 - e))).str(), e - 1};
}

// The texts around one halfway point: the point itself, and it with digits
// of nothing, all zeros or a last 1 appended so that the tail reaches
// `tailTo` digits, and a hair below it (its last digit lowered, nines to
// `tailTo`). The names are what each must read as.
struct NamedText {
  std::string what;
  Text text;
};
std::vector<NamedText> AroundHalfway(const std::string& where, const cpp_int& m, long e, std::size_t tailTo) {
  const Decimal h = Halfway(m, e);
  const auto padded = [&](char fill, char last) {
    std::string d = h.digits;
    const std::size_t extra = tailTo > d.size() ? tailTo - d.size() : 1;
    d.append(extra - 1, fill);
    d += last;
    return Scientific(d, h.q - static_cast<long>(extra));
  };
  std::string lowered = h.digits;
  --lowered.back();  // an odd multiple of a power of five ends in 5 (or, for e > 0, is no tie to lower)
  std::vector<NamedText> texts = {
      {where + ": the halfway point itself", Scientific(h.digits, h.q)},
      {where + ": the halfway point and zeros", padded('0', '0')},
      {where + ": a 1 after the halfway point", padded('0', '1')},
  };
  if (e <= 0) {
    lowered.append(tailTo > lowered.size() ? tailTo - lowered.size() : 1, '9');
    texts.push_back({where + ": a hair below the halfway point",
                     Scientific(lowered, h.q - static_cast<long>(lowered.size() - h.digits.size()))});
  }
  return texts;
}

// Each table entry: 5^(56 j) lies in [B, B + 1) x 2^e with B's top bit set,
// and is B x 2^e for j = 0; the small powers are exact.
TEST(PowersOfFive, TableAgreesWithBigIntegers) {
  namespace d = orifice::detail;
  for (int j = d::kFirstPowerOfFiveStep; j <= d::kLastPowerOfFiveStep; ++j) {
    const d::PowerOfFive128& p = d::kPowersOfFive128[static_cast<std::size_t>(j - d::kFirstPowerOfFiveStep)];
    SCOPED_TRACE(j);
    EXPECT_NE(p.high >> 63, 0u);
    const cpp_int b = (cpp_int(p.high) << 64) | p.low;
    const cpp_int power =
        boost::multiprecision::pow(cpp_int(5), static_cast<unsigned>(std::abs(j) * d::kPowerOfFiveStep));
    // Both sides times 2^-e (e < 0 below 5^56) and, for negative powers, times 5^(56 |j|).
    const cpp_int scale = p.binaryExponent >= 0 ? cpp_int(1) << p.binaryExponent : cpp_int(1);
    const cpp_int unscale = p.binaryExponent < 0 ? cpp_int(1) << -p.binaryExponent : cpp_int(1);
    if (j >= 0) {
      EXPECT_LE(b * scale, power * unscale);
      EXPECT_LT(power * unscale, (b + 1) * scale);
      if (j == 0) {
        EXPECT_EQ(b * scale, power * unscale);
      }
    } else {
      EXPECT_LE(b * power * scale, unscale);
      EXPECT_LT(unscale, (b + 1) * power * scale);
    }
  }
  cpp_int power = 1;
  for (const orifice::Uint128 small : d::kSmallPowersOfFive) {
    EXPECT_EQ((cpp_int(static_cast<std::uint64_t>(small >> 64)) << 64) | static_cast<std::uint64_t>(small),
              power);
    power *= 5;
  }
}

TEST(DecimalReading, HardCasesAgreeWithTheModel) {
  const cpp_int two64 = cpp_int(1) << 64;
  std::vector<NamedText> cases;
  const auto add = [&cases](std::vector<NamedText> more) {
    cases.insert(cases.end(), more.begin(), more.end());
  };
  // Between 1 and 1 + 2^-63 (even below), 1 + 2^-63 and 1 + 2^-62 (odd
  // below), with the deciding digit at 700 and the tail to 5,000 digits.
  add(AroundHalfway("1 + 2^-64", two64 / 2, -63, 700));
  add(AroundHalfway("1 + 3 x 2^-64", two64 / 2 + 1, -63, 5000));
  add(AroundHalfway("below 2^64", two64 - 1, 0, 40));
  add(AroundHalfway("a bore of 18.2 mm", cpp_int(0x91968f8c2f7d6800ULL), -59, 100));
  // The subnormals: half the smallest (0 or it), between the first two, the
  // largest and the smallest normal value, and the halfway point with the
  // most digits (about 11,500) with its deciding digit beyond 11,600.
  add(AroundHalfway("half the smallest subnormal", 0, -16445, 11600));
  add(AroundHalfway("3 x 2^-16446", 1, -16445, 9000));
  add(AroundHalfway("the largest subnormal", two64 / 2 - 1, -16445, 11550));
  add(AroundHalfway("the smallest normal", two64 / 2, -16445, 11550));
  add(AroundHalfway("the longest halfway point", two64 - 1, -16444, 12000));
  add(AroundHalfway("the longest halfway point, far tail", two64 - 3, -16444, 40000));
  // The largest finite value and the first beyond it.
  add(AroundHalfway("the largest finite value", two64 - 1, 16384 - 64, 4940));
  cases.push_back({"the largest finite value, 21 digits", Scientific("118973149535723176502", 4912)});
  cases.push_back({"just beyond it", Scientific("118973149535723176509", 4912)});
  // Powers of ten at the ends of the range and beyond the grammar's exponents.
  for (const long q : {-4952L, -4951L, -4950L, -4940L, -4933L, 4931L, 4932L, 4933L, -100000L, 100000L}) {
    cases.push_back({"10^" + std::to_string(q), Scientific("1", q)});
    cases.push_back({"2 x 10^" + std::to_string(q), Scientific("2", q, true)});
  }
  // Many zeros: leading, trailing and inside, with the point anywhere.
  cases.push_back({"100,000 leading zeros", Text{false, std::string(100000, '0') + "123", 100000, 0}});
  cases.push_back({"trailing zeros make the power", Text{false, "7" + std::string(4000, '0'), 4001, -4000}});
  cases.push_back({"a 1 after 50,000 zeros", Text{false, "3" + std::string(50000, '0') + "1", 1, 0}});
  cases.push_back({"zeros only", Text{true, std::string(30000, '0'), 10, 4000}});
  cases.push_back({"19 and 20 digits, powers 27 and 28", Text{false, "12345678901234567891", 20, 28}});

  int failures = 0;
  for (const NamedText& c : cases) {
    const std::string mismatch = Compare(c.text);
    if (!mismatch.empty()) ADD_FAILURE() << c.what << ": " << mismatch << (++failures, "");
  }
  EXPECT_EQ(failures, 0) << "of " << cases.size() << " cases";
}

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : random_(seed) {}
  long Between(long lo, long hi) {
    return lo + static_cast<long>(random_() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  std::string Digits(std::size_t count) {
    std::string d;
    for (std::size_t i = 0; i < count; ++i) d += static_cast<char>('0' + random_() % 10);
    return d;
  }
  std::uint64_t Bits() { return random_(); }

 private:
  std::mt19937_64 random_;
};

// Runs a comparison on many texts and reports the first few mismatches.
template <typename Generate>
void Expect(int count, Generate generate) {
  int mismatches = 0;
  for (int i = 0; i < count; ++i) {
    const std::string mismatch = Compare(generate());
    if (!mismatch.empty() && ++mismatches <= 5) ADD_FAILURE() << mismatch;
  }
  EXPECT_EQ(mismatches, 0) << "of " << count << " texts";
}

// Random digits, mostly 20 to 80 of them and now and then thousands, with
// powers of ten over the whole range and a little beyond.
TEST(DecimalReading, RandomTextsAgreeWithTheModel) {
  Draw draw(20261231);
  Expect(30000, [&] {
    const auto count =
        static_cast<std::size_t>(draw.Between(0, 9) == 0 ? draw.Between(1, 3000) : draw.Between(1, 80));
    const std::string digits = draw.Digits(count);
    return Text{draw.Between(0, 1) == 1, digits,
                static_cast<std::size_t>(draw.Between(0, static_cast<long>(count))),
                draw.Between(-5000, 5000)};
  });
}

// Texts at and around the halfway points of random values across the whole
// range, subnormals included: the texts that the 128-bit bounds cannot
// decide.
TEST(DecimalReading, TextsNearHalfwayPointsAgreeWithTheModel) {
  Draw draw(20261232);
  Expect(1500, [&] {
    const int biased = static_cast<int>(draw.Between(0, 9) == 0 ? draw.Between(0, 0x7ffe)
                                                                : draw.Between(16383 - 200, 16383 + 200));
    std::uint64_t m = draw.Bits();
    m = biased == 0 ? m >> 1 : m | (1ULL << 63);
    const long e = (biased == 0 ? 1 : biased) - 16383 - 63;
    const Decimal h = Halfway(m, e);
    Text t = Scientific(h.digits, h.q, draw.Between(0, 1) == 1);
    switch (draw.Between(0, 3)) {
      case 0:  // the halfway point
        break;
      case 1: {  // cut short: just below it
        const auto keep = static_cast<std::size_t>(draw.Between(1, static_cast<long>(t.digits.size())));
        t = Scientific(t.digits.substr(0, keep), h.q + static_cast<long>(t.digits.size() - keep), t.negative);
        break;
      }
      case 2:  // a 1 far behind: just above it
        t.digits += std::string(static_cast<std::size_t>(draw.Between(0, 2000)), '0') + "1";
        t.exponent = h.q + static_cast<long>(h.digits.size()) - 1;
        break;
      default:  // zeros behind: still the halfway point
        t.digits += std::string(static_cast<std::size_t>(draw.Between(1, 2000)), '0');
        break;
    }
    t.integerDigits = static_cast<std::size_t>(
        draw.Between(0, static_cast<long>(std::min<std::size_t>(t.digits.size(), 30))));
    t.exponent -= 1 - static_cast<long>(t.integerDigits);  // keeps the value
    return t;
  });
}

// Through the field grammar too: long texts with the exponents it allows.
TEST(DecimalReading, ReadNumberRejectsOnlyBeyondTheRange) {
  Draw draw(20261233);
  int mismatches = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string digits = draw.Digits(static_cast<std::size_t>(draw.Between(20, 80)));
    const long exponent = draw.Between(-4900, 4900);
    const std::string text = digits.substr(0, 3) + "." + digits.substr(3) + "e" + std::to_string(exponent);
    const auto got = orifice::ReadNumber(text, '.');
    const ExtendedBits want = Expected(false, digits, exponent - static_cast<long>(digits.size() - 3));
    const bool same = want == kInfinity ? !got.has_value() : got && orifice::BitsOf(*got) == want;
    if (!same && ++mismatches <= 5) ADD_FAILURE() << text << ": want " << Hex(want);
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
