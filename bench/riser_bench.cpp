// SPDX-License-Identifier: MIT
// A riser of 100 outlets read, walked and written, as CSV and as the sheet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "formats/riser.hpp"

namespace {

std::string RiserOf100() {
  std::string text = "编号,楼层,elevation,size,inner,flow\n";
  for (int k = 0; k < 100; ++k) {
    text += "XHL-1," + std::to_string(k + 1) + "F," + std::to_string(3 * k) + ",DN65,68,5\n";
  }
  return text;
}

void RunOnce(benchmark::State& state, bool sheet) {
  std::string file = RiserOf100();
  orifice::formats::RiserOptions options;
  options.riser = {"3.20", "-5", "150", "10", "120", "0.2", "", "", ""};
  options.fireCodes = true;
  options.sheet = sheet;
  options.head.date = "2027-01-05";
  std::FILE* sink = std::fopen("/dev/null", "wb");
  std::FILE* err = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    std::FILE* in = fmemopen(file.data(), file.size(), "rb");
    const int status = orifice::formats::RunRiser(in, "riser.csv", sink, err, options);
    std::fclose(in);
    if (status != 0) state.SkipWithError("the riser was refused");
    benchmark::DoNotOptimize(status);
  }
  std::fclose(sink);
  std::fclose(err);
}

void BM_Riser100Csv(benchmark::State& state) {
  RunOnce(state, false);
}
BENCHMARK(BM_Riser100Csv);

void BM_Riser100Sheet(benchmark::State& state) {
  RunOnce(state, true);
}
BENCHMARK(BM_Riser100Sheet);

}  // namespace

BENCHMARK_MAIN();
