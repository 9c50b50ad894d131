// SPDX-License-Identifier: MIT
// The batch command on any bytes, with every option: it ends with 0 and no
// message, or 2 and one message naming the input; what it wrote is UTF-8
// and ends on a row boundary; CSV reads back with as many fields in every
// record as its header has, and JSON is one valid object a line; the rows
// written are the file's data rows when it ended with 0.
//
// The first byte chooses: bit 0 JSON, bit 1 the fire-code check, bit 2 the
// byte-order mark, bit 3 "," as the decimal separator, bits 4-5 the encoding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "csv_back.hpp"
#include "formats/batch.hpp"
#include "formats/csv.hpp"
#include "fuzz_check.hpp"

namespace {

using orifice::formats::CsvReader;
using orifice::formats::InputEncoding;

struct Run {
  int status = -1;
  std::string out, err;
};

std::string Taken(char* text, std::size_t size) {
  std::string taken(text, size);
  std::free(text);
  return taken;
}

Run RunBatchOn(std::string_view text, const orifice::formats::BatchOptions& options) {
  std::string copy(text.empty() ? "\n" : text);  // (fmemopen takes no empty buffer)
  std::FILE* in = fmemopen(copy.data(), copy.size(), "rb");
  char *out = nullptr, *err = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* outStream = open_memstream(&out, &outSize);
  std::FILE* errStream = open_memstream(&err, &errSize);
  Run run;
  run.status = orifice::formats::RunBatch(in, "in.csv", outStream, errStream, options);
  std::fclose(in);
  std::fclose(outStream);
  std::fclose(errStream);
  run.out = Taken(out, outSize);
  run.err = Taken(err, errSize);
  return run;
}

// The data rows of the input, as the reader finds them; nothing when it is
// refused.
std::size_t DataRows(std::string_view text, InputEncoding encoding) {
  std::string copy(text.empty() ? "\n" : text);
  std::FILE* in = fmemopen(copy.data(), copy.size(), "rb");
  CsvReader reader(in, {orifice::formats::kMaxBatchColumns, orifice::formats::kMaxBatchFieldBytes}, encoding);
  std::vector<std::string> fields;
  std::size_t records = 0;
  while (reader.Next(fields) == CsvReader::Status::Record) ++records;
  std::fclose(in);
  return records == 0 ? 0 : records - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz_check::Fail;
  if (size == 0) return 0;
  static constexpr InputEncoding kEncodings[] = {InputEncoding::Auto, InputEncoding::Utf8,
                                                 InputEncoding::Gb18030, InputEncoding::Auto};
  orifice::formats::BatchOptions options;
  options.json = (data[0] & 1) != 0;
  options.fireCodes = (data[0] & 2) != 0;
  options.bom = (data[0] & 4) != 0;
  options.separator = (data[0] & 8) != 0 ? ',' : '.';
  options.encoding = kEncodings[(data[0] >> 4) & 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Run run = RunBatchOn(text, options);
  // An encoding decided on too little text says so after the run's message.
  static constexpr std::string_view kGuessed = "orifice-calc: in.csv: warning: too little Chinese text";
  if (const std::size_t at = run.err.find(kGuessed); at != std::string::npos) {
    if (options.encoding != InputEncoding::Auto) Fail("a guess of an encoding that was told", text);
    if (at != 0 && run.err[at - 1] != '\n') Fail("the guess inside another message", text);
    if (run.err.find('\n', at) != run.err.size() - 1) Fail("the guess is not the last line", text);
    run.err.erase(at);
  }
  if (run.status == 0) {
    if (!run.err.empty()) Fail("a message after a batch that ended well", text);
  } else if (run.status == 2) {
    if (run.err.rfind("orifice-calc: in.csv: line ", 0) != 0 || run.err.back() != '\n' ||
        run.err.find('\n') != run.err.size() - 1) {
      Fail("a refused batch without its one message", text);
    }
  } else {
    Fail("a batch ended with neither 0 nor 2", text);
  }
  std::string_view out = run.out;
  if (options.bom && !out.empty()) {
    if (out.substr(0, 3) != "\xEF\xBB\xBF") Fail("the byte-order mark is missing", text);
    out.remove_prefix(3);
  }
  if (!orifice::formats::IsValidUtf8(out)) Fail("the output is not UTF-8", text);
  if (!out.empty() && out.back() != '\n') Fail("the output does not end on a row boundary", text);

  std::size_t rows = 0;
  if (options.json) {
    for (std::size_t from = 0; from < out.size();) {
      const std::size_t end = out.find('\n', from);
      std::string_view line = out.substr(from, end - from);
      if (options.bom && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!nlohmann::json::accept(line)) Fail("a JSON line that does not parse", text);
      ++rows;
      from = end + 1;
    }
  } else {
    rows = fuzz_check::CsvRowsWritten(out, text);
  }
  if (run.status == 0 && rows != DataRows(text, options.encoding)) {
    Fail("the rows written are not the file's data rows", text);
  }
  return 0;
}
