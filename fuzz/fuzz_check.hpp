// SPDX-License-Identifier: MIT
#pragma once

// Checks shared by the fuzz targets. They restate the rules of the number
// texts in a form of their own (a state machine, not the scanner of the
// production code), so that a fuzz target can judge what it is given.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_check {

[[noreturn]] inline void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "property violated: %s\ntext: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

inline bool Digit(char c) {
  return c >= '0' && c <= '9';
}

// What the field grammar says of a text: whether it has the shape, and the
// order of magnitude of its value (so that 10^(order-1) <= |value| < 10^order
// for a non-zero mantissa).
struct Shape {
  bool valid = false;
  bool negative = false;
  bool zeroMantissa = true;
  long order = 0;
};

inline Shape ParseShape(std::string_view text, char separator) {
  enum State { Lead, Sign, Int, Sep, Frac, Exp, ExpSign, ExpDigits, Trail, Reject };
  State state = Lead;
  Shape shape;
  long integerDigits = 0;  // after leading zeros
  long leadingFractionZeros = 0;
  bool fractionNonZeroSeen = false;
  std::string exponentDigits;
  bool exponentNegative = false;
  for (const char c : text) {
    switch (state) {
      case Lead:
        state = c == ' '                 ? Lead
                : (c == '+' || c == '-') ? Sign
                : Digit(c)               ? Int
                : c == separator         ? Sep
                                         : Reject;
        if (c == '-') shape.negative = true;
        break;
      case Sign:
        state = Digit(c) ? Int : c == separator ? Sep : Reject;
        break;
      case Int:
        state = Digit(c)                 ? Int
                : c == separator         ? Sep
                : (c == 'e' || c == 'E') ? Exp
                : c == ' '               ? Trail
                                         : Reject;
        break;
      case Sep:
      case Frac:
        state = Digit(c) ? Frac : (c == 'e' || c == 'E') ? Exp : c == ' ' ? Trail : Reject;
        break;
      case Exp:
        state = (c == '+' || c == '-') ? ExpSign : Digit(c) ? ExpDigits : c == ' ' ? Trail : Reject;
        if (c == '-') exponentNegative = true;
        break;
      case ExpSign:
      case ExpDigits:
        state = Digit(c) ? ExpDigits : c == ' ' ? Trail : Reject;
        break;
      case Trail:
        state = c == ' ' ? Trail : Reject;
        break;
      case Reject:
        return shape;
    }
    if (state == Int && Digit(c)) {
      if (c != '0' || integerDigits > 0) ++integerDigits;
      if (c != '0') shape.zeroMantissa = false;
    }
    if (state == Frac) {
      if (c != '0') {
        shape.zeroMantissa = false;
        fractionNonZeroSeen = true;
      } else if (!fractionNonZeroSeen) {
        ++leadingFractionZeros;
      }
    }
    if (state == ExpDigits && Digit(c)) exponentDigits += c;
  }
  if (state == Lead || state == Sign || state == Reject) return shape;

  // The exponent takes digits while its value is below 500: every digit is
  // taken when all of them but the last give less than 500.
  long exponent = 0;
  for (const char c : exponentDigits) {
    if (exponent >= 500) return shape;  // a digit left over
    exponent = exponent * 10 + (c - '0');
  }
  shape.valid = true;
  if (exponentNegative) exponent = -exponent;
  shape.order = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
  return shape;
}

// Whether a text has the shape of a result: "-"? digits separator two digits
// (no leading zero but in "0.xx", never "-0.00"), or the scientific form with
// at most 15 significant digits, or INF, -INF, NAN.
inline bool IsResultShape(std::string_view t, char separator) {
  if (t == "INF" || t == "-INF" || t == "NAN") return true;
  std::size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) ++i;
  const std::size_t e = t.find('E');
  if (e == std::string_view::npos) {
    const std::size_t sep = t.find(separator, i);
    if (sep == std::string_view::npos || sep == i || t.size() != sep + 3) return false;
    for (std::size_t k = i; k < t.size(); ++k) {
      if (k != sep && !Digit(t[k])) return false;
    }
    if (t[i] == '0' && sep != i + 1) return false;  // leading zero
    if (negative && t.substr(i) == std::string{'0', separator, '0', '0'}) return false;
    return true;
  }
  // Scientific.
  if (i >= t.size() || t[i] < '1' || t[i] > '9') return false;
  std::size_t significant = 1;
  std::size_t k = i + 1;
  if (k < e) {
    if (t[k] != separator || k + 1 >= e) return false;
    for (++k; k < e; ++k, ++significant) {
      if (!Digit(t[k])) return false;
    }
    if (t[e - 1] == '0') return false;  // trailing zeros are dropped
  }
  if (significant > 15) return false;
  const std::string_view exponent = t.substr(e + 1);
  if (exponent.empty() || exponent[0] == '0') return false;
  for (const char c : exponent) {
    if (!Digit(c)) return false;
  }
  return std::atol(std::string(exponent).c_str()) >= 18;
}

}  // namespace fuzz_check
