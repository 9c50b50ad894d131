// SPDX-License-Identifier: MIT
// The riser command on any bytes: it ends with 0 and writes its output, or
// with 2, one message and nothing written. What it wrote is UTF-8; CSV reads
// back with its header's number of fields in every record and one record an
// outlet of the file; JSON is one valid object a line, one an outlet; the
// sheet is whole.
//
// The first byte chooses: bit 0 JSON, bit 1 the fire-code check, bit 2 the
// sheet, bit 3 "," as the decimal separator, bits 4-5 the encoding. Up to the
// first line end, the input then holds the riser's texts separated by "|"
// (supply, at, inner, flow, C, share, ceiling, target, minimum); those left
// out are a real riser's. The rest is the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "csv_back.hpp"
#include "formats/csv.hpp"
#include "formats/riser.hpp"
#include "fuzz_check.hpp"

namespace {

using orifice::formats::CsvReader;
using orifice::formats::InputEncoding;

std::string Taken(char* text, std::size_t size) {
  std::string taken(text, size);
  std::free(text);
  return taken;
}

// The records of a text, as the reader finds them, and whether it read to
// the end.
std::size_t Records(std::string_view text, InputEncoding encoding, bool& whole) {
  std::string copy(text.empty() ? "\n" : text);
  std::FILE* in = fmemopen(copy.data(), copy.size(), "rb");
  CsvReader reader(in, {orifice::formats::kMaxBatchColumns, orifice::formats::kMaxBatchFieldBytes}, encoding);
  std::vector<std::string> fields;
  std::size_t records = 0;
  CsvReader::Status status;
  while ((status = reader.Next(fields)) == CsvReader::Status::Record) ++records;
  whole = status == CsvReader::Status::End;
  std::fclose(in);
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz_check::Fail;
  if (size == 0) return 0;
  static constexpr InputEncoding kEncodings[] = {InputEncoding::Auto, InputEncoding::Utf8,
                                                 InputEncoding::Gb18030, InputEncoding::Auto};
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t lineEnd = input.find('\n');
  const std::string_view riserLine =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(0, lineEnd);
  const std::string_view text = lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1);

  std::vector<std::string> texts{"0.90", "-5", "106", "10", "120", "0.2", "", "", ""};
  for (std::size_t k = 0, from = 0; k < texts.size() && from <= riserLine.size() && !riserLine.empty(); ++k) {
    const std::size_t bar = std::min(riserLine.find('|', from), riserLine.size());
    texts[k] = std::string(riserLine.substr(from, bar - from));
    from = bar + 1;
  }
  orifice::formats::RiserOptions options;
  options.riser = {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8]};
  options.json = (data[0] & 1) != 0;
  options.fireCodes = (data[0] & 2) != 0;
  options.sheet = (data[0] & 4) != 0;
  options.separator = (data[0] & 8) != 0 ? ',' : '.';
  options.encoding = kEncodings[(data[0] >> 4) & 3];

  std::string copy(text.empty() ? "\n" : text);  // (fmemopen takes no empty buffer)
  std::FILE* in = fmemopen(copy.data(), copy.size(), "rb");
  char *out = nullptr, *err = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* outStream = open_memstream(&out, &outSize);
  std::FILE* errStream = open_memstream(&err, &errSize);
  const int status = orifice::formats::RunRiser(in, "in.csv", outStream, errStream, options);
  std::fclose(in);
  std::fclose(outStream);
  std::fclose(errStream);
  const std::string written = Taken(out, outSize);
  std::string said = Taken(err, errSize);

  static constexpr std::string_view kGuessed = "orifice-calc: in.csv: warning: too little Chinese text";
  if (const std::size_t at = said.find(kGuessed); at != std::string::npos) {
    if (at != 0 || said.find('\n') != said.size() - 1)
      Fail("the guess of an encoding beside another message", text);
    said.erase(at);
  }
  if (status == 2) {
    if (!written.empty()) Fail("a refused riser wrote something", text);
    if (said.rfind("orifice-calc: ", 0) != 0 || said.back() != '\n' || said.find('\n') != said.size() - 1) {
      Fail("a refused riser without its one message", text);
    }
    return 0;
  }
  if (status != 0) Fail("a riser ended with neither 0 nor 2", text);
  if (!said.empty()) Fail("a message after a riser that ended well", text);
  if (!orifice::formats::IsValidUtf8(written)) Fail("the output is not UTF-8", text);
  bool whole = false;
  const std::size_t outlets = Records(text, options.encoding, whole) - 1;  // the header read, or 2 above
  if (!whole) Fail("a riser file that does not read was taken", text);
  if (options.sheet) {
    if (written.size() < 9 || written.substr(written.size() - 9) != "</html>\r\n") Fail("a cut sheet", text);
    return 0;
  }
  std::size_t rows = 0;
  if (options.json) {
    for (std::size_t from = 0; from < written.size();) {
      const std::size_t end = written.find('\n', from);
      if (!nlohmann::json::accept(written.substr(from, end - from)))
        Fail("a JSON line that does not parse", text);
      ++rows;
      from = end + 1;
    }
  } else {
    rows = fuzz_check::CsvRowsWritten(written, text);
  }
  if (rows != outlets) Fail("the outlets written are not the file's", text);
  return 0;
}
