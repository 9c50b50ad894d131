// SPDX-License-Identifier: MIT
// For scripts/bench only: a loop of Calculate commands inside the module, so
// that a timing shows the core's speed without the script's calls around it.

#include <cstddef>

#include "calc/calculate.hpp"
#include "calc/code_basis.hpp"

// Runs the bore page's Calculate with the start-up texts `count` times (page
// 0) or the head-loss page's (page 1); returns the report's length, so that
// nothing is optimised away.
extern "C" __attribute__((export_name("orifice_bench_calculate"))) std::size_t OrificeBenchCalculate(
    int page, std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bytes += page == 0 ? orifice::CalculateBorePage("DN65", "20", "1.0", '.').reportText.size()
                       : orifice::CalculateHeadLossPage("DN65", "10", "1.0", '.').reportText.size();
  }
  return bytes;
}

// The same on the fire codes' basis, with an inner diameter of 68 mm.
extern "C" __attribute__((export_name("orifice_bench_calculate_code"))) std::size_t OrificeBenchCalculateCode(
    int page, std::size_t count) {
  const orifice::CalcPage calcPage = page == 0 ? orifice::CalcPage::Bore : orifice::CalcPage::HeadLoss;
  const orifice::CodePageTexts texts{"DN65", page == 0 ? "20" : "10", "1.0", "68", std::nullopt};
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bytes += orifice::CodeOutcomeOf(calcPage, texts, orifice::CalculateCodeResults(calcPage, texts, '.'))
                 .reportText.size();
  }
  return bytes;
}
