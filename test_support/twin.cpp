// SPDX-License-Identifier: MIT
// Compiled twice: into the twin library (another namespace, the other back
// end) and into the test program (the build's own back end), each giving
// the same plain functions in its own namespace.
#include "test_support/twin.hpp"
#include "calc/calculate.hpp"
#include "calc/riser.hpp"
#include "extended/power.hpp"

#ifndef TWIN_NAMESPACE
#define TWIN_NAMESPACE twin
#endif

namespace TWIN_NAMESPACE {
namespace {

twin::Outcome Plain(const orifice::DetailedOutcome& d) {
  return {static_cast<int>(d.outcome.kind),
          d.outcome.reportText,
          d.outcome.message,
          static_cast<int>(d.outcome.focusField),
          d.results.boreMm,
          d.results.lossKPa,
          d.results.lossMetres};
}

}  // namespace

std::optional<twin::Bits> ReadNumber(std::string_view text, char separator) {
  const auto value = orifice::ReadNumber(text, separator);
  if (!value) return std::nullopt;
  const orifice::ExtendedBits bits = orifice::BitsOf(*value);
  return twin::Bits{bits.significand, bits.signExponent};
}

std::string FormatResult(twin::Bits value, char separator) {
  return orifice::FormatResult(orifice::FromBits({value.significand, value.signExponent}), separator);
}

twin::Outcome CalculateBorePage(std::string_view size, std::string_view head, std::string_view velocity,
                                char separator) {
  return Plain(orifice::CalculateBorePageDetailed(size, head, velocity, separator));
}

twin::Outcome CalculateHeadLossPage(std::string_view size, std::string_view bore, std::string_view velocity,
                                    char separator) {
  return Plain(orifice::CalculateHeadLossPageDetailed(size, bore, velocity, separator));
}

twin::Bits Pow(twin::Bits x, twin::Bits y) {
  const orifice::ExtendedBits bits =
      orifice::BitsOf(orifice::Pow(orifice::FromBits({x.significand, x.signExponent}),
                                   orifice::FromBits({y.significand, y.signExponent})));
  return {bits.significand, bits.signExponent};
}

std::string RiserOutlet(const std::string_view (&riser)[6], std::string_view elevation,
                        std::string_view inner, std::string_view flow, char separator) {
  orifice::RiserField field{};
  std::string problem;
  const std::optional<orifice::RiserSettings> settings = orifice::ReadRiserSettings(
      {riser[0], riser[1], riser[2], riser[3], riser[4], riser[5], "", "", ""}, separator, field, problem);
  if (!settings) return problem;
  const orifice::RiserOutlet o =
      orifice::WalkOutlet(*settings, {elevation, "DN65", inner, flow}, true, separator);
  std::string texts = o.riseText + "|" + o.frictionText + "|" + o.localText + "|" + o.pressureText + "|" +
                      o.headText + "|" + o.plate.boreMm + "|" + o.plate.calculationBoreMm + "|" +
                      o.plate.velocity + "|" + o.wayOut.diameterMm + "|" + o.wayOut.velocity + "|" +
                      o.wayOut.lengthM + "|" +
                      orifice::FormatResult(settings->frictionPerMetre * 1e6, separator);
  for (const std::string& note : o.notes) texts += "|" + note;
  for (const std::string& sentence : o.fireCodes) texts += "|" + sentence;
  return texts;
}

}  // namespace TWIN_NAMESPACE
