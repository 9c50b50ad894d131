// SPDX-License-Identifier: MIT
// The CSV reader on any bytes, in each encoding (decided, UTF-8, GB18030,
// UTF-16),
// read from a pipe in small pieces and, for a told encoding, checked against
// the same bytes read in whole buffers: the same records, lines and error,
// wherever the pieces and the reader's 64 KiB buffer cut the text. Every
// record is UTF-8 within the limits. Behind it the calculation sheet of the
// same bytes, which must end as a whole document in UTF-8. A decided encoding
// gives only records that the same bytes give when told that encoding.
//
// The first byte chooses: bits 0-1 the encoding, bits 2-4 the size of the
// pieces, bits 5-7 how many bytes of ASCII stand before the text, so that it
// meets the reader's buffer border (which lies 64 KiB in). The second byte's
// bits 0-1 how many times the text is repeated (1, 2, 16 or 64), so that a
// short input can fill whole buffers (16 KiB of byte 0x80 grow to 48 KiB).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formats/calc_sheet.hpp"
#include "formats/csv.hpp"
#include "fuzz_check.hpp"

namespace {

using orifice::formats::CsvReader;
using orifice::formats::InputEncoding;

struct Reading {
  std::vector<std::vector<std::string>> records;
  std::vector<std::size_t> lines;
  CsvReader::Status end = CsvReader::Status::End;
  std::string error;
  InputEncoding read = InputEncoding::Auto;  // the encoding read in, at the end
};

// The limits of a batch, smaller: a record breaks them sooner.
constexpr CsvReader::Limits kLimits{8, 64};

Reading ReadAll(CsvReader& reader, std::string_view text) {
  Reading reading;
  std::vector<std::string> fields;
  for (;;) {
    const CsvReader::Status status = reader.Next(fields);
    if (status != CsvReader::Status::Record) {
      reading.end = status;
      reading.read = reader.encoding();
      reading.error = reader.error();
      if (reader.Next(fields) != status) fuzz_check::Fail("the reader went on after its end", text);
      return reading;
    }
    if (fields.empty() || fields.size() > kLimits.maxFields)
      fuzz_check::Fail("a record beyond the fields' limit", text);
    for (const std::string& field : fields) {
      if (field.size() > kLimits.maxFieldBytes) fuzz_check::Fail("a field beyond its limit", text);
      if (!orifice::formats::IsValidUtf8(field)) fuzz_check::Fail("a field that is not UTF-8", text);
    }
    if (!reading.lines.empty() && reader.recordLine() <= reading.lines.back()) {
      fuzz_check::Fail("a record's line does not follow the one before", text);
    }
    reading.records.push_back(fields);
    reading.lines.push_back(reader.recordLine());
  }
}

// A pipe that is given its next piece each time the reader would wait for
// one, so that every read returns exactly that piece (or what is left of it).
struct PiecewisePipe {
  std::string_view text;
  std::size_t filler;  // its first bytes, which go in pieces as large as the pipe takes
  std::size_t pieceSize;
  std::size_t at = 0;
  int writeEnd = -1;

  // After 8 KiB of small pieces past the filler the rest goes in large ones.
  std::size_t PieceAt() const {
    if (at < filler) return std::min<std::size_t>(65536, filler - at);
    return at - filler < 8192 ? pieceSize : 65536;
  }

  static bool Next(void* self) {
    auto* pipe = static_cast<PiecewisePipe*>(self);
    if (pipe->writeEnd < 0) return true;
    if (pipe->at == pipe->text.size()) {
      close(pipe->writeEnd);  // the reader then meets the end
      pipe->writeEnd = -1;
      return true;
    }
    // The pipe is empty here and takes 64 KiB without blocking.
    const std::size_t piece = std::min(pipe->PieceAt(), pipe->text.size() - pipe->at);
    if (write(pipe->writeEnd, pipe->text.data() + pipe->at, piece) != static_cast<ssize_t>(piece)) {
      fuzz_check::Fail("the test's pipe did not take a piece", pipe->text);
    }
    pipe->at += piece;
    return true;
  }
};

// `filler` bytes of records of x's within the limits (a blank line for 1),
// then the text.
std::string AfterFiller(std::string_view text, std::size_t filler) {
  std::string whole;
  while (whole.size() + 64 <= filler) whole += std::string(63, 'x') + "\n";
  if (whole.size() < filler) whole += std::string(filler - whole.size() - 1, 'x') + "\n";
  whole += text;
  return whole;
}

Reading ReadInPieces(std::string_view text, std::size_t filler, std::size_t pieceSize,
                     InputEncoding encoding) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  std::FILE* in = fdopen(fds[0], "rb");
  const std::string whole = AfterFiller(text, filler);
  // The filler goes in large pieces, so that the text comes in small ones
  // right at the buffer's border.
  PiecewisePipe pipe{whole, filler, pieceSize, 0, fds[1]};
  CsvReader reader(in, kLimits, encoding);
  reader.OnWait(PiecewisePipe::Next, &pipe);
  Reading reading = ReadAll(reader, whole);
  if (pipe.writeEnd >= 0) close(pipe.writeEnd);
  std::fclose(in);
  return reading;
}

Reading ReadWhole(std::string_view text, std::size_t filler, InputEncoding encoding) {
  std::string whole = AfterFiller(text, filler);
  // (fmemopen takes no empty buffer; UTF-16's line end is two bytes)
  if (whole.empty()) whole = encoding == InputEncoding::Utf16 ? std::string("\n\0", 2) : "\n";
  std::FILE* in = fmemopen(whole.data(), whole.size(), "rb");
  CsvReader reader(in, kLimits, encoding);
  Reading reading = ReadAll(reader, whole);
  std::fclose(in);
  return reading;
}

// The sheet of the bytes: a whole document in UTF-8, whatever they hold.
void CheckSheet(std::string_view text, InputEncoding encoding) {
  if (text.empty()) return;
  std::string copy(text);
  std::FILE* in = fmemopen(copy.data(), copy.size(), "rb");
  char* written = nullptr;
  std::size_t writtenSize = 0;
  std::FILE* out = open_memstream(&written, &writtenSize);
  std::FILE* err = std::fopen("/dev/null", "w");
  orifice::formats::SheetHead head;
  head.date = "2026-12-18";
  head.fireCodes = (text.size() & 1) != 0;
  orifice::formats::BatchOptions options;
  options.encoding = encoding;
  const int status = orifice::formats::RunSheet(in, "in.csv", out, err, head, options);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  const std::string_view document(written, writtenSize);
  if (status != 0 && status != 2) fuzz_check::Fail("the sheet ended with neither 0 nor 2", text);
  if (document.size() < 9 || document.substr(document.size() - 9) != "</html>\r\n") {
    fuzz_check::Fail("the sheet is not a whole document", text);
  }
  if (!orifice::formats::IsValidUtf8(document)) fuzz_check::Fail("the sheet is not UTF-8", text);
  std::free(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static constexpr InputEncoding kEncodings[] = {InputEncoding::Auto, InputEncoding::Utf8,
                                                 InputEncoding::Gb18030, InputEncoding::Utf16};
  static constexpr std::size_t kPieceSizes[] = {1, 2, 3, 4, 5, 7, 64, 4096};
  // Bytes of ASCII before the text (with their line end): none, or ending
  // just before, at and after the 64 KiB border.
  static constexpr std::size_t kFillers[] = {0, 65530, 65532, 65533, 65534, 65535, 65536, 131070};
  const InputEncoding encoding = kEncodings[data[0] & 3];
  const std::size_t pieceSize = kPieceSizes[(data[0] >> 2) & 7];
  const std::size_t filler = kFillers[data[0] >> 5];
  static constexpr std::size_t kRepeats[] = {1, 2, 16, 64};
  const std::string_view once(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string repeated;
  for (std::size_t i = 0; i < kRepeats[data[1] & 3]; ++i) repeated += once;
  const std::string_view text = repeated;

  const Reading pieces = ReadInPieces(text, filler, pieceSize, encoding);
  if (encoding != InputEncoding::Auto) {  // (a decided encoding is judged on the bytes that have come)
    const Reading whole = ReadWhole(text, filler, encoding);
    if (pieces.records != whole.records)
      fuzz_check::Fail("pieces gave other records than whole buffers", text);
    if (pieces.lines != whole.lines) fuzz_check::Fail("pieces gave other lines than whole buffers", text);
    if (pieces.end != whole.end || pieces.error != whole.error) {
      fuzz_check::Fail("pieces ended otherwise than whole buffers", text);
    }
  }
  // Decided from the text, a file is one encoding: every record read is the
  // record that the same bytes, told that encoding, give.
  if (encoding == InputEncoding::Auto && pieces.read != InputEncoding::Auto) {
    const Reading told = ReadWhole(text, filler, pieces.read);
    if (told.records.size() < pieces.records.size() ||
        !std::equal(pieces.records.begin(), pieces.records.end(), told.records.begin())) {
      fuzz_check::Fail("a decided encoding gave a record that the told one does not", text);
    }
  }
  CheckSheet(text, encoding);
  return 0;
}
