// SPDX-License-Identifier: MIT
// Nanoseconds per Calculate command (texts to report) and per conversion.
#include <benchmark/benchmark.h>

#include <string>

#include "calc/calculate.hpp"
#include "calc/number_text.hpp"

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
  const long double values[] = {18.198173837975265L, 2367.5915898353837L, 0.005L, 1.5e20L};
  std::size_t i = 0;
  for (auto _ : state) {
    auto text = orifice::FormatResult(values[i++ & 3], '.');
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatResult);

}  // namespace

BENCHMARK_MAIN();
