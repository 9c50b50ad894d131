// SPDX-License-Identifier: MIT
#pragma once

// A small streaming reader and writer for CSV as RFC 4180 describes it, in
// UTF-8. The reader holds one record and one input buffer at a time, so a file
// of any length is read in constant memory.

#include <array>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/text_encoding.hpp"

namespace orifice::formats {

// Reads records from a stream: fields separated by ",", records ended by
// CR LF, LF or a lone CR (the last record may lack its line end), fields in
// double quotes may hold commas, quotes (doubled) and line ends, and keep
// their spaces. The stream is UTF-8 or GB18030 (text_encoding.hpp): either as
// the reader is told, or, by default, as its text decides (JudgeEncoding, on
// the rest of the buffer from the first byte that is not ASCII, once that
// byte's line is whole; a byte-order mark means UTF-8). Decided so, the text
// is one encoding: the first line whose evidence says otherwise ends the
// reading with an error that names its line and both encodings. UTF-16 (a
// byte-order mark, or a NUL beside each of the first two characters), as
// Excel saves "Unicode text", is read when nothing was told, its fields
// separated by tabs when its first line holds one; told another encoding,
// it is refused at the start. GB18030 and UTF-16 are
// turned into UTF-8 as they are read, so records are always UTF-8. A
// byte-order mark at the very start is skipped. Lines
// with nothing on them are skipped, so a file may end with blank lines. Line
// ends count as lines whether they are CR LF, LF or a lone CR, inside quotes
// too. Malformed input (an unterminated quote, a quote inside an unquoted
// field, anything but a separator or line end after a closing quote, bytes
// that are not UTF-8, or a byte sequence that is not GB18030 once that was
// chosen), a record with more fields or a field with more bytes
// than the limits allow, and a failed read end the reading with an error that
// names its line. Memory stays bounded by the limits: a record is refused as
// soon as it breaks one, before the rest of it is read. A read error is never
// retried: the reading stops there (a read that a signal interrupts fails
// too, so that a stop is not held up by a quiet input). From a pipe or a
// terminal a record is returned as soon as it has arrived whole.
class CsvReader {
 public:
  enum class Status { Record, End, Error };
  // What an Error was.
  enum class Fault { None, Malformed, TooManyFields, FieldTooLong, ReadFailed };

  struct Limits {
    std::size_t maxFields = static_cast<std::size_t>(-1);
    std::size_t maxFieldBytes = static_cast<std::size_t>(-1);
  };

  // Reads from `in`, which stays open and owned by the caller.
  explicit CsvReader(std::FILE* in) : CsvReader(in, Limits{}) {}
  CsvReader(std::FILE* in, Limits limits, InputEncoding encoding = InputEncoding::Auto);

  // Reads the next record into `fields` (resized to its field count; the
  // strings are reused, so a steady stream of records does not allocate).
  // Returns Record, End when the input is exhausted, or Error with error()
  // and fault() set; after End or Error it keeps returning the same.
  Status Next(std::vector<std::string>& fields);

  // Called before a read would wait for more input (a pipe or a terminal
  // with nothing to read yet), so that what is done so far can go out
  // first, and again every 100 ms while it waits; when it returns false the
  // reading stops there as a failed read would (a signal asked the run to
  // stop). Without it, such a read simply waits.
  void OnWait(bool (*hook)(void*), void* context) noexcept {
    waitHook_ = hook;
    waitContext_ = context;
  }

  // Sets the most fields a record may have from now on.
  void LimitFields(std::size_t maxFields) noexcept { limits_.maxFields = maxFields; }

  // The line (from 1) on which the last record read (or refused) began.
  std::size_t recordLine() const { return recordLine_; }
  // The line (from 1) that reading has reached: after a record, the line the
  // next one would begin on (blank lines aside).
  std::size_t line() const { return line_; }
  // What was wrong, with its line: "line 7: a quoted field is never closed".
  // Field texts in it are quoted by QuotedPrefix.
  const std::string& error() const { return error_; }
  Fault fault() const { return fault_; }
  // The encoding the text is read in (Auto while only ASCII was read), and
  // whether it was decided from the text on too little of it to be sure.
  InputEncoding encoding() const { return encoding_; }
  bool encodingGuessed() const { return guessed_; }

 private:
  int Get();
  int Peek();
  bool Fill();
  bool FillDecoded();
  std::size_t ReadRaw(char* into, std::size_t wanted);
  // What ends a text whose encoding was decided from it (see Fill).
  enum class EncodingFault { None, Utf16, Neither, NotUtf8, ReadsAsGb18030, NotGb18030, ReadsAsUtf8 };
  const char* ForeignLine(const char* from, const char* to, bool complete);
  bool StopForEncoding(EncodingFault fault, const char* at);
  Utf16Step Decode(bool final);
  bool Decide(bool complete);
  bool DecodeFrom(const char* from, InputEncoding encoding);
  void Utf16Start();
  std::string EncodingFaultText() const;
  std::string LinesBefore(std::string_view which, std::string_view complement = {}) const;
  static std::string SaveAgain(bool utf8);
  bool FailAtInputEnd();
  void SkipBlankLines();
  bool ReadQuoted(std::string& field, int& after);
  bool ReadUnquoted(std::string& field, int& after);
  bool Fail(Fault fault, std::size_t line, std::string_view what);

  std::FILE* in_;
  // A pipe or terminal is read directly, as much as has arrived, so that a
  // row is answered as soon as it is whole; -1 for files and streams, which
  // are read in whole buffers.
  int streamFd_ = -1;
  bool (*waitHook_)(void*) = nullptr;
  void* waitContext_ = nullptr;
  Limits limits_;
  std::vector<char> buffer_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  // Undecided bytes at the end of buffer_ that the next Fill keeps (from a
  // text's first byte that is not ASCII, before that byte's line is whole).
  std::size_t carried_ = 0;
  // GB18030: the bytes read and not yet decoded, and their decoder.
  std::vector<char> raw_;
  std::size_t rawHeld_ = 0;
  std::size_t rawChecked_ = 0;  // of rawHeld_, the bytes the check has seen
  std::unique_ptr<Gb18030Decoder> decoder_;
  // Decided from the text: each line is checked against the decision.
  EncodingScan check_;
  bool checking_ = false;
  bool guessed_ = false;          // decided on thin evidence
  bool encodingStopped_ = false;  // the text ends early for encodingFault_
  EncodingFault encodingFault_ = EncodingFault::None;
  EncodingFault pendingFault_ = EncodingFault::None;
  bool utf16BigEndian_ = false;
  // The field separator: a comma, or the tab of a UTF-16 "Unicode text".
  char separator_ = ',';
  std::array<bool, 256> endsUnquoted_{};
  InputEncoding encoding_;
  bool encodingForced_;
  bool atStart_ = true;
  bool afterCarriageReturn_ = false;  // the last record ended with a CR
  bool inputEnded_ = false;           // a read came back short: nothing follows
  bool readFailed_ = false;
  bool decodeFailed_ = false;
  Status final_ = Status::Record;
  Fault fault_ = Fault::None;
  std::size_t line_ = 1;
  std::size_t recordLine_ = 0;
  std::string error_;
};

// Appends the fields as one record, separated by commas and ended by CR LF;
// a field goes in double quotes (with inner quotes doubled) when it holds a
// comma, a quote, a CR or an LF, or begins or ends with a space.
void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields);
void AppendCsvRecord(std::string& out, std::initializer_list<std::string_view> fields);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` in double quotes for a message on a terminal: at most its first
// `maxChars` characters (then "..." after the closing quote), with control
// characters (C0, DEL, C1), bytes that are not UTF-8, '"' and '\\' written as
// escapes (\x1B, \u009B, \", \\), so that no byte of it can drive a
// terminal, and a NUL cannot cut the message short.
std::string QuotedPrefix(std::string_view text, std::size_t maxChars = 32);

}  // namespace orifice::formats
