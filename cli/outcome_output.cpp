// SPDX-License-Identifier: MIT
#include "cli/outcome_output.hpp"

#include "cli/json_text.hpp"

namespace orifice::cli {

// Renders a CalcOutcome as an exit status, terminal text or one JSON object, and fire-code
// sentences as terminal lines, a joined string or a JSON array. The functions share no state, and
// each text function builds and returns its own string. The switches go by the outcome's kind, so
// OutcomeJson reads only the fields that belong to that kind.
int ExitStatusOf(CalcOutcome::Kind kind) {
  switch (kind) {
    case CalcOutcome::Report:
      return kExitReport;
    case CalcOutcome::InputError:
      return kExitInputError;
    case CalcOutcome::NoChange:
      return kExitNoChange;
  }
  return kExitUsage;
}

std::string ReportForTerminal(std::string_view reportText) {
  std::string text;
  text.reserve(reportText.size() + 1);
  for (std::size_t i = 0; i < reportText.size(); ++i) {
    // Only the CR of a pair is skipped, and the next pass copies its LF: "a\r\nb" gives "a\nb\n".
    // A lone CR stays, and the bound check stops a final CR from reading past the view.
    if (reportText[i] == '\r' && i + 1 < reportText.size() && reportText[i + 1] == '\n') continue;
    text += reportText[i];
  }
  text += '\n';
  return text;
}

std::string OutcomeJson(const CalcOutcome& outcome, std::optional<std::size_t> row,
                        const std::vector<std::string>* fireCodes) {
  std::string out = "{";
  if (row) {
    out += "\"row\":";
    out += std::to_string(*row);
    out += ',';
  }
  out += "\"kind\":\"";
  out += OutcomeKindName(outcome.kind);
  out += '"';
  switch (outcome.kind) {
    case CalcOutcome::Report:
      out += ",\"reportText\":";
      AppendJsonString(out, outcome.reportText);
      break;
    case CalcOutcome::InputError:
      out += ",\"message\":";
      AppendJsonString(out, outcome.message);
      out += ",\"focusField\":\"";
      out += InputFieldName(outcome.focusField);
      out += '"';
      break;
    case CalcOutcome::NoChange:
      break;
  }
  // Null leaves the key out, while a pointer to an empty list still writes it.
  if (fireCodes != nullptr) {
    out += ",\"fireCodes\":";
    AppendJsonStringArray(out, *fireCodes);
  }
  out += '}';
  return out;
}

std::string FireCodesForTerminal(const std::vector<std::string>& sentences) {
  // Without this, an empty list would still print the leading blank line.
  if (sentences.empty()) return {};
  std::string text = "\n";
  for (const std::string& sentence : sentences) text += sentence + "\n";
  return text;
}

std::string JoinedFireCodes(const std::vector<std::string>& sentences) {
  std::string text;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    if (i > 0) text += "；";
    text += sentences[i];
  }
  return text;
}

}  // namespace orifice::cli
