// SPDX-License-Identifier: MIT
// Nanoseconds per Calculate command (texts to report) and per conversion.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/code_basis.hpp"
#include "calc/number_text.hpp"
#include "extended/decimal18.hpp"
#include "extended/power.hpp"

namespace {

void BM_CalculateBorePage(benchmark::State& state) {
  for (auto _ : state) {
    auto outcome = orifice::CalculateBorePage("DN65", "20", "1.0", '.');
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_CalculateBorePage);

void BM_CalculateHeadLossPage(benchmark::State& state) {
  for (auto _ : state) {
    auto outcome = orifice::CalculateHeadLossPage("DN65", "10", "1.0", '.');
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_CalculateHeadLossPage);

// The same two pages on the fire codes' basis: the inner diameter read too,
// the report written by CodeOutcomeOf.
void BM_CodeBorePage(benchmark::State& state) {
  const orifice::CodePageTexts texts{"DN65", "20", "1.0", "68", std::nullopt};
  for (auto _ : state) {
    auto outcome = orifice::CodeOutcomeOf(orifice::CalcPage::Bore, texts,
                                          orifice::CalculateCodeResults(orifice::CalcPage::Bore, texts, '.'));
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_CodeBorePage);

void BM_CodeHeadLossPage(benchmark::State& state) {
  const orifice::CodePageTexts texts{"DN65", "10", "1.0", "68", std::nullopt};
  for (auto _ : state) {
    auto outcome =
        orifice::CodeOutcomeOf(orifice::CalcPage::HeadLoss, texts,
                               orifice::CalculateCodeResults(orifice::CalcPage::HeadLoss, texts, '.'));
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_CodeHeadLossPage);

void BM_CalculateInputError(benchmark::State& state) {
  for (auto _ : state) {
    auto outcome = orifice::CalculateBorePage("DN65", "1..2", "1.0", '.');
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_CalculateInputError);

void BM_ReadNumber(benchmark::State& state) {
  const std::string texts[] = {"20", "1.0", "18.198173837975265", "  -1.5e-3 "};
  std::size_t i = 0;
  for (auto _ : state) {
    auto value = orifice::ReadNumber(texts[i++ & 3], '.');
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ReadNumber);

void BM_FormatResult(benchmark::State& state) {
  const orifice::Extended values[] = {orifice::Extended(18.198173837975265),
                                      orifice::Extended(2367.5915898353837), orifice::Extended(0.005),
                                      orifice::Extended(1.5e20)};
  std::size_t i = 0;
  for (auto _ : state) {
    auto text = orifice::FormatResult(values[i++ & 3], '.');
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatResult);

// The 18 significant digits of doubles from 2^lowest to 2^(lowest + 2): the
// ranges [2^59, 2^61) and [2^126, 2^127) (argument 126: up to 2^127 only).
void BM_SignificantDigits(benchmark::State& state) {
  const auto lowest = static_cast<int>(state.range(0));
  const int width = lowest == 126 ? 1 : 2;
  std::vector<orifice::FiniteNonzero> values;
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 1024; ++i) {
    const double value = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                                    lowest + static_cast<int>(random() % static_cast<unsigned>(width)));
    values.push_back(orifice::FiniteNonzero::Of(orifice::BitsOf(orifice::Extended(value))).value());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto digits = orifice::SignificantDecimal18(values[i++ & 1023]);
    benchmark::DoNotOptimize(digits);
  }
}
BENCHMARK(BM_SignificantDigits)->Arg(59)->Arg(126);

// x^y over the formulas' arguments: bores, flows, C and inner diameters with
// their exponents 1.3, 1.852 and 4.87.
struct PowerArguments {
  orifice::Extended x;
  orifice::Extended y;
};
std::vector<PowerArguments> FormulaPowers() {
  std::vector<PowerArguments> arguments;
  std::mt19937_64 random(20261218);
  const struct {
    double low, high, y;
  } ranges[] = {{0.005, 0.5, 1.3}, {0.01, 1000, 1.852}, {90, 150, 1.852}, {0.005, 1, 4.87}};
  for (int i = 0; i < 1024; ++i) {
    const auto& r = ranges[i & 3];
    const double x = r.low * std::pow(r.high / r.low, static_cast<double>(random() >> 11) * 0x1p-53);
    arguments.push_back({orifice::Extended(x), orifice::Extended(r.y)});
  }
  return arguments;
}

void BM_Pow(benchmark::State& state) {
  const std::vector<PowerArguments> arguments = FormulaPowers();
  std::size_t i = 0;
  for (auto _ : state) {
    const PowerArguments& a = arguments[i++ & 1023];
    auto power = orifice::Pow(a.x, a.y);
    benchmark::DoNotOptimize(power);
  }
}
BENCHMARK(BM_Pow);

#if !defined(ORIFICE_EXTENDED_SOFT)
// The C library's powl on the same arguments: Pow's peer on the x87 unit.
void BM_Powl(benchmark::State& state) {
  const std::vector<PowerArguments> arguments = FormulaPowers();
  std::size_t i = 0;
  for (auto _ : state) {
    const PowerArguments& a = arguments[i++ & 1023];
    auto power = powl(a.x, a.y);
    benchmark::DoNotOptimize(power);
  }
}
BENCHMARK(BM_Powl);
#endif

}  // namespace

BENCHMARK_MAIN();
