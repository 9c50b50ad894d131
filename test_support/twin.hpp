// SPDX-License-Identifier: MIT
#pragma once

// The calc library built a second time with the other back end (x87 in a
// soft build, soft in an x87 build), seen through plain types so that one
// test program can call both. Its code lives in another namespace; this
// header names neither.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace twin {

struct Bits {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  bool operator==(const Bits&) const = default;
};

struct Outcome {
  int kind = 0;
  std::string reportText;
  std::string message;
  int focusField = 0;
  std::string boreMm, lossKPa, lossMetres;
  bool operator==(const Outcome&) const = default;
};

}  // namespace twin

// The same functions twice: `twin` is the other back end, `own` the build's.
// RiserOutlet: an outlet of a riser (supply, at, inner, flow, C, share, as
// typed) walked and its plate sized with the fire codes' check, every text
// of it joined by "|", or the riser's problem.
#define ORIFICE_TWIN_FUNCTIONS                                                                             \
  std::optional<twin::Bits> ReadNumber(std::string_view text, char separator);                             \
  std::string FormatResult(twin::Bits value, char separator);                                              \
  twin::Outcome CalculateBorePage(std::string_view size, std::string_view head, std::string_view velocity, \
                                  char separator);                                                         \
  twin::Outcome CalculateHeadLossPage(std::string_view size, std::string_view bore,                        \
                                      std::string_view velocity, char separator);                          \
  twin::Bits Pow(twin::Bits x, twin::Bits y);                                                              \
  std::string RiserOutlet(const std::string_view(&riser)[6], std::string_view elevation,                   \
                          std::string_view inner, std::string_view flow, char separator);

namespace twin {
ORIFICE_TWIN_FUNCTIONS
}  // namespace twin
namespace own {
ORIFICE_TWIN_FUNCTIONS
}  // namespace own
