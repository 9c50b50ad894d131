// SPDX-License-Identifier: MIT
#pragma once

// A small streaming reader and writer for CSV as RFC 4180 describes it, in
// UTF-8. The reader holds one record and one input buffer at a time, so a file
// of any length is read in constant memory.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace orifice::cli {

// Reads records from a stream: fields separated by ",", records ended by
// CR LF, LF or a lone CR (the last record may lack its line end), fields in
// double quotes may hold commas, quotes (doubled) and line ends, and keep
// their spaces. A UTF-8 byte-order mark at the very start is skipped. Lines
// with nothing on them are skipped, so a file may end with blank lines.
// Malformed input (an unterminated quote, a quote inside an unquoted field,
// anything but a separator or line end after a closing quote, bytes that are
// not UTF-8) ends the reading with an error that names its line.
class CsvReader {
 public:
  enum class Status { Record, End, Error };

  // Reads from `in`, which stays open and owned by the caller.
  explicit CsvReader(std::FILE* in);

  // Reads the next record into `fields` (resized to its field count; the
  // strings are reused, so a steady stream of records does not allocate).
  // Returns Record, End when the input is exhausted, or Error with error()
  // set; after End or Error it keeps returning the same.
  Status Next(std::vector<std::string>& fields);

  // The line (from 1) on which the last record read began.
  std::size_t recordLine() const { return recordLine_; }
  // What was wrong, with its line: "line 7: unterminated quoted field".
  const std::string& error() const { return error_; }

 private:
  int Get();
  int Peek();
  bool Fill();
  Status Fail(std::size_t line, std::string_view what);

  std::FILE* in_;
  std::vector<char> buffer_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  bool atStart_ = true;
  Status final_ = Status::Record;
  std::size_t line_ = 1;
  std::size_t recordLine_ = 0;
  std::string error_;
};

// Appends `field` to `out` as one CSV field, in double quotes (with inner
// quotes doubled) when it holds a comma, a quote, a CR or an LF, or begins or
// ends with a space; otherwise as it is.
void AppendCsvField(std::string& out, std::string_view field);

// Appends the fields as one record, separated by commas and ended by CR LF.
void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace orifice::cli
