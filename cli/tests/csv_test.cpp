// SPDX-License-Identifier: MIT
#include "cli/csv.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace orifice::cli {
namespace {

using Records = std::vector<std::vector<std::string>>;

// What ReadAll gathered from one input. records and lines grow together, so lines[i] belongs to
// records[i]; after an error both still hold what was read before it.
struct ReadResult {
  Records records;
  std::vector<std::size_t> lines;  // the line each record began on
  std::string error;               // empty when the input read to its end
};

// Runs a CsvReader over text held in memory until it reports End or Error. The stream reads the
// caller's bytes in place, so text has to outlive the loop, and it is opened with an explicit size
// so that a NUL byte does not end the input.
ReadResult ReadAll(const std::string& text) {
  ReadResult result;
  // fmemopen rejects a size of 0; an empty stream is one that hits EOF at once.
  std::FILE* in = text.empty() ? std::fopen("/dev/null", "rb")
                               : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  EXPECT_NE(in, nullptr);
  CsvReader reader(in);
  std::vector<std::string> fields;
  for (;;) {
    const CsvReader::Status status = reader.Next(fields);
    if (status == CsvReader::Status::End) break;
    if (status == CsvReader::Status::Error) {
      result.error = reader.error();
      EXPECT_EQ(reader.Next(fields), CsvReader::Status::Error);  // it stays stopped
      break;
    }
    // The same vector goes into every Next call, so each record is copied out before the next one
    // is read.
    result.records.push_back(fields);
    result.lines.push_back(reader.recordLine());
  }
  std::fclose(in);
  return result;
}

struct ReadCase {
  const char* what;
  std::string input;
  Records records;
  std::vector<std::size_t> lines;
};

const ReadCase kReadCases[] = {
    {"CR LF records", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
    {"LF records, no final line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
    {"lone CR ends a record", "a\rb\r", {{"a"}, {"b"}}, {1, 2}},
    {"empty input", "", {}, {}},
    {"blank lines are skipped", "\r\na\n\n\r\nb\n\n", {{"a"}, {"b"}}, {2, 5}},
    {"empty fields", ",,\n", {{"", "", ""}}, {1}},
    {"spaces kept unquoted", " a , b \n", {{" a ", " b "}}, {1}},
    {"byte-order mark skipped", "\xEF\xBB\xBFpage,x\n", {{"page", "x"}}, {1}},
    {"mark only at the start", "a\n\xEF\xBB\xBF\n", {{"a"}, {"\xEF\xBB\xBF"}}, {1, 2}},
    {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}, {1}},
    {"doubled quote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}, {1}},
    {"quoted line ends", "\"l1\r\nl2\nl3\",x\nnext\n", {{"l1\r\nl2\nl3", "x"}, {"next"}}, {1, 4}},
    {"quoted spaces kept", "\"  5 \",\" \"\n", {{"  5 ", " "}}, {1}},
    {"empty quoted field", "\"\",\"\"\n", {{"", ""}}, {1}},
    {"quoted field at end of input", "a,\"b\"", {{"a", "b"}}, {1}},
    {"Chinese texts", "管径65,流速\n", {{"管径65", "流速"}}, {1}},
    {"NUL byte is data", std::string("a\0b\n", 4), {{std::string("a\0b", 3)}}, {1}},
};

TEST(CsvReader, ReadsRecords) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    const ReadResult result = ReadAll(c.input);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.records, c.records);
    EXPECT_EQ(result.lines, c.lines);
  }
}

// The same 200000 characters are read once unquoted and once quoted, so both forms of field are
// tried at that length.
TEST(CsvReader, LongFieldsCrossTheBuffer) {
  const std::string longField(200000, 'x');
  const ReadResult result = ReadAll("a," + longField + "\n\"" + longField + "\"\n");
  ASSERT_EQ(result.error, "");
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(result.records, (Records{{"a", longField}, {longField}}));
}

struct MalformedCase {
  const char* what;
  std::string input;
  std::size_t recordsBefore;  // records read before the fault
  std::string error;
};

const MalformedCase kMalformedCases[] = {
    {"unterminated quote", "a,b\nc,\"d\n", 1, "line 2: a quoted field is never closed"},
    {"unterminated quote over lines", "a\n\"b\nc\nd", 1, "line 2: a quoted field is never closed"},
    {"quote inside unquoted field", "ok\na\"b\n", 1, "line 2: a quote inside an unquoted field (quote the whole field)"},
    {"text after closing quote", "\"a\"b,c\n", 0, "line 1: a closing quote must be followed by a comma or the end of the line"},
    {"space after closing quote", "\"a\" ,c\n", 0, "line 1: a closing quote must be followed by a comma or the end of the line"},
    {"invalid UTF-8 (GBK bytes)", "a\n\xB9\xDC\xBE\xB6\n", 1, "line 2: a field is not valid UTF-8"},
    {"lone continuation byte", "\x80\n", 0, "line 1: a field is not valid UTF-8"},
    {"truncated sequence", "a\xE7\xAE\n", 0, "line 1: a field is not valid UTF-8"},
    {"overlong form", "\xC0\xAF\n", 0, "line 1: a field is not valid UTF-8"},
    {"surrogate", "\xED\xA0\x80\n", 0, "line 1: a field is not valid UTF-8"},
};

// ReadAll calls Next once more after a failure, so every case here also checks that the error
// persists.
TEST(CsvReader, MalformedInputStopsWithItsLine) {
  for (const MalformedCase& c : kMalformedCases) {
    SCOPED_TRACE(c.what);
    const ReadResult result = ReadAll(c.input);
    EXPECT_EQ(result.records.size(), c.recordsBefore);
    EXPECT_EQ(result.error, c.error);
  }
}

struct WriteCase {
  std::string field;
  std::string written;
};

// A comma, a quote, a line end, or a space at either edge calls for quotes, and inner quotes are
// doubled. A space in the middle does not, so "5 5" stays bare, as does an empty field.
const WriteCase kWriteCases[] = {
    {"DN65", "DN65"},
    {"", ""},
    {"18.20", "18.20"},
    {"18,20", "\"18,20\""},
    {"say \"hi\"", "\"say \"\"hi\"\"\""},
    {"a\r\nb", "\"a\r\nb\""},
    {"a\nb", "\"a\nb\""},
    {" 5", "\" 5\""},
    {"5 ", "\"5 \""},
    {"5 5", "5 5"},
    {"输入数据[流速]有误，请重新输入!", "输入数据[流速]有误，请重新输入!"},
};

TEST(CsvWriter, QuotesWhereNeeded) {
  for (const WriteCase& c : kWriteCases) {
    // AppendCsvField adds to the end of its string, so each case starts with a fresh one.
    std::string out;
    AppendCsvField(out, c.field);
    EXPECT_EQ(out, c.written) << c.field;
  }
}

// Writer and reader are checked against each other: fields with edge spaces, commas, quotes and
// line ends must come back byte for byte. The record of four empty fields must also return as a
// record, not be skipped like a blank line.
TEST(CsvWriter, RecordsReadBackUnchanged) {
  const std::vector<std::vector<std::string>> records = {
      {"bore", "DN65", " 20 ", "1,0"},
      {"a\"b", ",", "\"", "\"\""},
      {"", "", "", ""},
      {"l1\r\nl2", "x\ny", " ", "管径65"},
  };
  std::string text;
  for (const auto& record : records) {
    // The views point into record's own strings, which outlive the call, so no field text is
    // copied to build the argument.
    AppendCsvRecord(text, std::vector<std::string_view>(record.begin(), record.end()));
  }
  const ReadResult result = ReadAll(text);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.records, records);
}

// Tests both sides of the upper limit: F4 8F BF BF is the last code point and F4 90 80 80 the one
// after it. E0 80 AF carries U+002F, which fits in one byte, so the longer form is refused.
TEST(Utf8, AcceptsWellFormedText) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("DN65 管径 ：；《》 \xF0\x9F\x92\xA7"));  // up to four-byte forms
  EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));                    // U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));                   // beyond U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));                       // overlong three-byte form
}

}  // namespace
}  // namespace orifice::cli
