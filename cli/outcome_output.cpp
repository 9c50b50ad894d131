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

std::string OutcomeJson(const CalcOutcome& outcome, std::optional<std::size_t> row,
                        const std::vector<std::string>* fireCodes) {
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
  if (fireCodes != nullptr) object["fireCodes"] = *fireCodes;
  return object.dump();
}

std::string FireCodesForTerminal(const std::vector<std::string>& sentences) {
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
