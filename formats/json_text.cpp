// SPDX-License-Identifier: MIT
#include "formats/json_text.hpp"

#include <algorithm>

namespace orifice::formats {
namespace {

// A report layout's own texts as the insides of JSON strings, escaped when
// the program is compiled: kPieces[i] is Layout[i].own escaped.
template <const auto& Layout>
struct JsonEscapedLayout {
  // Sized in a first pass, because the length of kChars must be known before it can be filled;
  // kPieces later cuts by the same per-piece sizes, so all three must measure with
  // JsonStringBodySize.
  static constexpr std::size_t kBytes = [] {
    std::size_t bytes = 0;
    for (const ReportPiece& piece : Layout) bytes += JsonStringBodySize(piece.own);
    return bytes;
  }();
  static constexpr std::array<char, kBytes> kChars = [] {
    std::array<char, kBytes> chars{};
    char* at = chars.data();
    for (const ReportPiece& piece : Layout) at = WriteJsonStringBody(at, piece.own);
    return chars;
  }();
  // The escaped texts lie back to back with no separator, so each one starts at the sum of the
  // sizes before it: sizes 10 and 7 put the third piece at 17. The views point into kChars, which
  // lives as long as the program, so they can be handed out freely.
  static constexpr std::array<std::string_view, std::size(Layout)> kPieces = [] {
    std::array<std::string_view, std::size(Layout)> pieces{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const std::size_t size = JsonStringBodySize(Layout[i].own);
      pieces[i] = std::string_view(kChars.data() + start, size);
      start += size;
    }
    return pieces;
  }();
};

// Made when the program is compiled, or it would not compile.
static_assert(JsonEscapedLayout<kBoreReportLayout>::kPieces[0] == "已知：\\r\\n(1)选用管径：");

}  // namespace

std::size_t JsonStringArrayRoom(const std::vector<std::string>& texts) noexcept {
  std::size_t room = 2;
  for (const std::string& text : texts) room += 6 * text.size() + 3;
  return room;
}

char* WriteJsonStringArray(char* at, const std::vector<std::string>& texts) noexcept {
  *at++ = '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) *at++ = ',';
    *at++ = '"';
    at = WriteJsonStringBody(at, texts[i]);
    *at++ = '"';
  }
  *at++ = ']';
  return at;
}

void AppendJsonStringArray(std::string& out, const std::vector<std::string>& texts) {
  const std::size_t start = out.size();
  out.resize(start + JsonStringArrayRoom(texts));
  char* const end = WriteJsonStringArray(out.data() + start, texts);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// `text` must not be a view into `out`: the resize may move the string's storage before `text` is
// read.
void AppendJsonString(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + 6 * text.size() + 2);
  char* at = out.data() + start;
  *at++ = '"';
  at = WriteJsonStringBody(at, text);
  *at++ = '"';
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::span<const std::string_view> JsonEscapedReportLayout(CalcPage page) noexcept {
  if (page == CalcPage::Bore) return JsonEscapedLayout<kBoreReportLayout>::kPieces;
  return JsonEscapedLayout<kHeadLossReportLayout>::kPieces;
}

std::size_t JsonReportRoom(CalcPage page, const ReportEchoes& echoes) noexcept {
  std::size_t bytes = 0;
  const std::span<const ReportPiece> layout = ReportLayout(page);
  const std::span<const std::string_view> escaped = JsonEscapedReportLayout(page);
  // A text echoed by several pieces is counted once for each, as WriteJsonReportBody writes it
  // each time.
  for (std::size_t i = 0; i < layout.size(); ++i)
    bytes += escaped[i].size() + 6 * echoes[layout[i].echo].size();
  return bytes;
}

char* WriteJsonReportBody(char* at, CalcPage page, const ReportEchoes& echoes) noexcept {
  const std::span<const ReportPiece> layout = ReportLayout(page);
  const std::span<const std::string_view> escaped = JsonEscapedReportLayout(page);
  for (std::size_t i = 0; i < layout.size(); ++i) {
    // Already escaped, so copied as it is; a second escaping would double its backslashes. Only
    // the echo that follows it still needs the work.
    at = std::copy(escaped[i].begin(), escaped[i].end(), at);
    at = WriteJsonStringBody(at, echoes[layout[i].echo]);
  }
  return at;
}

}  // namespace orifice::formats
