// SPDX-License-Identifier: MIT
#pragma once

// JSON strings written straight into an output buffer, for the batch's rows:
// the same bytes as nlohmann-json's dump() (ensure_ascii off) gives, without
// building a JSON value first.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orifice::cli {

// Appends `text` as a JSON string, quotes included: '"' and '\' after a
// backslash, BS FF LF CR TAB as \b \f \n \r \t, the other characters below
// U+0020 as \u00xx (lower-case hex), everything else as it is. `text` must be
// UTF-8; that is not checked (the batch's reader refuses anything else).
void AppendJsonString(std::string& out, std::string_view text);

// The inside of a JSON string (no quotes), escaped as AppendJsonString does.
void AppendJsonStringBody(std::string& out, std::string_view text);

// The inside of a JSON string for a text whose only characters that JSON
// escapes are CR and LF: those become \r and \n, the rest is copied. For the
// report's own texts (WriteBoreReport / WriteHeadLossReport's Fixed pieces).
void AppendJsonLineBreaksEscaped(std::string& out, std::string_view text);

// The report's own texts as JSON, escaped once: a page's report writes the
// same texts in the same order for every row, so each is escaped the first
// time and then copied. The own texts are string literals, which neither move
// nor change: one at the address and length remembered for its place is that
// text. Any other is compared by content, and one that differs is escaped
// afresh, so the output never depends on that order.
class JsonReportPieces {
 public:
  JsonReportPieces() { pieces_.reserve(kMaxPieces); }

  // Appends `text`, the `index`-th own text of a report, escaped.
  void Append(std::string& out, std::size_t index, std::string_view text) {
    if (index < pieces_.size() && pieces_[index].source == text.data() && pieces_[index].text.size() == text.size()) {
      out += pieces_[index].escaped;
      return;
    }
    AppendUnremembered(out, index, text);
  }

 private:
  struct Piece {
    const char* source;
    std::string text, escaped;
  };
  void AppendUnremembered(std::string& out, std::size_t index, std::string_view text);

  static constexpr std::size_t kMaxPieces = 64;
  std::vector<Piece> pieces_;
};

// A report writer (see WriteBoreReport) that appends the report as the inside
// of a JSON string: its own texts with their line ends escaped, the texts it
// echoes escaped in full.
class JsonReportBody {
 public:
  JsonReportBody(std::string& out, JsonReportPieces& pieces) : out_(out), pieces_(pieces) {}
  void Fixed(std::string_view text) { pieces_.Append(out_, next_++, text); }
  void Echo(std::string_view text) { AppendJsonStringBody(out_, text); }

 private:
  std::string& out_;
  JsonReportPieces& pieces_;
  std::size_t next_ = 0;
};

}  // namespace orifice::cli
