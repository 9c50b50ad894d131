// SPDX-License-Identifier: MIT
#pragma once

// How orifice-calc writes a CalcOutcome: its exit status, its human form and
// its JSON object. Only the report's own texts are written, never figures of
// our own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/code_basis.hpp"

namespace orifice::formats {

// Exit statuses: a report 0, an input error 1, no result 3; 2 for wrong
// usage, malformed or unreadable batch input, output that could not be
// written and memory that ran out; a batch stopped by signal N gives 128 + N.
inline constexpr int kExitReport = 0;
inline constexpr int kExitInputError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoChange = 3;

int ExitStatusOf(CalcOutcome::Kind kind);

// The one line that a terminal user gets on standard error for NoChange.
inline constexpr std::string_view kNoChangeLine = "orifice-calc: these inputs give no result";

// The report for a terminal: every CR LF becomes "\n", and one "\n" ends it.
std::string ReportForTerminal(std::string_view reportText);

// A page's outcome as one JSON object on one line, without a line end:
// {"kind":"Report","reportText":"..."},
// {"kind":"InputError","message":"...","focusField":"HeadField"} or
// {"kind":"NoChange"}; with `row`, {"row":N,...} first; with `columns` (a
// batch file's own columns, names and texts), "columns":{"name":"text",...}
// after it, in their order; with `fireCodes`
// (--fire-codes), "fireCodes":[...] last, with the check's sentences (none
// unless the outcome is a Report). A report is written from the page's
// layout, whose own texts were escaped when the program was compiled, and
// the texts it repeats. The texts must be valid UTF-8 (the callers check
// their inputs). Appended to `out`; OutcomeJson returns it alone.
using JsonColumn = std::pair<std::string_view, std::string_view>;
void AppendOutcomeJson(std::string& out, CalcPage page, const PageTexts& texts, const CalcResults& found,
                       std::optional<std::size_t> row = std::nullopt,
                       const std::vector<std::string>* fireCodes = nullptr,
                       const std::vector<JsonColumn>* columns = nullptr);
std::string OutcomeJson(CalcPage page, const PageTexts& texts, const CalcResults& found,
                        std::optional<std::size_t> row = std::nullopt,
                        const std::vector<std::string>* fireCodes = nullptr);

// An outcome on the fire codes' basis as one JSON object on one line,
// without a line end: {"kind":...,"basis":"gb50974",...} with "reportText"
// or "message" and "focusField" as OutcomeJson writes them, and "row",
// "columns" and "fireCodes" where OutcomeJson has them. The texts must be
// valid UTF-8. Appended to `out`; CodeOutcomeJson returns it alone.
// With `wayOut` naming a device, "device":{"kind":"restrictor" or "valve",
// "diameterMm","calculationDiameterMm","velocity","lengthM" (the
// restrictor's figures, "" where there are none),"sentences":[...]} last.
void AppendCodeOutcomeJson(std::string& out, const CalcOutcome& outcome, Basis basis,
                           std::optional<std::size_t> row = std::nullopt,
                           const std::vector<std::string>* fireCodes = nullptr,
                           const std::vector<JsonColumn>* columns = nullptr, const WayOut* wayOut = nullptr);
std::string CodeOutcomeJson(const CalcOutcome& outcome, Basis basis,
                            const std::vector<std::string>* fireCodes = nullptr,
                            const WayOut* wayOut = nullptr);

// The way out's sentences after the fire-code check's on a terminal, one a
// line; nothing when there is no device.
std::string WayOutForTerminal(const WayOut& wayOut);

// The fire-code check's sentences after a report on a terminal: a blank line,
// then one sentence a line; nothing when there are none.
std::string FireCodesForTerminal(const std::vector<std::string>& sentences);

// The sentences in one text, joined by "；" (the batch CSV's fire_codes).
std::string JoinedFireCodes(const std::vector<std::string>& sentences);

}  // namespace orifice::formats
