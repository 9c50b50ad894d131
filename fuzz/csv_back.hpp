// SPDX-License-Identifier: MIT
#pragma once

// The CSV that a fuzz target's command wrote, read back: it must read to its
// end with its header's number of fields in every record.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "formats/csv.hpp"
#include "fuzz_check.hpp"

namespace fuzz_check {

// The data records of `out` (its records after the header); fails the run,
// naming `input`, when a record has another number of fields than the
// header or the text does not read back.
inline std::size_t CsvRowsWritten(std::string_view out, std::string_view input) {
  using orifice::formats::CsvReader;
  if (out.empty()) return 0;
  std::string copy(out);
  std::FILE* in = fmemopen(copy.data(), copy.size(), "rb");
  CsvReader reader(in, {}, orifice::formats::InputEncoding::Utf8);
  std::vector<std::string> fields;
  std::size_t columns = 0, rows = 0;
  CsvReader::Status status;
  while ((status = reader.Next(fields)) == CsvReader::Status::Record) {
    if (columns == 0) {
      columns = fields.size();
      continue;
    }
    if (fields.size() != columns) Fail("a CSV row with another number of fields than its header", input);
    ++rows;
  }
  std::fclose(in);
  if (status != CsvReader::Status::End) Fail("the CSV written does not read back", input);
  return rows;
}

}  // namespace fuzz_check
