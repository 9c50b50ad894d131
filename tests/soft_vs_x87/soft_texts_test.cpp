// SPDX-License-Identifier: MIT
// Reading, writing and whole Calculate commands on both back ends, which must
// agree to the bit and to the byte. The other back end is the twin library.
//
// Cases: 200,000 texts, 200,000 values and 40,000 commands by default (a
// fifth, a fifth and a 25th of ORIFICE_DIFFERENTIAL_CASES when it is set).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/form_rules.hpp"
#include "test_support/twin.hpp"

namespace {

long CaseCount() {
  const char* text = std::getenv("ORIFICE_DIFFERENTIAL_CASES");
  const long operations = text == nullptr || *text == '\0' ? 1000000 : std::strtol(text, nullptr, 10);
  return operations / 5;
}

std::string Hex(twin::Bits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, b.signExponent, b.significand);
  return text;
}

std::string Shown(const std::optional<twin::Bits>& b) {
  return b ? Hex(*b) : "rejected";
}

// Texts of the number fields' grammar and a little beyond it: short and long
// mantissas, exponents near the ends of the range and of the subnormals,
// the exact decimal expansions of random values (near ties), stray bytes.
class Texts {
 public:
  explicit Texts(std::uint64_t seed) : random_(seed) {}

  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Below(10));
    return digits;
  }

  std::string Number(char separator) {
    std::string text(static_cast<std::size_t>(Below(4) == 0 ? Below(3) : 0), ' ');
    switch (Below(3)) {
      case 0:
        text += '-';
        break;
      case 1:
        if (Below(4) == 0) text += '+';
        break;
      default:
        break;
    }
    if (Below(6) == 0) {  // the exact expansion of a random value, cut somewhere
      char expansion[128];
      const long double x =
          std::ldexp(static_cast<long double>(random_() | (1ULL << 63)), Below(32800) - 16445 - 63);
      std::snprintf(expansion, sizeof expansion, "%.*Le", 15 + Below(60), x);
      for (char* c = expansion; *c != '\0'; ++c) {
        if (*c == '.') *c = separator;
      }
      return text + expansion;
    }
    const int length = Below(8) == 0 ? 20 + Below(200) : 1 + Below(22);
    std::string mantissa = Digits(length);
    if (Below(3) == 0) mantissa.insert(0, std::string(static_cast<std::size_t>(Below(30)), '0'));
    if (Below(2) == 0)
      mantissa.insert(static_cast<std::size_t>(Below(static_cast<int>(mantissa.size()) + 1)), 1, separator);
    text += mantissa;
    if (Below(2) == 0) {
      text += Below(2) ? 'e' : 'E';
      int exponent = 0;
      switch (Below(4)) {
        case 0:
          exponent = Below(81) - 40;
          break;
        case 1:
          exponent = Below(10000) - 5000;
          break;
        case 2:
          exponent = 4900 + Below(60);
          break;  // the top of the range
        default:
          exponent = -4900 - Below(80);
          break;  // subnormals and below
      }
      if (exponent < 0)
        text += '-';
      else if (Below(3) == 0)
        text += '+';
      text += std::to_string(std::abs(exponent));
    }
    if (Below(8) == 0) text += std::string(static_cast<std::size_t>(1 + Below(2)), ' ');
    if (Below(40) == 0)
      text.insert(static_cast<std::size_t>(Below(static_cast<int>(text.size()) + 1)), 1,
                  static_cast<char>(Below(256)));
    return text;
  }

  twin::Bits Value() {
    twin::Bits b{random_(), static_cast<std::uint16_t>(random_())};
    const int exponent = b.signExponent & 0x7fff;
    switch (Below(6)) {
      case 0:
        b.signExponent = static_cast<std::uint16_t>((b.signExponent & 0x8000) | (16383 + Below(140) - 70));
        break;
      case 1:
        b.signExponent = static_cast<std::uint16_t>((b.signExponent & 0x8000) | (16383 - 10 + Below(80)));
        break;
      default:
        break;
    }
    // Canonical: the leading bit set exactly when the exponent is not zero.
    if ((b.signExponent & 0x7fff) == 0)
      b.significand &= ~(1ULL << 63);
    else
      b.significand |= 1ULL << 63;
    if (Below(4) == 0) {  // a short decimal-looking value: ties at the second decimal
      const long double x = static_cast<long double>(Below(2000000)) / 1000 + (Below(2) ? 0.005L : 0);
      std::uint64_t m = 0;
      std::uint16_t se = 0;
      std::memcpy(&m, &x, 8);
      std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, 2);
      b = {m, se};
    }
    (void)exponent;
    return b;
  }

 private:
  std::mt19937_64 random_;
};

TEST(SoftVersusX87, ReadNumber) {
  Texts g(11);
  const long cases = CaseCount();
  long mismatches = 0;
  for (long i = 0; i < cases; ++i) {
    const char separator = g.Below(4) == 0 ? ',' : '.';
    const std::string text = g.Number(separator);
    const auto own = own::ReadNumber(text, separator);
    const auto other = twin::ReadNumber(text, separator);
    if (own != other && ++mismatches <= 5) {
      ADD_FAILURE() << "\"" << text << "\": " << Shown(own) << " against " << Shown(other);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << cases << " texts";
}

TEST(SoftVersusX87, FormatResult) {
  Texts g(12);
  const long cases = CaseCount();
  long mismatches = 0;
  for (long i = 0; i < cases; ++i) {
    const twin::Bits value = g.Value();
    const char separator = g.Below(2) ? ',' : '.';
    const std::string own = own::FormatResult(value, separator);
    const std::string other = twin::FormatResult(value, separator);
    if (own != other && ++mismatches <= 5) ADD_FAILURE() << Hex(value) << ": " << own << " against " << other;
  }
  EXPECT_EQ(mismatches, 0) << "of " << cases << " values";
}

TEST(SoftVersusX87, CalculateCommands) {
  Texts g(13);
  // Every nominal size, and two that are none.
  std::vector<std::string> sizes(orifice::kNominalSizes.begin(), orifice::kNominalSizes.end());
  sizes.insert(sizes.end(), {"DN7,5", "DNx"});
  const long cases = CaseCount() / 5;
  long mismatches = 0;
  for (long i = 0; i < cases; ++i) {
    const std::string size = sizes[static_cast<std::size_t>(g.Below(static_cast<int>(sizes.size())))];
    // Mostly working values with two decimals, sometimes any text.
    const auto field = [&g] {
      if (g.Below(4) == 0) return g.Number('.');
      return std::to_string(g.Below(20000) / 100) + "." + std::to_string(10 + g.Below(90));
    };
    const std::string first = field();
    const std::string velocity = g.Below(3) == 0 ? g.Number('.') : "0." + std::to_string(1 + g.Below(999));
    const bool borePage = g.Below(2) == 0;
    const twin::Outcome own = borePage ? own::CalculateBorePage(size, first, velocity, '.')
                                       : own::CalculateHeadLossPage(size, first, velocity, '.');
    const twin::Outcome other = borePage ? twin::CalculateBorePage(size, first, velocity, '.')
                                         : twin::CalculateHeadLossPage(size, first, velocity, '.');
    if (!(own == other) && ++mismatches <= 5) {
      ADD_FAILURE() << (borePage ? "bore page " : "head-loss page ") << size << " \"" << first << "\" \""
                    << velocity << "\": " << own.boreMm << own.lossKPa << " " << own.lossMetres << " against "
                    << other.boreMm << other.lossKPa << " " << other.lossMetres;
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << cases << " commands";
}

}  // namespace
