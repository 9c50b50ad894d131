// SPDX-License-Identifier: MIT
#include "formats/csv.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#if !defined(__wasi__)
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace orifice::formats {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The characters that an unquoted field cannot hold: the separator, quote,
// CR, LF.
constexpr std::array<bool, 256> EndsUnquoted(char separator) {
  std::array<bool, 256> ends{};
  ends[static_cast<unsigned char>(separator)] = ends['"'] = ends['\r'] = ends['\n'] = true;
  return ends;
}
constexpr std::array<bool, 256> kEndsUnquoted = EndsUnquoted(',');

// The descriptor of `in` when it is a pipe, socket or terminal read from
// its start (nothing buffered by the stream yet), else -1.
int StreamDescriptor(std::FILE* in) {
#if defined(__wasi__)  // the page's module reads the page's own stream, in whole buffers
  (void)in;
  return -1;
#else
  const int fd = fileno(in);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0 || S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return -1;
  return fd;
#endif
}

}  // namespace

CsvReader::CsvReader(std::FILE* in, Limits limits, InputEncoding encoding)
    : in_(in),
      streamFd_(StreamDescriptor(in)),
      limits_(limits),
      buffer_(kBufferSize),
      encoding_(encoding),
      encodingForced_(encoding != InputEncoding::Auto) {
  endsUnquoted_ = kEndsUnquoted;
  if (encoding_ == InputEncoding::Gb18030 || encoding_ == InputEncoding::Utf16) {
    raw_.resize(kBufferSize);
    buffer_.resize(Gb18030Decoder::RoomFor(kBufferSize));
    if (encoding_ == InputEncoding::Gb18030) decoder_ = std::make_unique<Gb18030Decoder>();
  }
}

// Reads up to `wanted` bytes. A failed read is final: the bytes it delivered
// are kept, and no read is tried again, so the error is reported where the
// input stopped rather than papered over by a retry that happens to succeed.
std::size_t CsvReader::ReadRaw(char* into, std::size_t wanted) {
  if (readFailed_ || inputEnded_ || wanted == 0) return 0;
  if (streamFd_ < 0) {
    const std::size_t got = std::fread(into, 1, wanted, in_);
    if (std::ferror(in_)) readFailed_ = true;
    if (got < wanted) inputEnded_ = true;
    return got;
  }
#if !defined(__wasi__)
  // Nothing there yet: what is done goes out before the wait, and the wait
  // looks at the hook every 100 ms (a signal that came just before the read
  // would not interrupt it).
  for (int waitMs = 0; waitHook_ != nullptr; waitMs = 100) {
    pollfd ready{streamFd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, waitMs);
    if (polled > 0 || (polled < 0 && errno != EINTR)) break;  // the read tells what there is
    if (!waitHook_(waitContext_)) {
      readFailed_ = true;
      return 0;
    }
  }
  const ssize_t got = ::read(streamFd_, into, wanted);
  if (got < 0) {
    readFailed_ = true;  // EINTR too: a signal asked the reading to stop
    return 0;
  }
  if (got == 0) inputEnded_ = true;
  return static_cast<std::size_t>(got);
#else
  return 0;
#endif
}

namespace {

const char* FirstNotAscii(const char* from, const char* to) {
  return std::find_if(from, to, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool HasLineEnd(const char* from, const char* to) {
  return std::find_if(from, to, [](char c) { return c == '\n' || c == '\r'; }) != to;
}

// UTF-16, as Excel saves "Unicode text": its byte-order mark, or (`marked`
// false) also printable ASCII with a NUL beside each of the first two
// characters.
bool LooksLikeUtf16(const char* data, std::size_t size, bool marked) {
  const auto* b = reinterpret_cast<const unsigned char*>(data);
  if (size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return true;
  const auto printable = [](unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; };
  return !marked && size >= 4 &&
         ((printable(b[0]) && b[1] == 0 && printable(b[2]) && b[3] == 0) ||
          (b[0] == 0 && printable(b[1]) && b[2] == 0 && printable(b[3])));
}

}  // namespace

// Refills the buffer with UTF-8. Until a byte that is not ASCII has been
// seen the encoding is open (ASCII reads the same in both); then the text
// from that byte on decides it (JudgeEncoding), once its line is whole.
bool CsvReader::Fill() {
  if (encoding_ == InputEncoding::Gb18030 || encoding_ == InputEncoding::Utf16) return FillDecoded();
  if (encodingStopped_) return false;
  char* const data = buffer_.data();
  if (carried_ != 0) std::copy(end_, end_ + carried_, data);  // they follow what was taken
  std::size_t held = carried_ + ReadRaw(data + carried_, kBufferSize - carried_);
  carried_ = 0;
  // A pipe or terminal may bring the start in too small a piece to tell a
  // byte-order mark or UTF-16, or the first text that is not ASCII without
  // its line end: read on.
  for (;;) {
    const char* const first = FirstNotAscii(data, data + held);
    const bool startOpen = atStart_ && held < 4;
    const bool judgementOpen =
        encoding_ == InputEncoding::Auto && first == data && !HasLineEnd(data, data + held);
    if (!(startOpen || judgementOpen) || held == kBufferSize || inputEnded_ || readFailed_) break;
    held += ReadRaw(data + held, kBufferSize - held);
  }
  pos_ = data;
  end_ = data + held;
  const bool complete = inputEnded_ || readFailed_;
  // Told an encoding, only a byte-order mark says UTF-16 against it.
  if (atStart_ && LooksLikeUtf16(data, held, encoding_ != InputEncoding::Auto)) {
    // Excel's "Unicode text": read as it is, told another encoding refused.
    if (encoding_ != InputEncoding::Auto) return StopForEncoding(EncodingFault::Utf16, data);
    return DecodeFrom(data, InputEncoding::Utf16);
  }
  if (atStart_ && encoding_ == InputEncoding::Auto && held >= 3 &&
      std::string_view(data, 3) == "\xEF\xBB\xBF") {
    encoding_ = InputEncoding::Utf8;  // Excel's "CSV UTF-8" starts so
    checking_ = true;
  }
  if (encoding_ == InputEncoding::Auto) return Decide(complete);
  if (checking_) {
    if (const char* foreign = ForeignLine(data, end_, complete))
      return StopForEncoding(pendingFault_, foreign);
  }
  return end_ != pos_;
}

// Still open after a fill of buffer_: the text from its first byte that is
// not ASCII decides, once that byte's line is whole (the ASCII before it
// goes first, the rest is carried to the next fill until then).
bool CsvReader::Decide(bool complete) {
  char* const data = buffer_.data();
  const char* const first = FirstNotAscii(data, end_);
  if (first == end_) return end_ != pos_;  // still open
  if (first != data && !complete && !HasLineEnd(first, end_)) {
    carried_ = static_cast<std::size_t>(end_ - first);
    end_ = first;
    return true;
  }
  const EncodingVerdict verdict = JudgeEncoding({first, static_cast<std::size_t>(end_ - first)}, complete);
  if (verdict.kind == EncodingVerdict::Neither) return StopForEncoding(EncodingFault::Neither, first);
  guessed_ = verdict.thin;
  checking_ = true;
  if (verdict.kind == EncodingVerdict::Gb18030) return DecodeFrom(first, InputEncoding::Gb18030);
  encoding_ = InputEncoding::Utf8;
  // The line that decided is looked at from its start.
  const char* lineStart = first;
  while (lineStart != data && lineStart[-1] != '\n' && lineStart[-1] != '\r') --lineStart;
  if (const char* foreign = ForeignLine(lineStart, end_, complete))
    return StopForEncoding(pendingFault_, foreign);
  return end_ != pos_;
}

// The bytes of buffer_ from `from` on, and all that follow, are in
// `encoding` and decoded from now on; those before go first.
bool CsvReader::DecodeFrom(const char* from, InputEncoding encoding) {
  encoding_ = encoding;
  raw_.resize(kBufferSize);
  rawHeld_ =
      static_cast<std::size_t>(std::copy(from, static_cast<const char*>(end_), raw_.data()) - raw_.data());
  end_ = from;
  if (encoding == InputEncoding::Gb18030) decoder_ = std::make_unique<Gb18030Decoder>();
  return pos_ == end_ ? FillDecoded() : true;
}

// Decided from the text, the file is one encoding: the first line whose
// evidence says otherwise ends it, at that line's start (or at `from` when
// it began before). Sets the fault to tell.
const char* CsvReader::ForeignLine(const char* from, const char* to, bool complete) {
  const bool utf8 = encoding_ != InputEncoding::Gb18030;
  const auto foreign = [this, utf8](const LineEvidence& line) {
    if (utf8 && !line.utf8Valid) {
      pendingFault_ = EncodingFault::NotUtf8;
    } else if (utf8 && line.gb18030Valid && line.forGb18030 > line.forUtf8) {
      pendingFault_ = EncodingFault::ReadsAsGb18030;
    } else if (!utf8 && !line.gb18030Valid) {
      pendingFault_ = EncodingFault::NotGb18030;
    } else if (!utf8 && line.utf8Valid && line.forUtf8 > line.forGb18030) {
      pendingFault_ = EncodingFault::ReadsAsUtf8;
    } else {
      return false;
    }
    return true;
  };
  const char* lineStart = from;
  for (const char* p = from; p != to;) {
    p += check_.Feed(p, static_cast<std::size_t>(to - p));
    if (!check_.lineEnded()) break;
    if (foreign(check_.line())) return lineStart;
    lineStart = p;
  }
  if (complete && check_.Finish() && foreign(check_.line())) return lineStart;
  return nullptr;
}

// Ends the text at `at` for a fault of its encoding, told when the reading
// gets there.
bool CsvReader::StopForEncoding(EncodingFault fault, const char* at) {
  encodingFault_ = fault;
  encodingStopped_ = true;
  end_ = at;
  return end_ != pos_;
}

// GB18030: reads on after the bytes held and decodes the whole characters;
// the rest waits for the next read. The reading stops where a sequence is
// not GB18030, after the characters before it.
bool CsvReader::FillDecoded() {
  if (buffer_.size() < Gb18030Decoder::RoomFor(kBufferSize))
    buffer_.resize(Gb18030Decoder::RoomFor(kBufferSize));
  if (decodeFailed_) return false;
  for (;;) {  // a pipe may bring a piece of one character only: read on
    if (!encodingStopped_) {
      rawHeld_ += ReadRaw(raw_.data() + rawHeld_, kBufferSize - rawHeld_);
      while (atStart_ && rawHeld_ < 4 && !inputEnded_ && !readFailed_) {  // until a mark can be told
        rawHeld_ += ReadRaw(raw_.data() + rawHeld_, kBufferSize - rawHeld_);
      }
      if (atStart_ && encodingForced_ && encoding_ == InputEncoding::Gb18030 &&
          LooksLikeUtf16(raw_.data(), rawHeld_, true)) {
        encodingFault_ = EncodingFault::Utf16;
        encodingStopped_ = true;
        rawHeld_ = 0;
      }
      if (atStart_ && encoding_ == InputEncoding::Utf16) Utf16Start();
      if (checking_) {
        const char* const foreign =
            ForeignLine(raw_.data() + rawChecked_, raw_.data() + rawHeld_, inputEnded_ || readFailed_);
        rawChecked_ = rawHeld_;
        if (foreign != nullptr) {
          encodingFault_ = pendingFault_;
          encodingStopped_ = true;
          rawHeld_ = rawChecked_ = static_cast<std::size_t>(foreign - raw_.data());
        }
      }
    }
    const bool final = inputEnded_ || readFailed_ || encodingStopped_;
    const Utf16Step step = Decode(final);
    std::copy(raw_.data() + step.consumed, raw_.data() + rawHeld_, raw_.data());
    rawHeld_ -= step.consumed;
    if (checking_) rawChecked_ -= step.consumed;
    decodeFailed_ = step.invalid;
    pos_ = buffer_.data();
    end_ = pos_ + step.produced;
    if (step.produced > 0 || step.invalid || final) return step.produced > 0;
  }
}

// UTF-16 at its start: the byte order, and the separator, which is the tab
// of "Unicode text" when the first line holds one (read on until that line
// is whole), else a comma.
void CsvReader::Utf16Start() {
  const auto* b = reinterpret_cast<const unsigned char*>(raw_.data());
  utf16BigEndian_ = rawHeld_ >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0 && b[1] != 0));
  for (std::size_t at = 0;;) {
    for (; at + 1 < rawHeld_; at += 2) {
      const unsigned unit = utf16BigEndian_ ? (b[at] << 8) | b[at + 1] : b[at] | (b[at + 1] << 8);
      if (unit == '\n' || unit == '\r') return;
      if (unit == '\t') {
        separator_ = '\t';
        endsUnquoted_ = EndsUnquoted('\t');
        return;
      }
    }
    if (inputEnded_ || readFailed_ || rawHeld_ == kBufferSize) return;
    rawHeld_ += ReadRaw(raw_.data() + rawHeld_, kBufferSize - rawHeld_);
  }
}

// The held bytes decoded into buffer_, as their encoding is.
Utf16Step CsvReader::Decode(bool final) {
  if (encoding_ == InputEncoding::Utf16) {
    return DecodeUtf16(raw_.data(), rawHeld_, buffer_.data(), buffer_.size(), utf16BigEndian_, final);
  }
  const Gb18030Decoder::Step step =
      decoder_->Decode(raw_.data(), rawHeld_, buffer_.data(), buffer_.size(), final);
  return {step.consumed, step.produced, step.invalid};
}

int CsvReader::Get() {
  if (pos_ == end_ && !Fill()) return EOF;
  return static_cast<unsigned char>(*pos_++);
}

int CsvReader::Peek() {
  if (pos_ == end_ && !Fill()) return EOF;
  return static_cast<unsigned char>(*pos_);
}

bool CsvReader::Fail(Fault fault, std::size_t line, std::string_view what) {
  error_ = "line " + std::to_string(line) + ": ";
  error_ += what;
  fault_ = fault;
  final_ = Status::Error;
  return false;
}

// At the end of what could be read: a failed read or a byte sequence that is
// not in the input's encoding ends the reading with its error. True when it
// did.
bool CsvReader::FailAtInputEnd() {
  if (encodingFault_ != EncodingFault::None) return !Fail(Fault::Malformed, line_, EncodingFaultText());
  if (readFailed_) return !Fail(Fault::ReadFailed, line_, "the input could not be read");
  if (decodeFailed_ && encoding_ == InputEncoding::Utf16) {
    return !Fail(Fault::Malformed, line_,
                 "the input is UTF-16 (Excel's \"Unicode text\") with a character cut or unpaired: save it "
                 "again as \"CSV UTF-8\" or \"CSV (逗号分隔)\"");
  }
  if (decodeFailed_ && !decoder_->available()) {
    return !Fail(
        Fault::ReadFailed, line_,
        "the input is GB18030, which this system cannot read (its C library has no GB18030 converter)");
  }
  if (decodeFailed_) {
    return !Fail(Fault::Malformed, line_,
                 encodingForced_ ? "the input is not valid GB18030"
                                 : "this line is not GB18030, " + LinesBefore("which") + SaveAgain(false));
  }
  return false;
}

// The lines before the current one, for a message: "which lines 1-41 are"
// or, with a complement, "while line 1 is UTF-8".
std::string CsvReader::LinesBefore(std::string_view which, std::string_view complement) const {
  std::string text(which);
  if (line_ <= 1) {
    text += " the file's other lines are";
  } else if (line_ == 2) {
    text += " line 1 is";
  } else {
    text += " lines 1-" + std::to_string(line_ - 1) + " are";
  }
  if (!complement.empty()) (text += ' ') += complement;
  return text;
}

std::string CsvReader::SaveAgain(bool utf8) {
  return utf8 ? ": save the whole file again in one encoding, as \"CSV UTF-8\""
              : ": save the whole file again in one encoding, as \"CSV (逗号分隔)\"";
}

std::string CsvReader::EncodingFaultText() const {
  switch (encodingFault_) {
    case EncodingFault::Utf16:
      return "the file is UTF-16 (Excel's \"Unicode text\"), not the encoding that --encoding names: leave "
             "--encoding out, or save it again as \"CSV UTF-8\" or \"CSV (逗号分隔)\"";
    case EncodingFault::Neither:
      return "the input is neither UTF-8 nor GB18030: save the file again as \"CSV UTF-8\" or "
             "\"CSV (逗号分隔)\"";
    case EncodingFault::NotUtf8:
      return "this line is not UTF-8, " + LinesBefore("which") + " (is it pasted from a GB18030 file?)" +
             SaveAgain(true);
    case EncodingFault::ReadsAsGb18030:
      return "this line reads as GB18030, " + LinesBefore("while", "UTF-8") +
             " (is it pasted from a GB18030 file?)" + SaveAgain(true) +
             ", or give --encoding utf-8 if the line is right as it stands";
    case EncodingFault::NotGb18030:
      return "this line is not GB18030, " + LinesBefore("which") + SaveAgain(false);
    case EncodingFault::ReadsAsUtf8:
      return "this line is UTF-8, " + LinesBefore("while", "GB18030") + " (is it pasted from a UTF-8 file?)" +
             SaveAgain(false) + ", or give --encoding gb18030 if the line is right as it stands";
    case EncodingFault::None:
      break;
  }
  return {};
}

void CsvReader::SkipBlankLines() {
  for (int c = Peek(); c == '\r' || c == '\n'; c = Peek()) {
    Get();
    if (c == '\r' && Peek() == '\n') Get();
    ++line_;
  }
}

// After the opening quote, up to and including the character after the
// closing one (`after`). False with the error set when the field is refused.
bool CsvReader::ReadQuoted(std::string& field, int& after) {
  const std::size_t openedOn = line_;
  for (;;) {
    int c = Get();
    if (c == EOF) {
      if (FailAtInputEnd()) return false;
      return Fail(Fault::Malformed, openedOn, "a quoted field is never closed");
    }
    if (c == '"') {
      if (Peek() != '"') break;
      c = Get();
    } else if (c == '\n' || (c == '\r' && Peek() != '\n')) {
      ++line_;
    }
    if (field.size() == limits_.maxFieldBytes) {
      return Fail(Fault::FieldTooLong, recordLine_,
                  "a field is longer than " + std::to_string(limits_.maxFieldBytes) +
                      " bytes: " + QuotedPrefix(field));
    }
    field += static_cast<char>(c);
  }
  after = Get();
  if (after != separator_ && after != '\r' && after != '\n' && after != EOF) {
    return Fail(Fault::Malformed, line_,
                "a closing quote must be followed by a comma or the end of the line");
  }
  return true;
}

// Up to the next comma or line end, copied in stretches of the buffer, and
// that character (`after`). False with the error set when the field is refused.
bool CsvReader::ReadUnquoted(std::string& field, int& after) {
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      after = EOF;
      return true;
    }
    const std::size_t room = limits_.maxFieldBytes - field.size();
    const char* const stop = static_cast<std::size_t>(end_ - pos_) > room ? pos_ + room : end_;
    const char* p = pos_;
    while (p != stop && !endsUnquoted_[static_cast<unsigned char>(*p)]) ++p;
    field.append(pos_, p);
    pos_ = p;
    if (pos_ == end_) continue;
    const char c = *pos_;
    if (!endsUnquoted_[static_cast<unsigned char>(c)]) {  // the field has no room left
      return Fail(Fault::FieldTooLong, recordLine_,
                  "a field is longer than " + std::to_string(limits_.maxFieldBytes) +
                      " bytes: " + QuotedPrefix(field));
    }
    if (c == '"')
      return Fail(Fault::Malformed, line_, "a quote inside an unquoted field (quote the whole field)");
    ++pos_;
    after = static_cast<unsigned char>(c);
    return true;
  }
}

CsvReader::Status CsvReader::Next(std::vector<std::string>& fields) {
  if (final_ != Status::Record) return final_;

  if (atStart_) {                // a byte-order mark, EF BB BF in UTF-8, is no part of the first field
    const bool filled = Fill();  // (at the start, it reads on until the mark can be told)
    atStart_ = false;
    if (filled && end_ - pos_ >= 3 && static_cast<unsigned char>(pos_[0]) == 0xEF &&
        static_cast<unsigned char>(pos_[1]) == 0xBB && static_cast<unsigned char>(pos_[2]) == 0xBF) {
      pos_ += 3;
    }
  }

  // The record before ended with a CR: an LF right after it belongs to that
  // line end (looked at only now, so that a record from a pipe ended by a
  // lone CR was returned without waiting for the next byte).
  if (afterCarriageReturn_) {
    afterCarriageReturn_ = false;
    if (Peek() == '\n') Get();
  }
  SkipBlankLines();
  recordLine_ = line_;
  if (Peek() == EOF) {
    if (FailAtInputEnd()) return final_;
    final_ = Status::End;
    return final_;
  }

  std::size_t count = 0;
  for (;;) {  // one field per pass
    if (count == limits_.maxFields) {
      Fail(Fault::TooManyFields, recordLine_, "more than " + std::to_string(limits_.maxFields) + " fields");
      return final_;
    }
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();

    int after = EOF;  // the character that ends the field
    const bool read = Peek() == '"' ? (Get(), ReadQuoted(field, after)) : ReadUnquoted(field, after);
    if (!read) return final_;
    if (!IsValidUtf8(field)) {
      Fail(Fault::Malformed, line_, "a field is not valid UTF-8");
      return final_;
    }
    if (after == separator_) continue;
    afterCarriageReturn_ = after == '\r';
    if (after != EOF) ++line_;
    if (after == EOF && FailAtInputEnd()) return final_;
    fields.resize(count);
    return Status::Record;
  }
}

namespace {

// The record written in one pass into room sized for the worst case (every
// byte a doubled quote): each field is copied while it is checked, and
// written again in quotes only when it needs them.
void AppendFields(std::string& out, const std::string_view* fields, std::size_t count) {
  std::size_t worst = 2;
  for (std::size_t i = 0; i < count; ++i) worst += 2 * fields[i].size() + 3;
  const std::size_t start = out.size();
  out.resize(start + worst);
  char* w = out.data() + start;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view field = fields[i];
    if (i != 0) *w++ = ',';
    char* const fieldStart = w;
    bool quote = !field.empty() && (field.front() == ' ' || field.back() == ' ');
    for (const char c : field) {
      *w++ = c;
      quote |= kEndsUnquoted[static_cast<unsigned char>(c)];
    }
    if (!quote) continue;
    w = fieldStart;
    *w++ = '"';
    for (const char c : field) {
      *w++ = c;
      if (c == '"') *w++ = '"';
    }
    *w++ = '"';
  }
  *w++ = '\r';
  *w++ = '\n';
  out.resize(static_cast<std::size_t>(w - out.data()));
}

}  // namespace

void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields) {
  AppendFields(out, fields.data(), fields.size());
}

void AppendCsvRecord(std::string& out, std::initializer_list<std::string_view> fields) {
  AppendFields(out, fields.begin(), fields.size());
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    if (*p < 0x80) {  // ASCII, the common case, one byte at a time
      ++p;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(p, end);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

std::string QuotedPrefix(std::string_view text, std::size_t maxChars) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  std::string quoted = "\"";
  for (std::size_t chars = 0; p != end; ++chars) {
    if (chars == maxChars) {
      quoted += "\"...";
      return quoted;
    }
    const std::size_t length = Utf8SequenceLength(p, end);
    const unsigned char b = *p;
    if (length == 1 && b >= 0x20 && b != 0x7F) {
      if (b == '"' || b == '\\') quoted += '\\';
      quoted += static_cast<char>(b);
    } else if (length == 2 && b == 0xC2 && p[1] < 0xA0) {  // C1 control, U+0080 to U+009F
      quoted += "\\u00";
      quoted += kHex[p[1] >> 4];
      quoted += kHex[p[1] & 0xF];
    } else if (length > 1) {
      quoted.append(reinterpret_cast<const char*>(p), length);
    } else {  // C0 control, DEL, or a byte that is not UTF-8
      quoted += "\\x";
      quoted += kHex[b >> 4];
      quoted += kHex[b & 0xF];
    }
    p += length == 0 ? 1 : length;
  }
  quoted += '"';
  return quoted;
}

}  // namespace orifice::formats
