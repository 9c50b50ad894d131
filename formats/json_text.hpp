// SPDX-License-Identifier: MIT
#pragma once

// JSON strings written straight into an output buffer, for the batch's rows
// and every other JSON that orifice-calc and the web page write: the same
// bytes as nlohmann-json's dump() (ensure_ascii off) gives, without building a
// JSON value first.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/report_layout.hpp"

namespace orifice::formats {

// Which bytes JSON escapes: the control characters below U+0020, '"' and '\'.
inline constexpr std::array<bool, 256> kJsonEscaped = [] {
  std::array<bool, 256> escaped{};
  for (std::size_t c = 0; c < 0x20; ++c) escaped[c] = true;
  escaped['"'] = true;
  escaped['\\'] = true;
  return escaped;
}();

// The inside of a JSON string (no quotes) for `text`: '"' and '\' after a
// backslash, BS FF LF CR TAB as \b \f \n \r \t, the other characters below
// U+0020 as \u00xx (lower-case hex), everything else as it is; the same bytes
// as nlohmann-json's dump() (ensure_ascii off). Written at `at`, which must
// have room for JsonStringBodySize(text) bytes (at most 6 * text.size());
// returns the end. `text` must be UTF-8; that is not checked (the callers'
// readers refuse anything else). Usable when the program is compiled.
constexpr char* WriteJsonStringBody(char* at, std::string_view text) noexcept {
  constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!kJsonEscaped[byte]) {
      *at++ = c;
      continue;
    }
    *at++ = '\\';
    switch (byte) {
      case '"':
      case '\\':
        *at++ = c;
        break;
      case '\b':
        *at++ = 'b';
        break;
      case '\f':
        *at++ = 'f';
        break;
      case '\n':
        *at++ = 'n';
        break;
      case '\r':
        *at++ = 'r';
        break;
      case '\t':
        *at++ = 't';
        break;
      default:
        *at++ = 'u';
        *at++ = '0';
        *at++ = '0';
        *at++ = kHex[byte >> 4];
        *at++ = kHex[byte & 0xF];
        break;
    }
  }
  return at;
}

// The bytes WriteJsonStringBody writes for `text`.
constexpr std::size_t JsonStringBodySize(std::string_view text) noexcept {
  std::size_t size = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!kJsonEscaped[byte]) {
      size += 1;
    } else if (byte == '"' || byte == '\\' || byte == '\b' || byte == '\f' || byte == '\n' || byte == '\r' ||
               byte == '\t') {
      size += 2;
    } else {
      size += 6;
    }
  }
  return size;
}

// Appends `text` as a JSON string, quotes included, as WriteJsonStringBody
// escapes it.
void AppendJsonString(std::string& out, std::string_view text);

// The texts as a JSON array of strings, each escaped as WriteJsonStringBody
// does: written at `at`, which must have JsonStringArrayRoom(texts) bytes
// (returns the end), or appended to `out`.
std::size_t JsonStringArrayRoom(const std::vector<std::string>& texts) noexcept;
char* WriteJsonStringArray(char* at, const std::vector<std::string>& texts) noexcept;
void AppendJsonStringArray(std::string& out, const std::vector<std::string>& texts);

// The page's report layout's own texts as the insides of JSON strings:
// element i is ReportLayout(page)[i].own escaped, as WriteJsonStringBody
// escapes it, when the program was compiled.
std::span<const std::string_view> JsonEscapedReportLayout(CalcPage page) noexcept;

// The room a report needs as the inside of a JSON string, at most: its own
// texts escaped, and six bytes for each byte it repeats.
std::size_t JsonReportRoom(CalcPage page, const ReportEchoes& echoes) noexcept;

// Writes the report as the inside of a JSON string at `at`, which must have
// JsonReportRoom's bytes: the own texts escaped when the program was
// compiled, the echoed texts escaped here. Returns the end.
char* WriteJsonReportBody(char* at, CalcPage page, const ReportEchoes& echoes) noexcept;

}  // namespace orifice::formats
