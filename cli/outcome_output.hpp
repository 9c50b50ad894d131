// SPDX-License-Identifier: MIT
#pragma once

// How orifice-calc writes a CalcOutcome: its exit status, its human form and
// its JSON object. Only the report's own texts are written, never figures of
// our own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/calculate.hpp"

namespace orifice::cli {

// Exit statuses: a report 0, an input error 1, no result 3; wrong usage and
// malformed batch input 2.
inline constexpr int kExitReport = 0;
inline constexpr int kExitInputError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoChange = 3;

int ExitStatusOf(CalcOutcome::Kind kind);

// The one line that a terminal user gets on standard error for NoChange.
inline constexpr std::string_view kNoChangeLine = "orifice-calc: these inputs give no result";

// The report for a terminal: every CR LF becomes "\n", and one "\n" ends it.
std::string ReportForTerminal(std::string_view reportText);

// One JSON object on one line, without a line end:
// {"kind":"Report","reportText":"..."},
// {"kind":"InputError","message":"...","focusField":"HeadField"} or
// {"kind":"NoChange"}; with `row`, {"row":N,...} first. The texts must be
// valid UTF-8 (the callers check their inputs).
std::string OutcomeJson(const CalcOutcome& outcome, std::optional<std::size_t> row = std::nullopt);

}  // namespace orifice::cli
