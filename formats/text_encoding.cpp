// SPDX-License-Identifier: MIT
#include "formats/text_encoding.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>

#if !defined(__wasi__)
#include <iconv.h>
#endif

namespace orifice::formats {
namespace {

#if defined(__wasi__)
// The page's script decodes with the browser's TextDecoder("gb18030"):
// returns 0, or 1 when `in` holds an invalid sequence at *consumed.
extern "C" __attribute__((import_module("orifice_host"), import_name("gb18030_to_utf8"))) int
HostGb18030ToUtf8(const char* in, std::size_t inSize, char* out, std::size_t outRoom, int final,
                  std::size_t* consumed, std::size_t* produced);
#endif

#if !defined(__wasi__)
constexpr unsigned char kEuroInCodePage936 = 0x80;
constexpr char kEuroSign[] = "\xE2\x82\xAC";  // U+20AC in UTF-8
#endif

// The length of the sequence a UTF-8 lead byte starts, 0 when it starts none.
int Utf8Length(unsigned char lead) noexcept {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) noexcept {
  if (p == end) return 0;
  const unsigned char b = *p;
  const int length = Utf8Length(b);
  if (length <= 1) return static_cast<std::size_t>(length);
  const int more = length - 1;
  if (end - p <= more) return 0;
  std::uint32_t code = b & (0x7Fu >> length);
  for (int i = 1; i <= more; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3Fu);
  }
  if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return static_cast<std::size_t>(length);
}

std::optional<InputEncoding> EncodingNamed(std::string_view name) noexcept {
  std::string lower;
  if (name.size() > 8) return std::nullopt;
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf-8" || lower == "utf8") return InputEncoding::Utf8;
  if (lower == "gb18030" || lower == "gbk" || lower == "gb2312") return InputEncoding::Gb18030;
  return std::nullopt;
}

InputEncoding EncodingOfFirstBytes(std::string_view bytes, bool complete) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  if (!complete) {  // a sequence that the end cuts off is judged by what is there
    for (const auto* lead = end; lead != p && end - lead < 4;) {
      --lead;
      if ((*lead & 0xC0) == 0x80) continue;
      if (Utf8Length(*lead) > end - lead) end = lead;
      break;
    }
  }
  while (p != end) {
    const std::size_t length = Utf8SequenceLength(p, end);
    if (length == 0) return InputEncoding::Gb18030;
    p += length;
  }
  return InputEncoding::Utf8;
}

#if defined(__wasi__)

Gb18030Decoder::Gb18030Decoder() noexcept = default;
Gb18030Decoder::~Gb18030Decoder() = default;

bool Gb18030Decoder::available() const noexcept {
  return true;
}

Gb18030Decoder::Step Gb18030Decoder::Decode(const char* in, std::size_t inSize, char* out,
                                            std::size_t outRoom, bool final) noexcept {
  Step step;
  step.invalid =
      HostGb18030ToUtf8(in, inSize, out, outRoom, final ? 1 : 0, &step.consumed, &step.produced) != 0;
  return step;
}

#else

Gb18030Decoder::Gb18030Decoder() noexcept {
  const iconv_t converter = iconv_open("UTF-8", "GB18030");
  opened_ = converter != iconv_t(-1);  // NOLINT(performance-no-int-to-ptr): iconv's way to say it failed
  if (opened_) converter_ = converter;
}

Gb18030Decoder::~Gb18030Decoder() {
  if (opened_) iconv_close(static_cast<iconv_t>(converter_));
}

bool Gb18030Decoder::available() const noexcept {
  return opened_;
}

Gb18030Decoder::Step Gb18030Decoder::Decode(const char* in, std::size_t inSize, char* out,
                                            std::size_t outRoom, bool final) noexcept {
  Step step;
  if (!available()) {
    step.invalid = true;
    return step;
  }
  const auto converter = static_cast<iconv_t>(converter_);
  char* from = const_cast<char*>(in);  // iconv's interface is not const-correct
  std::size_t left = inSize;
  char* to = out;
  std::size_t room = outRoom;
  while (left > 0) {
    if (iconv(converter, &from, &left, &to, &room) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;  // the rest waits for room
    if (errno == EILSEQ && static_cast<unsigned char>(*from) == kEuroInCodePage936) {
      if (room < 3) break;
      to = std::copy_n(kEuroSign, 3, to);
      room -= 3;
      ++from;
      --left;
      continue;
    }
    // EINVAL: a character cut off by the end; EILSEQ: an invalid sequence.
    step.invalid = errno != EINVAL || final;
    break;
  }
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // no state carries over
  step.consumed = inSize - left;
  step.produced = static_cast<std::size_t>(to - out);
  return step;
}

#endif

bool Gb18030Available() noexcept {
  return Gb18030Decoder().available();
}

}  // namespace orifice::formats
