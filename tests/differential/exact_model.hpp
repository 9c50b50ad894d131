// SPDX-License-Identifier: MIT
#pragma once

// An exact model of the orifice formulas, for differential checks.
//
// Every operation is carried out exactly on big integers (value = m x 2^e)
// and then rounded by hand: to 64 significant bits for each step, to 53 bits
// for each stored result, to nearest with ties to even, with the subnormal
// grids and overflow thresholds of the two formats. Constants are formed from
// exact fractions. Nothing here uses the processor's floating point for a
// step or the production code: the two can only agree by both being right.

#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace exact_model {

using boost::multiprecision::cpp_int;

enum class Fault { Invalid, DivisionByZero, Overflow };

struct BinaryFormat {
  int precision;        // significant bits
  std::int64_t minLsb;  // exponent of the smallest subnormal
  std::int64_t maxExp;  // values of 2^maxExp and more overflow
};
inline constexpr BinaryFormat kExtended{64, -16445, 16384};
inline constexpr BinaryFormat kDouble{53, -1074, 1024};

// A finite binary number: (-1)^negative x mantissa x 2^exponent.
struct Num {
  bool negative = false;
  cpp_int mantissa = 0;
  std::int64_t exponent = 0;

  bool IsZero() const { return mantissa == 0; }
};

// Thrown to end a formula at its first fault, as the processor's flags would.
struct FaultRaised {
  Fault fault;
};

inline std::int64_t Msb(const cpp_int& n) {
  return static_cast<std::int64_t>(boost::multiprecision::msb(n));
}

// Rounds (-1)^negative x (n + s) x 2^e to the format, where s is 0 when
// !sticky and lies strictly between 0 and 1 otherwise. The caller gives at
// least two bits below the format's last place whenever sticky is set.
inline Num Round(bool negative, cpp_int n, std::int64_t e, bool sticky, const BinaryFormat& f) {
  if (n == 0) {
    if (sticky) throw std::logic_error("model: not enough bits for rounding");
    return Num{negative, 0, 0};
  }
  const std::int64_t lead = Msb(n) + e;
  const std::int64_t lsb = std::max<std::int64_t>(lead - f.precision + 1, f.minLsb);
  if (lsb > e) {
    const std::int64_t shift = lsb - e;
    if (sticky && shift < 2) throw std::logic_error("model: not enough bits for rounding");
    cpp_int q = n >> static_cast<unsigned>(shift);
    const cpp_int rest = n - (q << static_cast<unsigned>(shift));
    const cpp_int half = cpp_int(1) << static_cast<unsigned>(shift - 1);
    if (rest > half || (rest == half && (sticky || (q & 1) != 0))) ++q;
    n = q;
    e = lsb;
  } else if (sticky) {
    throw std::logic_error("model: not enough bits for rounding");
  }
  if (n != 0 && Msb(n) + e >= f.maxExp) throw FaultRaised{Fault::Overflow};
  while (n != 0 && (n & 1) == 0) {  // keep mantissas short (and below 2^64)
    n >>= 1;
    ++e;
  }
  return Num{negative, n, e};
}

inline Num FromDouble(double x) {
  if (!std::isfinite(x)) throw std::invalid_argument("model: inputs are finite");
  int e = 0;
  const double m = std::frexp(std::fabs(x), &e);  // exact: m in [0.5, 1)
  const auto bits = static_cast<std::uint64_t>(std::ldexp(m, 53));
  return Num{std::signbit(x), cpp_int(bits), e - 53};
}

// The nearest value of the format to the fraction p / q (q > 0).
inline Num Fraction(const cpp_int& p, const cpp_int& q, const BinaryFormat& f) {
  // p / q = (p x 2^shift / q) x 2^-shift, the quotient of precision + 3 or 4
  // bits; a negative shift scales the divisor, so that no bit of p is lost.
  const std::int64_t shift = f.precision + 3 + Msb(q) - Msb(p);
  cpp_int scaled = p;
  cpp_int divisor = q;
  if (shift >= 0)
    scaled <<= static_cast<unsigned>(shift);
  else
    divisor <<= static_cast<unsigned>(-shift);
  cpp_int quotient, remainder;
  boost::multiprecision::divide_qr(scaled, divisor, quotient, remainder);
  return Round(false, quotient, -shift, remainder != 0, f);
}

inline Num Mul(const Num& a, const Num& b, const BinaryFormat& f = kExtended) {
  return Round(a.negative != b.negative, a.mantissa * b.mantissa, a.exponent + b.exponent, false, f);
}

inline Num Neg(Num a) {
  a.negative = !a.negative;
  return a;
}

inline Num Add(const Num& a, const Num& b, const BinaryFormat& f = kExtended) {
  if (a.IsZero() && b.IsZero()) return Num{a.negative && b.negative, 0, 0};
  const std::int64_t e = std::min(a.exponent, b.exponent);
  cpp_int x = a.mantissa << static_cast<unsigned>(a.exponent - e);
  cpp_int y = b.mantissa << static_cast<unsigned>(b.exponent - e);
  if (a.negative) x = -x;
  if (b.negative) y = -y;
  const cpp_int sum = x + y;
  if (sum == 0) return Num{false, 0, 0};  // an exact zero sum is +0 when rounding to nearest
  return Round(sum < 0, boost::multiprecision::abs(sum), e, false, f);
}

inline Num Sub(const Num& a, const Num& b, const BinaryFormat& f = kExtended) {
  return Add(a, Neg(b), f);
}

inline Num Div(const Num& a, const Num& b, const BinaryFormat& f = kExtended) {
  if (b.IsZero()) throw FaultRaised{a.IsZero() ? Fault::Invalid : Fault::DivisionByZero};
  if (a.IsZero()) return Num{a.negative != b.negative, 0, 0};
  // Enough quotient bits that the format's last place lies at least three
  // bits above the quotient's.
  const std::int64_t e = a.exponent - b.exponent + Msb(a.mantissa) - Msb(b.mantissa) - f.precision - 3;
  const std::int64_t shift = a.exponent - b.exponent - e;
  cpp_int numerator = a.mantissa, denominator = b.mantissa;
  if (shift >= 0)
    numerator <<= static_cast<unsigned>(shift);
  else
    denominator <<= static_cast<unsigned>(-shift);
  cpp_int quotient, remainder;
  boost::multiprecision::divide_qr(numerator, denominator, quotient, remainder);
  return Round(a.negative != b.negative, quotient, e, remainder != 0, f);
}

inline Num Sqrt(const Num& a, const BinaryFormat& f = kExtended) {
  if (a.IsZero()) return a;
  if (a.negative) throw FaultRaised{Fault::Invalid};
  cpp_int n = a.mantissa;
  std::int64_t e = a.exponent;
  if (e % 2 != 0) {
    n <<= 1;
    e -= 1;
  }
  // Scale by an even power of two so that the root has precision + 3 bits.
  std::int64_t k = f.precision + 3 - Msb(n) / 2;
  if (k < 0) k = 0;
  n <<= static_cast<unsigned>(2 * k);
  e -= 2 * k;
  cpp_int remainder;
  const cpp_int root = boost::multiprecision::sqrt(n, remainder);
  return Round(false, root, e / 2, remainder != 0, f);
}

// Rounds a double-extended step to double: a stored result.
inline Num Store(const Num& a) {
  return Round(a.negative, a.mantissa, a.exponent, false, kDouble);
}

inline long double ToLongDouble(const Num& a) {
  // Exact: the mantissa has at most 64 bits and the scale is a power of two.
  const long double m = static_cast<long double>(static_cast<unsigned long long>(a.mantissa));
  const long double v = std::ldexp(m, static_cast<int>(a.exponent));
  return a.negative ? -v : v;
}
inline double ToDouble(const Num& a) {
  const double m = static_cast<double>(static_cast<unsigned long long>(a.mantissa));
  const double v = std::ldexp(m, static_cast<int>(a.exponent));
  return a.negative ? -v : v;
}

inline Num Int(int v) {
  return Num{v < 0, cpp_int(v < 0 ? -v : v), 0};
}

// The four decimal constants, the double-extended values nearest to them.
struct Constants {
  Num nine_point_eight = Fraction(98, 10, kExtended);
  Num one_point_one_seven_five = Fraction(1175, 1000, kExtended);
  Num one_point_one = Fraction(11, 10, kExtended);
  Num nineteen_point_six = Fraction(196, 10, kExtended);
  Num one_point_seven_five = Fraction(175, 100, kExtended);  // exact
  // pi from 50 decimals: far from any tie of the 64-bit grid.
  Num pi = Fraction(cpp_int("314159265358979323846264338327950288419716939937510"),
                    cpp_int("100000000000000000000000000000000000000000000000000"), kExtended);
};

inline const Constants& K() {
  static const Constants constants;
  return constants;
}

template <typename T>
struct Result {
  std::optional<T> value;
  std::optional<Fault> fault;
};

// xi of the plate, stored.
inline Num ResistanceSteps(const Num& D, const Num& d) {
  Num q = Div(D, d);
  q = Mul(q, q);
  const Num t1 = Mul(q, K().one_point_seven_five);
  Num x = Div(d, D);
  x = Mul(x, x);
  const Num t2 = Mul(Sub(K().one_point_one, x), t1);
  Num s = Div(t2, Sub(K().one_point_one_seven_five, x));
  s = Sub(s, Int(1));
  return Store(Mul(s, s));
}

struct Loss {
  double xi;
  double p;
  long double m;
};

inline Result<Loss> HeadLoss(double pipe, double bore, double velocity) {
  try {
    const Num D = FromDouble(pipe), d = FromDouble(bore), v = FromDouble(velocity);
    const Num xi = ResistanceSteps(D, d);
    Num a = Mul(v, v);
    const Num k = Mul(Int(10), xi);
    a = Mul(a, k);
    const Num p = Store(Div(a, K().nineteen_point_six));
    const Num m = Div(p, K().nine_point_eight);
    return {Loss{ToDouble(xi), ToDouble(p), ToLongDouble(m)}, std::nullopt};
  } catch (const FaultRaised& raised) {
    return {std::nullopt, raised.fault};
  }
}

// x = (d/D)^2, the smaller root of c x^2 - (1.175 c + 1.75) x + 1.925 = 0.
inline Num SmallerRoot(const Num& c) {
  const Num b = Add(Mul(K().one_point_one_seven_five, c), K().one_point_seven_five);
  Num e = Mul(b, b);
  Num w = Mul(Int(4), c);
  w = Mul(w, K().one_point_seven_five);
  w = Mul(w, K().one_point_one);
  e = Sqrt(Sub(e, w));
  const Num n = Add(e, Neg(b));
  const Num k = Mul(Int(-2), c);
  return Div(n, k);
}

struct Bore {
  double r;
  double c;
  double d;
};

inline Result<Bore> BoreFromHead(double pipe, double headKPa, double velocity) {
  try {
    const Num D = FromDouble(pipe), h = FromDouble(headKPa), v = FromDouble(velocity);
    Num t = Mul(v, v);
    t = Mul(t, Int(10));
    Num u = Mul(h, Int(2));
    u = Mul(u, K().nine_point_eight);
    const Num r = Store(Div(u, t));
    const Num c = Store(Add(Sqrt(r), Int(1)));
    const Num d = Store(Mul(Sqrt(SmallerRoot(c)), D));
    return {Bore{ToDouble(r), ToDouble(c), ToDouble(d)}, std::nullopt};
  } catch (const FaultRaised& raised) {
    return {std::nullopt, raised.fault};
  }
}

// The fire codes' form: the coefficient on di and dk = bore - 1, the loss
// in kPa as zeta1 Vk^2 500 / 981; the bore from r = 1962 h / (100 Vk^2).
inline Result<double> CodePlateLossKPa(double inner, double bore, double velocity) {
  try {
    const Num dk = Store(Sub(FromDouble(bore), Int(1)));
    const Num xi = ResistanceSteps(FromDouble(inner), dk);
    const Num v = FromDouble(velocity);
    Num a = Mul(v, v);
    const Num k = Mul(Int(500), xi);
    a = Mul(a, k);
    return {ToDouble(Store(Div(a, Int(981)))), std::nullopt};
  } catch (const FaultRaised& raised) {
    return {std::nullopt, raised.fault};
  }
}

struct CodeBore {
  double r;
  double dk;
  double bore;
};

inline Result<CodeBore> CodeBoreFromHead(double inner, double metres, double velocity) {
  try {
    const Num D = FromDouble(inner), h = FromDouble(metres), v = FromDouble(velocity);
    Num t = Mul(v, v);
    t = Mul(t, Int(100));
    const Num u = Mul(h, Int(1962));
    const Num r = Store(Div(u, t));
    const Num c = Store(Add(Sqrt(r), Int(1)));
    const Num dk = Store(Mul(Sqrt(SmallerRoot(c)), D));
    const Num bore = Store(Add(dk, Int(1)));
    return {CodeBore{ToDouble(r), ToDouble(dk), ToDouble(bore)}, std::nullopt};
  } catch (const FaultRaised& raised) {
    return {std::nullopt, raised.fault};
  }
}

// 4000 q / (di^2 pi).
inline Result<double> VelocityFromFlow(double flow, double inner) {
  try {
    const Num D = FromDouble(inner);
    const Num area = Mul(Mul(D, D), K().pi);
    return {ToDouble(Store(Div(Mul(FromDouble(flow), Int(4000)), area))), std::nullopt};
  } catch (const FaultRaised& raised) {
    return {std::nullopt, raised.fault};
  }
}

// The head as the bore page forms it from metres: metres x 10, stored.
inline double HeadKPa(double metres) {
  return ToDouble(Store(Mul(FromDouble(metres), Int(10))));
}

}  // namespace exact_model
