// SPDX-License-Identifier: MIT
#pragma once

// JSON strings written straight into an output buffer, for the batch's rows:
// the same bytes as nlohmann-json's dump() (ensure_ascii off) gives, without
// building a JSON value first.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orifice::cli {

// Appends `text` as a JSON string, quotes included: '"' and '\' after a
// backslash, BS FF LF CR TAB as \b \f \n \r \t, the other characters below
// U+0020 as \u00xx (lower-case hex), everything else as it is. `text` must be
// UTF-8; that is not checked (the batch's reader refuses anything else).
void AppendJsonString(std::string& out, std::string_view text);

// The texts as a JSON array of strings, each as AppendJsonString writes it.
void AppendJsonStringArray(std::string& out, const std::vector<std::string>& texts);

// The inside of a JSON string (no quotes), escaped as AppendJsonString does,
// written at `at`, which must have room for 6 * text.size() bytes; returns
// the end of what was written.
char* WriteJsonStringBody(char* at, std::string_view text);

// The inside of a JSON string for a text whose only characters that JSON
// escapes are CR and LF: those become \r and \n, the rest is copied. For the
// report's own texts (WriteBoreReport / WriteHeadLossReport's Fixed pieces).
// `at` must have room for 2 * text.size() bytes; returns the end.
char* WriteJsonLineBreaksEscaped(char* at, std::string_view text);

// The room a report needs as the inside of a JSON string, at most: a report
// writer (see WriteBoreReport) that counts twice its own texts and six times
// the texts it echoes.
struct JsonReportRoom {
  std::size_t bytes = 0;
  void Fixed(std::string_view text) { bytes += 2 * text.size(); }
  void Echo(std::string_view text) { bytes += 6 * text.size(); }
};

// The report's own texts as JSON, escaped once: a page's report writes the
// same texts in the same order for every row, so each is escaped the first
// time and then copied while the text at its place is the same, compared by
// content (never by where it lies). One that differs is escaped afresh, so
// the output never depends on that order.
class JsonReportPieces {
 public:
  JsonReportPieces() { pieces_.reserve(kMaxPieces); }

  // Writes `text`, the `index`-th own text of a report, escaped at `at`
  // (room for 2 * text.size() bytes); returns the end.
  char* Write(char* at, std::size_t index, std::string_view text) {
    if (index < pieces_.size() && pieces_[index].text == text) {
      const std::string& escaped = pieces_[index].escaped;
      return std::copy(escaped.begin(), escaped.end(), at);
    }
    return WriteUnremembered(at, index, text);
  }

 private:
  struct Piece {
    std::string text, escaped;
  };
  char* WriteUnremembered(char* at, std::size_t index, std::string_view text);

  static constexpr std::size_t kMaxPieces = 64;
  std::vector<Piece> pieces_;
};

// A report writer (see WriteBoreReport) that writes the report as the inside
// of a JSON string at `at`, which must have the room JsonReportRoom counts:
// its own texts with their line ends escaped, the texts it echoes escaped in
// full. end() is where it stopped.
class JsonReportBody {
 public:
  JsonReportBody(char* at, JsonReportPieces& pieces) : at_(at), pieces_(pieces) {}
  void Fixed(std::string_view text) { at_ = pieces_.Write(at_, next_++, text); }
  void Echo(std::string_view text) { at_ = WriteJsonStringBody(at_, text); }
  char* end() const { return at_; }

 private:
  char* at_;
  JsonReportPieces& pieces_;
  std::size_t next_ = 0;
};

}  // namespace orifice::cli
