// SPDX-License-Identifier: MIT
#include "cli/json_text.hpp"

#include <algorithm>

namespace orifice::cli {

// Writes texts as JSON into character buffers, leaving the escaping to WriteJsonStringBody.
// AppendJsonString grows its string for the worst case and cuts it back, while WriteJsonReportBody
// writes where the caller points, so the caller must already have the room that JsonReportRoom
// counts.
void AppendJsonStringArray(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, texts[i]);
  }
  out += ']';
}

void AppendJsonString(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + 6 * text.size() + 2);
  char* at = out.data() + start;
  *at++ = '"';
  at = WriteJsonStringBody(at, text);
  *at++ = '"';
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::size_t JsonReportRoom(CalcPage page, const ReportEchoes& echoes) noexcept {
  std::size_t bytes = 0;
  const std::span<const ReportPiece> layout = ReportLayout(page);
  const std::span<const std::string_view> escaped = JsonEscapedReportLayout(page);
  // The two lists run in parallel: own texts count at their escaped size, and only the echoes at
  // six times theirs.
  for (std::size_t i = 0; i < layout.size(); ++i) bytes += escaped[i].size() + 6 * echoes[layout[i].echo].size();
  return bytes;
}

char* WriteJsonReportBody(char* at, CalcPage page, const ReportEchoes& echoes) noexcept {
  const std::span<const ReportPiece> layout = ReportLayout(page);
  const std::span<const std::string_view> escaped = JsonEscapedReportLayout(page);
  for (std::size_t i = 0; i < layout.size(); ++i) {
    at = std::copy(escaped[i].begin(), escaped[i].end(), at);
    at = WriteJsonStringBody(at, echoes[layout[i].echo]);
  }
  return at;
}

}  // namespace orifice::cli
