// SPDX-License-Identifier: MIT
#include "cli/json_text.hpp"

#include <array>

namespace orifice::cli {
namespace {

// Which bytes JSON escapes: the control characters below U+0020, '"' and '\'.
constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 0x20; ++c) escaped[static_cast<std::size_t>(c)] = true;
  escaped['"'] = true;
  escaped['\\'] = true;
  return escaped;
}();

void AppendEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
  out.append(escape, sizeof escape);
}

}  // namespace

void AppendJsonStringBody(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* run = p;  // bytes copied as they are
    while (p != end && !kEscaped[static_cast<unsigned char>(*p)]) ++p;
    out.append(run, p);
    if (p == end) return;
    AppendEscape(out, static_cast<unsigned char>(*p++));
  }
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  AppendJsonStringBody(out, text);
  out += '"';
}

void AppendJsonLineBreaksEscaped(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* run = p;
    while (p != end && *p != '\r' && *p != '\n') ++p;
    out.append(run, p);
    if (p == end) return;
    out.append(*p++ == '\r' ? "\\r" : "\\n", 2);
  }
}

void JsonReportPieces::AppendUnremembered(std::string& out, std::size_t index, std::string_view text) {
  if (index < pieces_.size()) {
    if (pieces_[index].text == text) {
      out += pieces_[index].escaped;
      return;
    }
  } else if (index == pieces_.size() && index < kMaxPieces) {
    std::string escaped;
    AppendJsonLineBreaksEscaped(escaped, text);
    pieces_.push_back({text.data(), std::string(text), escaped});
    out += escaped;
    return;
  }
  AppendJsonLineBreaksEscaped(out, text);
}

}  // namespace orifice::cli
