// SPDX-License-Identifier: MIT
#include "cli/outcome_output.hpp"

#include <nlohmann/json.hpp>

namespace orifice::cli {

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
    if (reportText[i] == '\r' && i + 1 < reportText.size() && reportText[i + 1] == '\n') continue;
    text += reportText[i];
  }
  text += '\n';
  return text;
}

std::string OutcomeJson(const CalcOutcome& outcome, std::optional<std::size_t> row) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (row) object["row"] = *row;
  object["kind"] = OutcomeKindName(outcome.kind);
  switch (outcome.kind) {
    case CalcOutcome::Report:
      object["reportText"] = outcome.reportText;
      break;
    case CalcOutcome::InputError:
      object["message"] = outcome.message;
      object["focusField"] = InputFieldName(outcome.focusField);
      break;
    case CalcOutcome::NoChange:
      break;
  }
  return object.dump();
}

}  // namespace orifice::cli
