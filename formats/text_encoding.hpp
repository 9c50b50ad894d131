// SPDX-License-Identifier: MIT
#pragma once

// The encodings a batch file may come in: UTF-8, as most programs write it,
// and GB18030 (which contains GBK and GB2312), as Excel and WPS write "CSV"
// on a Chinese Windows. Everything past the reader is UTF-8.

#include <cstddef>
#include <optional>
#include <string_view>

namespace orifice::formats {

enum class InputEncoding {
  Auto,  // decided by the first bytes that are not ASCII
  Utf8,
  Gb18030,
};

// The length of the well-formed UTF-8 sequence at `p` (no overlong forms, no
// surrogates, nothing beyond U+10FFFF), or 0 when there is none before `end`
// (`p == end` included: nothing is read then).
std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) noexcept;

// The encoding that `--encoding NAME` names: "utf-8" or "utf8", "gb18030"
// (also "gbk" and "gb2312", which it contains), in any case; nothing for any
// other name.
std::optional<InputEncoding> EncodingNamed(std::string_view name) noexcept;

// The encoding of a text judged by its first bytes that are not ASCII:
// `bytes` is the text from its first byte of 0x80 or above on. Utf8 when they
// are well-formed UTF-8, Gb18030 otherwise. A sequence cut off by the end of
// `bytes` counts as well-formed unless `complete` says nothing follows.
InputEncoding EncodingOfFirstBytes(std::string_view bytes, bool complete) noexcept;

// Turns GB18030 into UTF-8 a piece at a time: natively through the C
// library's iconv, in the web page's module through the browser's decoder.
// Byte 0x80 is the euro sign, as in Windows' code page 936 (and the
// browsers' GB18030), where iconv's GB18030 has nothing.
// Whether this system can decode GB18030 (see Gb18030Decoder::available).
bool Gb18030Available() noexcept;

class Gb18030Decoder {
 public:
  Gb18030Decoder() noexcept;
  ~Gb18030Decoder();
  Gb18030Decoder(const Gb18030Decoder&) = delete;
  Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

  struct Step {
    std::size_t consumed = 0;  // bytes of `in` turned into `out` (whole characters)
    std::size_t produced = 0;  // bytes written to `out`
    bool invalid = false;      // `in` holds a sequence that is not GB18030 at `consumed`
  };

  // The room that holds every character of `inSize` bytes: a byte turns into
  // at most 3 bytes of UTF-8 (0x80, the euro sign, becomes E2 82 AC; a
  // two-byte character at most 3, a four-byte one at most 4).
  static constexpr std::size_t RoomFor(std::size_t inSize) noexcept { return 3 * inSize; }

  // Whether GB18030 can be decoded here: false where the C library has no
  // converter for it (a system without its gconv modules).
  bool available() const noexcept;

  // Decodes the whole characters of `in` into `out`, which has `outRoom`
  // bytes (RoomFor(inSize) holds them all). A character cut off by the end
  // of `in` is left unconsumed, unless `final` says nothing follows: then it
  // is invalid. Stops at the first invalid sequence, and before the first
  // character that `out` has no room left for: nothing is counted consumed
  // that was not written. Decodes nothing where !available(). Does not
  // allocate or throw.
  Step Decode(const char* in, std::size_t inSize, char* out, std::size_t outRoom, bool final) noexcept;

 private:
#if !defined(__wasi__)
  void* converter_ = nullptr;  // the iconv_t, when opened
  bool opened_ = false;
#endif
};

}  // namespace orifice::formats
