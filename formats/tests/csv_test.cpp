// SPDX-License-Identifier: MIT
#include "formats/csv.hpp"
#include "formats/tests/scripted_stream.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orifice::formats {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct ReadResult {
  Records records;
  std::vector<std::size_t> lines;  // the line each record began on
  std::string error;               // empty when the input read to its end
};

ReadResult ReadAll(const std::string& text, InputEncoding encoding = InputEncoding::Auto) {
  ReadResult result;
  // fmemopen rejects a size of 0; an empty stream is one that hits EOF at once.
  std::FILE* in = text.empty() ? std::fopen("/dev/null", "rb")
                               : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  EXPECT_NE(in, nullptr);
  CsvReader reader(in, {}, encoding);
  std::vector<std::string> fields;
  for (;;) {
    const CsvReader::Status status = reader.Next(fields);
    if (status == CsvReader::Status::End) break;
    if (status == CsvReader::Status::Error) {
      result.error = reader.error();
      EXPECT_EQ(reader.Next(fields), CsvReader::Status::Error);  // it stays stopped
      break;
    }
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
    // A line end inside quotes counts as a line, whichever form it takes.
    {"LF inside quotes", "h\n\"a\nb\"\nx\n", {{"h"}, {"a\nb"}, {"x"}}, {1, 2, 4}},
    {"CR LF inside quotes", "h\r\n\"a\r\nb\"\r\nx\r\n", {{"h"}, {"a\r\nb"}, {"x"}}, {1, 2, 4}},
    {"lone CR inside quotes", "h\r\"a\rb\"\rx\r", {{"h"}, {"a\rb"}, {"x"}}, {1, 2, 4}},
    {"lone CR then LF inside quotes", "\"a\r\r\nb\"\rx\r", {{"a\r\r\nb"}, {"x"}}, {1, 4}},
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

TEST(CsvReader, LongFieldsCrossTheBuffer) {
  const std::string longField(200000, 'x');
  const ReadResult result = ReadAll("a," + longField + "\n\"" + longField + "\"\n");
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.records, (Records{{"a", longField}, {longField}}));
}

struct MalformedCase {
  const char* what;
  std::string input;
  std::size_t recordsBefore;  // records read before the fault
  std::string error;
  InputEncoding encoding = InputEncoding::Auto;
};

const std::string kSaveAsUtf8 = ": save the whole file again in one encoding, as \"CSV UTF-8\"";
const std::string kSaveAsGb18030 = ": save the whole file again in one encoding, as \"CSV (逗号分隔)\"";
const std::string kNeither =
    "the input is neither UTF-8 nor GB18030: save the file again as \"CSV UTF-8\" or "
    "\"CSV (逗号分隔)\"";

const MalformedCase kMalformedCases[] = {
    {"unterminated quote", "a,b\nc,\"d\n", 1, "line 2: a quoted field is never closed"},
    {"unterminated quote over lines", "a\n\"b\nc\nd", 1, "line 2: a quoted field is never closed"},
    {"quote inside unquoted field", "ok\na\"b\n", 1,
     "line 2: a quote inside an unquoted field (quote the whole field)"},
    {"text after closing quote", "\"a\"b,c\n", 0,
     "line 1: a closing quote must be followed by a comma or the end of the line"},
    {"space after closing quote", "\"a\" ,c\n", 0,
     "line 1: a closing quote must be followed by a comma or the end of the line"},
    // Told UTF-8, the reader takes nothing else.
    {"GB18030 bytes read as UTF-8", "a\n\xB9\xDC\xBE\xB6\n", 1, "line 2: a field is not valid UTF-8",
     InputEncoding::Utf8},
    {"lone continuation byte", "\x80\n", 0, "line 1: a field is not valid UTF-8", InputEncoding::Utf8},
    {"truncated sequence", "a\xE7\xAE\n", 0, "line 1: a field is not valid UTF-8", InputEncoding::Utf8},
    {"overlong form", "\xC0\xAF\n", 0, "line 1: a field is not valid UTF-8", InputEncoding::Utf8},
    {"surrogate", "\xED\xA0\x80\n", 0, "line 1: a field is not valid UTF-8", InputEncoding::Utf8},
    // Decided UTF-8 from the text, a later line in GB18030 is refused at its
    // line, never read as the other encoding.
    {"UTF-8, then GB18030 past the first read", "\xE7\xAE\xA1\n" + std::string(70000, 'x') + "\n\xB9\xDC\n",
     2,
     "line 3: this line is not UTF-8, which lines 1-2 are (is it pasted from a GB18030 file?)" + kSaveAsUtf8},
};

TEST(CsvReader, MalformedInputStopsWithItsLine) {
  for (const MalformedCase& c : kMalformedCases) {
    SCOPED_TRACE(c.what);
    const ReadResult result = ReadAll(c.input, c.encoding);
    EXPECT_EQ(result.records.size(), c.recordsBefore);
    EXPECT_EQ(result.error, c.error);
  }
}

// Decided from the text, a file is one encoding: the first line that is not
// is refused, after the records before it.
const MalformedCase kGb18030MalformedCases[] = {
    {"UTF-8, then GB18030", "\xE7\xAE\xA1\n\xB9\xDC\n", 1,
     "line 2: this line is not UTF-8, which line 1 is (is it pasted from a GB18030 file?)" + kSaveAsUtf8},
    // Valid in neither: the lines before it are read.
    {"neither encoding", "a\n\xB9\xDC,b\xFF\n", 1, "line 2: " + kNeither},
    {"GB18030, then a byte it lacks over a quoted line end", "\"\xB9\xDC\n\xFF\"\n", 0,
     "line 2: this line is not GB18030, which line 1 is" + kSaveAsGb18030},
    {"GB18030 cut off at the end", "\xB9\xDC\n\xB9", 1,
     "line 2: this line is not GB18030, which line 1 is" + kSaveAsGb18030},
    {"told GB18030, a byte it lacks", "a\n\xFF\n", 1, "line 2: the input is not valid GB18030",
     InputEncoding::Gb18030},
};

TEST(CsvReader, Gb18030FaultsStopWithTheirLine) {
  if (!Gb18030Available()) GTEST_SKIP() << "this C library has no GB18030 converter";
  for (const MalformedCase& c : kGb18030MalformedCases) {
    SCOPED_TRACE(c.what);
    const ReadResult result = ReadAll(c.input, c.encoding);
    EXPECT_EQ(result.records.size(), c.recordsBefore);
    EXPECT_EQ(result.error, c.error);
  }
}

// The same records from a file in UTF-8 (with or without a byte-order mark)
// or in GB18030, as Excel or WPS save it, decided by the reader or told.
TEST(CsvReader, ReadsUtf8AndGb18030Alike) {
  if (!Gb18030Available()) GTEST_SKIP() << "this C library has no GB18030 converter";
  const Records expected = {
      {"编号", "page", "size"}, {"XHL-1 3F 消火栓", "bore", "管径65"}, {"𠀀€", "loss", "DN65"}};
  const std::string utf8 =
      "\xE7\xBC\x96\xE5\x8F\xB7,page,size\r\n"
      "XHL-1 3F \xE6\xB6\x88\xE7\x81\xAB\xE6\xA0\x93,bore,\xE7\xAE\xA1\xE5\xBE\x84\x36\x35\r\n"
      "\xF0\xA0\x80\x80\xE2\x82\xAC,loss,DN65\r\n";
  // 𠀀 takes four bytes; the euro sign is 0x80 as code page 936 writes it.
  const std::string gb18030 =
      "\xB1\xE0\xBA\xC5,page,size\r\n"
      "XHL-1 3F \xCF\xFB\xBB\xF0\xCB\xA8,bore,\xB9\xDC\xBE\xB6\x36\x35\r\n"
      "\x95\x32\x82\x36\x80,loss,DN65\r\n";
  const struct {
    const char* what;
    std::string input;
    InputEncoding encoding;
  } cases[] = {
      {"UTF-8", utf8, InputEncoding::Auto},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8, InputEncoding::Auto},
      {"GB18030", gb18030, InputEncoding::Auto},
      {"UTF-8, told", utf8, InputEncoding::Utf8},
      {"GB18030, told", gb18030, InputEncoding::Gb18030},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult result = ReadAll(c.input, c.encoding);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.records, expected);
  }
}

// The reader takes 64 KiB at a time: a GB18030 character may be cut by that
// border, and the first Chinese text may stand just before it, with too few
// bytes to judge; records and their lines come out the same.
TEST(CsvReader, Gb18030AcrossTheReadBorder) {
  if (!Gb18030Available()) GTEST_SKIP() << "this C library has no GB18030 converter";
  for (std::size_t ascii = 65530; ascii <= 65536; ++ascii) {
    SCOPED_TRACE(ascii);
    const std::string filler(ascii - 2, 'x');
    const std::string gb = filler + "\n\n\xB9\xDC\xBE\xB6\x95\x32\x82\x36\n\xC1\xF7\n";
    const ReadResult result = ReadAll(gb);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.records, (Records{{filler}, {"管径𠀀"}, {"流"}}));
    EXPECT_EQ(result.lines, (std::vector<std::size_t>{1, 3, 4}));
  }
}

// Byte 0x80, the euro sign in code page 936, grows to three bytes of UTF-8,
// more than any other GB18030 byte: a file of nothing else, in every length
// around the 64 KiB reads, decodes whole (this overflowed the decoded
// buffer once).
TEST(CsvReader, EuroSignsGrowThreefoldAndAreAllRead) {
  if (!Gb18030Available()) GTEST_SKIP() << "this C library has no GB18030 converter";
  const std::string euro = "\xE2\x82\xAC";
  for (const std::size_t count : {1, 10, 21845, 65535, 65536, 65537, 200000}) {
    for (const InputEncoding encoding : {InputEncoding::Auto, InputEncoding::Gb18030}) {
      SCOPED_TRACE(std::to_string(count) + (encoding == InputEncoding::Auto ? " decided" : " told"));
      std::string expected;
      for (std::size_t i = 0; i < count; ++i) expected += euro;
      const ReadResult result = ReadAll("page,size\n" + std::string(count, '\x80') + "\n,x\n", encoding);
      EXPECT_EQ(result.error, "");
      EXPECT_TRUE(result.records == (Records{{"page", "size"}, {expected}, {"", "x"}}))
          << (result.records.size() > 1 ? result.records[1][0].size() : 0) << " bytes in the second record";
    }
  }
}

// What each reading of a text gives decides its encoding. GB18030's 楼 is
// C2 A5, "¥" read as UTF-8; 管 is E7 AE A1 in UTF-8, and read as GB18030
// E7AE is a GB2312 code but A1 then ends the line unfinished.
TEST(JudgeEncoding, WeighsWhatEachReadingGives) {
  using V = EncodingVerdict;
  const struct {
    const char* what;
    std::string text;
    bool complete;
    V::Kind kind;
    bool thin;
  } cases[] = {
      {"UTF-8 Chinese", "编号,备注\n喷淋,低区\n", true, V::Utf8, false},
      {"GB18030 Chinese, not UTF-8", "\xB1\xE0\xBA\xC5\n", true, V::Gb18030, false},
      {"GB18030 floors that read as ¥", "1\xC2\xA5\n2\xC2\xA5\n", true, V::Gb18030, false},
      {"one such floor: a guess", "1\xC2\xA5\n", true, V::Gb18030, true},
      {"栓 注 水 read as a modifier and a Hebrew letter", "\xCB\xA8\xD7\xA2\n\xCB\xAE\n", true, V::Gb18030,
       false},
      {"m² alone: UTF-8, a guess", "12m\xC2\xB2\n", true, V::Utf8, true},
      {"é alone: UTF-8, a guess", "DN65\xC3\xA9\n", true, V::Utf8, true},
      {"the lines vote: two GB18030 floors against one UTF-8 line",
       "1\xC2\xA5\n2\xC2\xA5\n\xE4\xBD\x8E\xE5\x8C\xBA\n", true, V::Gb18030, false},
      {"a line in one reading only decides when nothing came before", "\xE7\xAE\xA1\n\xB9\xDC\n", true,
       V::Utf8, false},
      {"after weighed lines it only ends the weighing", "1\xC2\xA5\n2\xC2\xA5\n\xE7\xAE\xA1\n", true,
       V::Gb18030, false},
      {"valid in neither", "\xB9\xDC\xFF\n", true, V::Neither, false},
      {"a line cut off by the end is left out", "\xE7\xBC\x96\xE5\x8F\xB7\n\xB9", false, V::Utf8, false},
      {"unless it is all there is", "\xE7\xBC\x96\xE5\x8F\xB7\xE5", false, V::Utf8, false},
      {"a four-byte GB18030 code", "\x95\x32\x82\x36\n", true, V::Gb18030, false},
      {"a four-byte code outside the ranges that map", "\x85\x30\x81\x30\n", true, V::Neither, false},
      {"CR LF and lone CR end lines alike", "1\xC2\xA5\r\n2\xC2\xA5\r", true, V::Gb18030, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EncodingVerdict verdict = JudgeEncoding(c.text, c.complete);
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_EQ(verdict.thin, c.thin);
  }
}

// The decoder counts as consumed only what it wrote: with too little room it
// stops before the character that does not fit, and the rest decodes after.
TEST(Gb18030Decoder, StopsWhereItsRoomEnds) {
  Gb18030Decoder decoder;
  if (!decoder.available()) GTEST_SKIP() << "this C library has no GB18030 converter";
  const std::string in = "a\x80\xB9\xDC\x95\x32\x82\x36";  // a € 管 𠀀
  const std::string utf8 = "a\xE2\x82\xAC\xE7\xAE\xA1\xF0\xA0\x80\x80";
  struct {
    std::size_t room, consumed, produced;
  } const cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 1, 1},  {4, 2, 4},
                     {6, 2, 4}, {7, 4, 7}, {10, 4, 7}, {11, 8, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE("room " + std::to_string(c.room));
    std::string out(c.room + 8, '?');  // past the room: must stay untouched
    const Gb18030Decoder::Step step = decoder.Decode(in.data(), in.size(), out.data(), c.room, true);
    EXPECT_FALSE(step.invalid);
    EXPECT_EQ(step.consumed, c.consumed);
    ASSERT_EQ(step.produced, c.produced);
    EXPECT_EQ(out.substr(0, step.produced), utf8.substr(0, c.produced));
    EXPECT_EQ(out.substr(c.room), std::string(8, '?'));
  }
  std::string out(Gb18030Decoder::RoomFor(in.size()), '\0');
  EXPECT_EQ(decoder.Decode(in.data(), in.size(), out.data(), out.size(), true).produced, utf8.size());
}

TEST(Utf8, SequenceLengthAtTheEndReadsNothing) {
  const unsigned char text[] = {0xE7, 0xAE, 0xA1};
  EXPECT_EQ(Utf8SequenceLength(text, text + 3), 3u);
  EXPECT_EQ(Utf8SequenceLength(text, text + 2), 0u);
  EXPECT_EQ(Utf8SequenceLength(text + 3, text + 3), 0u);  // *end is not the reader's to look at
}

// From a pipe a record ended by a lone CR is returned at once: whether an LF
// follows is only asked when the next record is. Where the reading would
// wait, the hook refuses, which stops it as a failed read.
TEST(CsvReader, RecordFromAPipeEndedByALoneCrIsNotHeldBack) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* in = fdopen(fds[0], "rb");
  ASSERT_NE(in, nullptr);
  CsvReader reader(in);
  int waits = 0;
  reader.OnWait(
      [](void* count) {
        ++*static_cast<int*>(count);
        return false;
      },
      &waits);
  const std::string first = "a,b\r";
  ASSERT_EQ(write(fds[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  std::vector<std::string> fields;
  ASSERT_EQ(reader.Next(fields), CsvReader::Status::Record) << reader.error();
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(waits, 0) << "the record waited for the byte after its CR";
  // The LF that completes the CR LF, then the next record: lines as counted before.
  const std::string rest = "\nc\r\n";
  ASSERT_EQ(write(fds[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  close(fds[1]);
  ASSERT_EQ(reader.Next(fields), CsvReader::Status::Record) << reader.error();
  EXPECT_EQ(fields, (std::vector<std::string>{"c"}));
  EXPECT_EQ(reader.recordLine(), 2u);
  EXPECT_EQ(reader.Next(fields), CsvReader::Status::End);
  std::fclose(in);
}

// A pipe that gets its next piece whenever the reader would wait, so that
// each read returns that piece: text as a slow producer sends it.
struct PiecewisePipe {
  std::string text;
  std::size_t pieceSize;
  std::size_t at = 0;
  int writeEnd = -1;

  static bool Next(void* self) {
    auto* pipe = static_cast<PiecewisePipe*>(self);
    if (pipe->writeEnd < 0) return true;
    const std::size_t piece = std::min(pipe->pieceSize, pipe->text.size() - pipe->at);
    if (piece == 0 ||
        write(pipe->writeEnd, pipe->text.data() + pipe->at, piece) != static_cast<ssize_t>(piece)) {
      close(pipe->writeEnd);  // the end of the text
      pipe->writeEnd = -1;
    }
    pipe->at += piece;
    return true;
  }
};

// Read in pieces of a few bytes, as from a pipe, a file reads as it does from
// a disk. (A byte-order mark cut by the first piece was once read as text.)
TEST(CsvReader, PiecesReadAsAWhole) {
  const struct {
    const char* what;
    std::string text;
    InputEncoding told;
    Records expected;
  } texts[] = {
      {"UTF-8",
       "\xEF\xBB\xBF\xE7\xAE\xA1,b\r\n\"q\r\n\",\xF0\xA0\x80\x80\n",
       InputEncoding::Utf8,
       {{"管", "b"}, {"q\r\n", "𠀀"}}},
      // Decided once the first line that is not ASCII is whole, a character
      // cut by a piece or not.
      {"GB18030",
       "a,b\n\xB1\xE0\xBA\xC5,1\xC2\xA5\r\n\x95\x32\x82\x36\n",
       InputEncoding::Gb18030,
       {{"a", "b"}, {"编号", "1楼"}, {"𠀀"}}},
      // Excel's "Unicode text": the tab that separates its fields is told
      // from the whole first line, however the pieces cut it.
      {"UTF-16",
       std::string("\xFF\xFE\x16\x7F\xF7\x53\x2C\x00\x41\x00\x09\x00\x7C\x69\x42\x5C\x0D\x00\x0A\x00"
                   "\x33\x00\x7C\x69\x09\x00\x3D\xD8\x27\xDE\x0D\x00\x0A\x00",
                   34),
       InputEncoding::Utf16,
       {{"编号,A", "楼层"}, {"3楼", "\xF0\x9F\x98\xA7"}}},
  };
  for (const auto& text : texts) {
    for (const InputEncoding encoding : {InputEncoding::Auto, text.told}) {
      if (text.told == InputEncoding::Gb18030 && !Gb18030Available()) continue;
      for (const std::size_t pieceSize : {1, 2, 3, 5}) {
        SCOPED_TRACE(std::string(text.what) + " in pieces of " + std::to_string(pieceSize) +
                     (encoding == InputEncoding::Auto ? ", decided" : ", told"));
        const Records& expected = text.expected;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::FILE* in = fdopen(fds[0], "rb");
        PiecewisePipe pipe{text.text, pieceSize, 0, fds[1]};
        CsvReader reader(in, {}, encoding);
        reader.OnWait(PiecewisePipe::Next, &pipe);
        Records records;
        std::vector<std::string> fields;
        CsvReader::Status status;
        while ((status = reader.Next(fields)) == CsvReader::Status::Record) records.push_back(fields);
        EXPECT_EQ(status, CsvReader::Status::End) << reader.error();
        EXPECT_EQ(records, expected);
        if (pipe.writeEnd >= 0) close(pipe.writeEnd);
        std::fclose(in);
      }
    }
  }
}

struct WriteCase {
  std::string field;
  std::string written;
};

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
    std::string out;
    AppendCsvRecord(out, {c.field});
    EXPECT_EQ(out, c.written + "\r\n") << c.field;
  }
}

TEST(CsvWriter, RecordsReadBackUnchanged) {
  const std::vector<std::vector<std::string>> records = {
      {"bore", "DN65", " 20 ", "1,0"},
      {"a\"b", ",", "\"", "\"\""},
      {"", "", "", ""},
      {"l1\r\nl2", "x\ny", " ", "管径65"},
  };
  std::string text;
  for (const auto& record : records) {
    AppendCsvRecord(text, std::vector<std::string_view>(record.begin(), record.end()));
  }
  const ReadResult result = ReadAll(text);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.records, records);
}

TEST(Utf8, AcceptsWellFormedText) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("DN65 管径 ：；《》 \xF0\x9F\x92\xA7"));  // up to four-byte forms
  EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));                     // U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));                    // beyond U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));                        // overlong three-byte form
}

// A stream of `length` bytes (or endless, when 0) repeating `pattern`, that
// counts what it delivered; it shows how far the reader read before it stopped.
struct PatternStream {
  std::string pattern;
  std::size_t length = 0;
  std::size_t delivered = 0;

  static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
    auto* self = static_cast<PatternStream*>(cookie);
    std::size_t n = 0;
    for (; n < size && (self->length == 0 || self->delivered < self->length); ++n, ++self->delivered) {
      buffer[n] = self->pattern[self->delivered % self->pattern.size()];
    }
    return static_cast<ssize_t>(n);
  }
  std::FILE* Open() { return fopencookie(this, "rb", {Read, nullptr, nullptr, nullptr}); }
};

// A record that breaks a limit is refused as soon as that is known, without
// reading on: memory and time stay bounded on endless input.
TEST(CsvReader, RefusesARecordBeyondItsLimitsAtOnce) {
  struct LimitCase {
    const char* what;
    std::string pattern;
    CsvReader::Fault fault;
    std::string error;
  };
  const LimitCase cases[] = {
      {"endless NUL bytes", std::string(1, '\0'), CsvReader::Fault::FieldTooLong,
       "line 1: a field is longer than 8 bytes: \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\""},
      {"endless commas", ",", CsvReader::Fault::TooManyFields, "line 1: more than 4 fields"},
      {"endless unquoted field", "x", CsvReader::Fault::FieldTooLong,
       "line 1: a field is longer than 8 bytes: \"xxxxxxxx\""},
      {"endless quoted field of doubled quotes", "\"\"", CsvReader::Fault::FieldTooLong,
       "line 1: a field is longer than 8 bytes: \"\\\"\\\"\\\"\\\"\\\"\\\"\\\"\\\"\""},
      {"fifth field on a later line", "a,b\nc,d,e,f,g,h\n", CsvReader::Fault::TooManyFields,
       "line 2: more than 4 fields"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    PatternStream stream{c.pattern,
                         std::size_t{64} << 20};  // 64 MiB, read whole only by a reader without limits
    std::FILE* in = stream.Open();
    ASSERT_NE(in, nullptr);
    CsvReader reader(in, {4, 8});
    std::vector<std::string> fields;
    CsvReader::Status status;
    while ((status = reader.Next(fields)) == CsvReader::Status::Record) {
    }
    EXPECT_EQ(status, CsvReader::Status::Error);
    EXPECT_EQ(reader.fault(), c.fault);
    EXPECT_EQ(reader.error(), c.error);
    EXPECT_LE(stream.delivered, std::size_t{1} << 17) << "read on past the fault";
    std::fclose(in);
  }
}

TEST(CsvReader, FieldsUpToTheLimitAreRead) {
  const std::string text = "12345678,\"1234\"\"678\"\n";
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  CsvReader reader(in, {2, 8});
  std::vector<std::string> fields;
  EXPECT_EQ(reader.Next(fields), CsvReader::Status::Record) << reader.error();
  EXPECT_EQ(fields, (std::vector<std::string>{"12345678", "1234\"678"}));
  EXPECT_EQ(reader.Next(fields), CsvReader::Status::End);
  std::fclose(in);
}

// A read error stops the reading where it happened; it is not retried.
TEST(CsvReader, StopsAtTheFirstReadError) {
  struct ReadErrorCase {
    const char* what;
    std::vector<int> failingReads;  // -1: every read fails
    std::size_t recordsBefore;
    std::string error;
  };
  const std::vector<std::string> lines = {"a\n", "b\n", "\"c\n", "d\"\n", "e\n"};
  const ReadErrorCase cases[] = {
      {"first read", {1}, 0, "line 1: the input could not be read"},
      {"every read", {-1}, 0, "line 1: the input could not be read"},
      {"after two lines", {3}, 2, "line 3: the input could not be read"},
      {"inside a quoted field", {4}, 2, "line 4: the input could not be read"},
      {"at the end", {6}, 4, "line 6: the input could not be read"},
  };
  for (const ReadErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScriptedStream stream{lines, testing::FailingReads(c.failingReads)};
    std::FILE* in = stream.Open();
    ASSERT_NE(in, nullptr);
    CsvReader reader(in);
    std::vector<std::string> fields;
    std::size_t records = 0;
    CsvReader::Status status;
    while ((status = reader.Next(fields)) == CsvReader::Status::Record) ++records;
    EXPECT_EQ(status, CsvReader::Status::Error);
    EXPECT_EQ(reader.fault(), CsvReader::Fault::ReadFailed);
    EXPECT_EQ(records, c.recordsBefore);
    EXPECT_EQ(reader.error(), c.error);
    std::fclose(in);
  }
}

struct QuoteCase {
  std::string text;
  std::string quoted;
};

const QuoteCase kQuoteCases[] = {
    {"DN65", "\"DN65\""},
    {"", "\"\""},
    {"管径65", "\"管径65\""},
    {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
    {"\033]0;PWNED\007\033[2J", "\"\\x1B]0;PWNED\\x07\\x1B[2J\""},
    {std::string("a\0b", 3), "\"a\\x00b\""},
    {"\t\r\n\x7F", "\"\\x09\\x0D\\x0A\\x7F\""},
    {"\xC2\x9B"
     "31m",
     "\"\\u009B31m\""},                              // C1 CSI, in UTF-8
    {"\xC2\xA0", "\"\xC2\xA0\""},                    // U+00A0 is printable
    {"\xB9\xDC\xBE\xB6", "\"\\xB9\xDC\xBE\\xB6\""},  // GBK bytes; DC BE happens to be UTF-8
    {"\xE7\xAE", "\"\\xE7\\xAE\""},                  // a truncated sequence
    {std::string(40, 'x'), "\"" + std::string(32, 'x') + "\"..."},
    {std::string(32, 'x'), "\"" + std::string(32, 'x') + "\""},
    {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三",
     "\"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二\"..."},
};

TEST(QuotedPrefix, EscapesAndShortens) {
  for (const QuoteCase& c : kQuoteCases) {
    EXPECT_EQ(QuotedPrefix(c.text), c.quoted) << c.text;
  }
  std::string zeros;
  zeros.append(10000000, '\0');
  EXPECT_EQ(QuotedPrefix(zeros).size(), 2 + 32 * 4 + 3);
}

}  // namespace
}  // namespace orifice::formats
