// SPDX-License-Identifier: MIT
#include "cli/json_text.hpp"

#include <array>
#include <cstring>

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

char* WriteEscape(char* at, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  *at++ = '\\';
  switch (c) {
    case '"':
      *at++ = '"';
      return at;
    case '\\':
      *at++ = '\\';
      return at;
    case '\b':
      *at++ = 'b';
      return at;
    case '\f':
      *at++ = 'f';
      return at;
    case '\n':
      *at++ = 'n';
      return at;
    case '\r':
      *at++ = 'r';
      return at;
    case '\t':
      *at++ = 't';
      return at;
    default:
      break;
  }
  const char escape[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
  std::memcpy(at, escape, sizeof escape);
  return at + sizeof escape;
}

}  // namespace

void AppendJsonStringArray(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, texts[i]);
  }
  out += ']';
}

char* WriteJsonStringBody(char* at, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (kEscaped[byte]) {
      at = WriteEscape(at, byte);
    } else {
      *at++ = c;
    }
  }
  return at;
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

char* WriteJsonLineBreaksEscaped(char* at, std::string_view text) {
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      *at++ = '\\';
      *at++ = c == '\r' ? 'r' : 'n';
    } else {
      *at++ = c;
    }
  }
  return at;
}

char* JsonReportPieces::WriteUnremembered(char* at, std::size_t index, std::string_view text) {
  if (index == pieces_.size() && index < kMaxPieces) {
    std::string escaped(2 * text.size(), '\0');
    escaped.resize(
        static_cast<std::size_t>(WriteJsonLineBreaksEscaped(escaped.data(), text) - escaped.data()));
    pieces_.push_back({std::string(text), escaped});
    return std::copy(escaped.begin(), escaped.end(), at);
  }
  return WriteJsonLineBreaksEscaped(at, text);
}

}  // namespace orifice::cli
