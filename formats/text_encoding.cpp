// SPDX-License-Identifier: MIT
#include "formats/text_encoding.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <iterator>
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
// Compared only with the byte iconv stopped at, so a 0x80 that is the second byte of a two-byte
// character stays part of that character.
constexpr unsigned char kEuroInCodePage936 = 0x80;
constexpr char kEuroSign[] = "\xE2\x82\xAC";  // U+20AC in UTF-8
#endif

// The length of the sequence a UTF-8 lead byte starts, 0 when it starts none.
int Utf8Length(unsigned char lead) noexcept {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms, and leads above 0xF4
  // because they would pass U+10FFFF.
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
  // The longest accepted name has seven characters, so a longer one is refused before it is
  // copied.
  if (name.size() > 8) return std::nullopt;
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf-8" || lower == "utf8") return InputEncoding::Utf8;
  if (lower == "gb18030" || lower == "gbk" || lower == "gb2312") return InputEncoding::Gb18030;
  return std::nullopt;
}

namespace {

bool IsLineEnd(unsigned char b) noexcept {
  return b == '\n' || b == '\r';
}

// Two-byte characters that a UTF-8 file of figures holds as typed: section
// sign, degree, plus-minus, the superscript digits, micro, middle dot, the
// fractions, the Latin-1 letters (with the multiplication and division
// signs), the Greek letters and the Arabic-Indic digits.
bool PlausibleTwoByteCharacter(std::uint32_t code) noexcept {
  constexpr std::uint32_t kSymbols[] = {0xA7, 0xB0, 0xB1, 0xB2, 0xB3, 0xB5, 0xB7, 0xB9, 0xBC, 0xBD, 0xBE};
  return std::find(std::begin(kSymbols), std::end(kSymbols), code) != std::end(kSymbols) ||
         (code >= 0xC0 && code <= 0xFF) || (code >= 0x391 && code <= 0x3C9) ||
         (code >= 0x660 && code <= 0x669) || (code >= 0x6F0 && code <= 0x6F9);
}

// A four-byte GB18030 code is a character only in the two ranges that map
// Unicode: 81 30 81 30 to 84 31 A4 39, and 90 30 81 30 to E3 32 9A 35.
bool FourByteGb18030Maps(const unsigned char* b, unsigned char last) noexcept {
  const long linear = (((b[0] - 0x81L) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 + (last - 0x30);
  return linear <= 39419 || (linear >= 189000 && linear <= 1237575);
}

}  // namespace

std::size_t EncodingScan::Feed(const char* bytes, std::size_t size) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  ended_ = false;
  if (afterCr_ && size > 0) {
    afterCr_ = false;
    if (p[0] == '\n') i = 1;
  }
  for (; i < size; ++i) {
    const unsigned char b = p[i];
    if (IsLineEnd(b)) {
      EndLine();
      afterCr_ = b == '\r';
      return i + 1;
    }
    inLine_ = true;
    if (b < 0x80 && utf8Need_ == 0 && gbHeld_ == 0) continue;  // ASCII
    if (b >= 0x80) current_.nonAscii = true;
    if (current_.utf8Valid) Utf8Byte(b);
    if (current_.gb18030Valid) Gb18030Byte(b);
  }
  return size;
}

bool EncodingScan::Finish() noexcept {
  ended_ = false;
  if (!inLine_) return false;
  EndLine();
  return true;
}

void EncodingScan::EndLine() noexcept {
  if (utf8Need_ != 0) current_.utf8Valid = false;  // a character cut off by the line end
  if (gbHeld_ != 0) current_.gb18030Valid = false;
  last_ = current_;
  current_ = {};
  utf8Need_ = gbHeld_ = 0;
  inLine_ = false;
  ended_ = true;
}

void EncodingScan::Utf8Byte(unsigned char b) noexcept {
  if (utf8Need_ == 0) {
    if (b < 0x80) return;
    utf8Length_ = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (utf8Length_ == 0) {
      current_.utf8Valid = false;
      return;
    }
    utf8Need_ = utf8Length_ - 1;
    utf8Code_ = b & (0x7Fu >> utf8Length_);
    return;
  }
  if ((b & 0xC0) != 0x80) {
    current_.utf8Valid = false;
    return;
  }
  utf8Code_ = (utf8Code_ << 6) | (b & 0x3Fu);
  if (--utf8Need_ != 0) return;
  if ((utf8Length_ == 3 && utf8Code_ < 0x800) ||
      (utf8Length_ == 4 && (utf8Code_ < 0x10000 || utf8Code_ > 0x10FFFF)) ||
      (utf8Code_ >= 0xD800 && utf8Code_ <= 0xDFFF)) {
    current_.utf8Valid = false;
  } else if (utf8Code_ >= 0x800) {
    ++current_.forUtf8;
  } else if (!PlausibleTwoByteCharacter(utf8Code_)) {
    ++current_.forGb18030;
  }
}

void EncodingScan::Gb18030Byte(unsigned char b) noexcept {
  const auto invalid = [this] { current_.gb18030Valid = false; };
  switch (gbHeld_) {
    case 0:
      if (b < 0x80) return;
      if (b == 0x80) {  // the euro sign of code page 936; UTF-8 has such bytes only inside a character
        ++current_.forUtf8;
        return;
      }
      if (b == 0xFF) return invalid();
      gb_[0] = b;
      gbHeld_ = 1;
      return;
    case 1:
      if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE)) {
        // GB2312's rows: symbols A1-A9, hanzi B0-F7, each A1-FE.
        const unsigned char lead = gb_[0];
        const bool gb2312 = ((lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7)) && b >= 0xA1;
        if (!gb2312) ++current_.forUtf8;
        gbHeld_ = 0;
        return;
      }
      if (b < 0x30 || b > 0x39) return invalid();
      gb_[1] = b;
      gbHeld_ = 2;
      return;
    case 2:
      if (b < 0x81 || b > 0xFE) return invalid();
      gb_[2] = b;
      gbHeld_ = 3;
      return;
    default:
      if (b < 0x30 || b > 0x39 || !FourByteGb18030Maps(gb_, b)) return invalid();
      gbHeld_ = 0;
      return;
  }
}

EncodingVerdict JudgeEncoding(std::string_view bytes, bool complete) noexcept {
  EncodingScan scan;
  std::size_t forUtf8 = 0;  // characters
  std::size_t forGb18030 = 0;
  std::size_t linesForUtf8 = 0;  // lines whose characters lean one way
  std::size_t linesForGb18030 = 0;
  bool weighed = false;
  // A line valid in both readings adds its weights; the first valid in one
  // only ends the weighing, and decides alone when nothing was weighed.
  std::optional<EncodingVerdict> decided;
  const auto weigh = [&](const LineEvidence& line) {
    if (!line.nonAscii) return true;
    if (line.utf8Valid && line.gb18030Valid) {
      forUtf8 += line.forUtf8;
      forGb18030 += line.forGb18030;
      linesForUtf8 += line.forUtf8 > line.forGb18030 ? 1 : 0;
      linesForGb18030 += line.forGb18030 > line.forUtf8 ? 1 : 0;
      weighed = true;
      return true;
    }
    if (!weighed) {
      decided = EncodingVerdict{line.utf8Valid      ? EncodingVerdict::Utf8
                                : line.gb18030Valid ? EncodingVerdict::Gb18030
                                                    : EncodingVerdict::Neither,
                                false};
    }
    return false;
  };
  bool onlyWeighed = true;  // every line looked at was valid in both
  bool anyLine = false;
  for (std::size_t at = 0; at < bytes.size();) {
    at += scan.Feed(bytes.data() + at, bytes.size() - at);
    if (!scan.lineEnded()) break;
    anyLine = true;
    if (!weigh(scan.line())) {
      onlyWeighed = false;
      break;
    }
  }
  if (onlyWeighed) {
    if (complete && scan.Finish()) {
      onlyWeighed = weigh(scan.line());
    } else if (!anyLine) {
      onlyWeighed = weigh(scan.unfinished());
    }
  }
  if (decided) return *decided;
  // The lines vote (a pasted line is one voice, however many characters it
  // holds), their characters break a tie, and UTF-8 takes what is left.
  const auto margin = [](std::size_t a, std::size_t b) { return a > b ? a - b : b - a; };
  const bool gb18030 =
      linesForGb18030 != linesForUtf8 ? linesForGb18030 > linesForUtf8 : forGb18030 > forUtf8;
  const bool thin = margin(linesForUtf8, linesForGb18030) < 2 && margin(forUtf8, forGb18030) < 2;
  return {gb18030 ? EncodingVerdict::Gb18030 : EncodingVerdict::Utf8, onlyWeighed && thin};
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
  // converter_ stays null after a failed open; opened_ is what Decode and the destructor go by.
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

Utf16Step DecodeUtf16(const char* in, std::size_t inSize, char* out, std::size_t outRoom, bool bigEndian,
                      bool final) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  const auto unit = [p, bigEndian](std::size_t at) -> std::uint32_t {
    return bigEndian ? (p[at] << 8) | p[at + 1] : p[at] | (p[at + 1] << 8);
  };
  Utf16Step step;
  std::size_t at = 0;
  char* to = out;
  char* const end = out + outRoom;
  while (at + 2 <= inSize) {
    std::uint32_t code = unit(at);
    std::size_t units = 1;
    if (code >= 0xDC00 && code <= 0xDFFF) {  // a low surrogate with no high one before it
      step.invalid = true;
      break;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (at + 4 > inSize) break;  // the pair's second half is still to come
      const std::uint32_t low = unit(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        step.invalid = true;
        break;
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      units = 2;
    }
    const std::size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (static_cast<std::size_t>(end - to) < length) break;
    if (length == 1) {
      *to++ = static_cast<char>(code);
    } else {
      // The lead byte's marker and high bits, then six bits a byte.
      static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
      *to++ = static_cast<char>(kLead[length] | (code >> (6 * (length - 1))));
      for (std::size_t i = length - 1; i-- > 0;) *to++ = static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
    }
    at += 2 * units;
  }
  if (!step.invalid && final && at < inSize && static_cast<std::size_t>(end - to) >= 4) step.invalid = true;
  step.consumed = at;
  step.produced = static_cast<std::size_t>(to - out);
  return step;
}

bool Gb18030Available() noexcept {
  // With iconv, each call opens a converter and closes it again.
  return Gb18030Decoder().available();
}

}  // namespace orifice::formats
