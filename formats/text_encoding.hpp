// SPDX-License-Identifier: MIT
#pragma once

// The encodings a batch file may come in: UTF-8, as most programs write it,
// and GB18030 (which contains GBK and GB2312), as Excel and WPS write "CSV"
// on a Chinese Windows. Everything past the reader is UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orifice::formats {

enum class InputEncoding {
  Auto,  // decided by what the text holds (JudgeEncoding)
  Utf8,
  Gb18030,
  Utf16,  // as Excel saves "Unicode text"; told only by tests (--encoding has no name for it)
};

// The length of the well-formed UTF-8 sequence at `p` (no overlong forms, no
// surrogates, nothing beyond U+10FFFF), or 0 when there is none before `end`
// (`p == end` included: nothing is read then).
std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) noexcept;

// The encoding that `--encoding NAME` names: "utf-8" or "utf8", "gb18030"
// (also "gbk" and "gb2312", which it contains), in any case; nothing for any
// other name.
std::optional<InputEncoding> EncodingNamed(std::string_view name) noexcept;

// What one line's bytes say of their encoding: whether each reading is valid,
// and the characters that speak for each. A GB18030 text read as UTF-8 gives
// two-byte characters (GB2312's hanzi become ¥, Cyrillic, Hebrew and the
// like); UTF-8 Chinese read as GB18030 gives codes outside GB2312's rows.
struct LineEvidence {
  bool nonAscii = false;       // it holds a byte of 0x80 or above
  bool utf8Valid = true;       // it is well-formed UTF-8
  bool gb18030Valid = true;    // it is well-formed GB18030 (byte 0x80 the euro sign)
  std::size_t forUtf8 = 0;     // read as UTF-8: characters from U+0800 up (ideographs,
                               // full-width forms, punctuation); read as GB18030:
                               // two-byte codes outside GB2312's rows, and 0x80
  std::size_t forGb18030 = 0;  // read as UTF-8: two-byte characters that a file
                               // of figures hardly holds (all but § ° ± ² ³ ¹ µ
                               // · ¼ ½ ¾, the Latin-1 and Greek letters and the
                               // Arabic-Indic digits)
};

// Weighs a text a line at a time, fed in pieces of any size. Line ends are
// LF, CR and CR LF (neither encoding has those bytes inside a character).
class EncodingScan {
 public:
  // Takes bytes up to and including the next line end and returns how many
  // it took: all `size` of them when none ends a line. lineEnded() says
  // which, and line() then holds the evidence of the line that ended.
  std::size_t Feed(const char* bytes, std::size_t size) noexcept;
  // Ends the text: a line in progress ends here, a character it leaves
  // unfinished being invalid. True when there was one (line() holds it).
  bool Finish() noexcept;
  bool lineEnded() const noexcept { return ended_; }
  const LineEvidence& line() const noexcept { return last_; }
  // The evidence of the line in progress so far, a character cut off by the
  // end of what was fed counting as valid.
  const LineEvidence& unfinished() const noexcept { return current_; }

 private:
  void EndLine() noexcept;
  void Utf8Byte(unsigned char b) noexcept;
  void Gb18030Byte(unsigned char b) noexcept;

  LineEvidence current_;
  LineEvidence last_;
  bool ended_ = false;
  bool afterCr_ = false;  // the last line ended with a CR: an LF next is part of it
  bool inLine_ = false;   // bytes were fed since the last line end
  int utf8Need_ = 0;      // continuation bytes still due
  int utf8Length_ = 0;
  std::uint32_t utf8Code_ = 0;
  int gbHeld_ = 0;  // bytes of a GB18030 character held
  unsigned char gb_[3] = {};
};

// The encoding that a text's evidence decides, from its first line that is
// not ASCII on: the lines valid in both encodings are weighed up to the first
// line valid in one only, which decides alone when nothing was weighed before
// it. Each weighed line votes for the reading its characters lean to; the
// characters break a tie of lines, and UTF-8 takes a tie of both. `thin` when
// the weighed lines are all there is and neither their votes nor their
// characters differ by two: a guess that says so.
struct EncodingVerdict {
  enum Kind { Utf8, Gb18030, Neither } kind = Utf8;
  bool thin = false;
};
// `complete`: nothing follows `bytes`; otherwise a line cut off by their end
// is weighed only when it is the only one.
EncodingVerdict JudgeEncoding(std::string_view bytes, bool complete) noexcept;

// Turns GB18030 into UTF-8 a piece at a time: natively through the C
// library's iconv, in the web page's module through the browser's decoder.
// Byte 0x80 is the euro sign, as in Windows' code page 936 (and the
// browsers' GB18030), where iconv's GB18030 has nothing.
// Whether this system can decode GB18030 (see Gb18030Decoder::available).
bool Gb18030Available() noexcept;

// UTF-16 into UTF-8, a piece at a time: the whole characters of `in` (a
// surrogate pair is one) go into `out`, which has `outRoom` bytes (3/2 of
// `inSize` holds them all). Stops as Gb18030Decoder::Decode does: at an
// unpaired surrogate (invalid), before a character cut off by the end of `in`
// (invalid when `final`), and before a character with no room left.
struct Utf16Step {
  std::size_t consumed = 0;
  std::size_t produced = 0;
  bool invalid = false;
};
Utf16Step DecodeUtf16(const char* in, std::size_t inSize, char* out, std::size_t outRoom, bool bigEndian,
                      bool final) noexcept;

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
