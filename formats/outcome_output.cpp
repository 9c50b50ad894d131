// SPDX-License-Identifier: MIT
#include "formats/outcome_output.hpp"

#include <utility>

#include <algorithm>
#include <charconv>

#include "formats/json_text.hpp"

namespace orifice::formats {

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

namespace {

// Copies `text` to `at`; returns the end.
char* Put(char* at, std::string_view text) {
  return std::copy(text.begin(), text.end(), at);
}

}  // namespace

void AppendOutcomeJson(std::string& out, CalcPage page, const PageTexts& texts, const CalcResults& found,
                       std::optional<std::size_t> row, const std::vector<std::string>* fireCodes,
                       const std::vector<JsonColumn>* columns) {
  const ReportEchoes echoes(texts, found.results);
  std::size_t room = 128;  // the object's own texts and the row's number
  if (found.kind == CalcOutcome::Report) {
    room += JsonReportRoom(page, echoes);
  } else {
    room += 6 * found.message.size();
  }
  if (fireCodes != nullptr) room += JsonStringArrayRoom(*fireCodes) + 16;
  if (columns != nullptr) {
    for (const auto& [name, text] : *columns) room += 6 * (name.size() + text.size()) + 6;
  }
  const std::size_t start = out.size();
  out.resize(start + room);
  char* at = out.data() + start;

  *at++ = '{';
  if (row) {
    at = Put(at, "\"row\":");
    at = std::to_chars(at, at + 24, *row).ptr;
    *at++ = ',';
  }
  if (columns != nullptr) {
    at = Put(at, "\"columns\":{");
    for (std::size_t i = 0; i < columns->size(); ++i) {
      if (i > 0) *at++ = ',';
      *at++ = '"';
      at = WriteJsonStringBody(at, (*columns)[i].first);
      at = Put(at, "\":\"");
      at = WriteJsonStringBody(at, (*columns)[i].second);
      *at++ = '"';
    }
    at = Put(at, "},");
  }
  at = Put(at, "\"kind\":\"");
  at = Put(at, OutcomeKindName(found.kind));
  *at++ = '"';
  switch (found.kind) {
    case CalcOutcome::Report:
      at = Put(at, ",\"reportText\":\"");
      at = WriteJsonReportBody(at, page, echoes);
      *at++ = '"';
      break;
    case CalcOutcome::InputError:
      at = Put(at, ",\"message\":\"");
      at = WriteJsonStringBody(at, found.message);
      at = Put(at, "\",\"focusField\":\"");
      at = Put(at, InputFieldName(found.focusField));
      *at++ = '"';
      break;
    case CalcOutcome::NoChange:
      break;
  }
  if (fireCodes != nullptr) {
    at = Put(at, ",\"fireCodes\":");
    at = WriteJsonStringArray(at, *fireCodes);
  }
  *at++ = '}';
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string OutcomeJson(CalcPage page, const PageTexts& texts, const CalcResults& found,
                        std::optional<std::size_t> row, const std::vector<std::string>* fireCodes) {
  std::string out;
  AppendOutcomeJson(out, page, texts, found, row, fireCodes);
  return out;
}

void AppendCodeOutcomeJson(std::string& out, const CalcOutcome& outcome, Basis basis,
                           std::optional<std::size_t> row, const std::vector<std::string>* fireCodes,
                           const std::vector<JsonColumn>* columns, const WayOut* wayOut) {
  out += '{';
  if (row) {
    out += "\"row\":";
    out += std::to_string(*row);
    out += ',';
  }
  if (columns != nullptr) {
    out += "\"columns\":{";
    for (std::size_t i = 0; i < columns->size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(out, (*columns)[i].first);
      out += ':';
      AppendJsonString(out, (*columns)[i].second);
    }
    out += "},";
  }
  out += "\"kind\":\"";
  out += OutcomeKindName(outcome.kind);
  out += "\",\"basis\":\"";
  out += BasisName(basis);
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
  if (fireCodes != nullptr) {
    out += ",\"fireCodes\":";
    AppendJsonStringArray(out, *fireCodes);
  }
  if (wayOut != nullptr && wayOut->device != Device::None) {
    out += ",\"device\":{\"kind\":\"";
    out += DeviceName(wayOut->device);
    out += '"';
    for (const auto& [name, text] :
         {std::pair{"diameterMm", &wayOut->diameterMm},
          std::pair{"calculationDiameterMm", &wayOut->calculationDiameterMm},
          std::pair{"velocity", &wayOut->velocity}, std::pair{"lengthM", &wayOut->lengthM}}) {
      out += ",\"";
      out += name;
      out += "\":";
      AppendJsonString(out, *text);
    }
    out += ",\"sentences\":";
    AppendJsonStringArray(out, wayOut->sentences);
    out += '}';
  }
  out += '}';
}

std::string CodeOutcomeJson(const CalcOutcome& outcome, Basis basis,
                            const std::vector<std::string>* fireCodes, const WayOut* wayOut) {
  std::string out;
  AppendCodeOutcomeJson(out, outcome, basis, std::nullopt, fireCodes, nullptr, wayOut);
  return out;
}

std::string WayOutForTerminal(const WayOut& wayOut) {
  std::string text;
  for (const std::string& sentence : wayOut.sentences) text += sentence + "\n";
  return text;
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

}  // namespace orifice::formats
