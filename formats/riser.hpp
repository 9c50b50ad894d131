// SPDX-License-Identifier: MIT
#pragma once

// `orifice-calc riser`: a riser's outlets from a CSV file, each outlet's
// dynamic pressure walked from the riser's supply (calc/riser.hpp), listed
// from the top down, as CSV, JSON lines or the calculation sheet.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/riser.hpp"
#include "formats/batch.hpp"
#include "formats/calc_sheet.hpp"

namespace orifice::formats {

// A riser file holds at most this many outlets (a riser of 1,000 floors),
// and at most this many bytes of fields in all (2 KiB an outlet): it is
// read whole before the walk, since its rows may come in any order, and its
// sheet, whose texts are escaped, stays within a few times that, in the web
// page's memory too.
inline constexpr std::size_t kMaxRiserOutlets = 1000;
inline constexpr std::size_t kMaxRiserFieldBytes = std::size_t{2} << 20;

struct RiserOptions {
  RiserTexts riser;  // the riser's data, as typed (views the caller owns)
  bool json = false;
  bool sheet = false;  // the calculation sheet instead of CSV
  bool fireCodes = false;
  bool bom = false;  // CSV and JSON: as for a batch
  InputEncoding encoding = InputEncoding::Auto;
  char separator = '.';
  SheetHead head;  // the sheet's head block
  BatchOptions::EncodingRead* encodingRead = nullptr;
};

// Where a riser file's columns stand: elevation, size, inner and flow once
// each, in any order, names trimmed of ASCII spaces; every other column is
// the engineer's own and passes through. The sheet's 楼层 column is the own
// column named 楼层 or floor, when there is one.
struct RiserColumns {
  std::size_t elevation = 0, size = 1, inner = 2, flow = 3;
  std::size_t count = 4;
  std::optional<std::size_t> floor;
  bool IsOwn(std::size_t column) const noexcept {
    return column != elevation && column != size && column != inner && column != flow;
  }
};
std::optional<RiserColumns> FindRiserColumns(const std::vector<std::string>& header, std::string& problem);

// An outlet of the file, walked.
struct RiserRow {
  std::size_t number = 0;  // from 1, in the file's order
  std::size_t line = 0;    // the input line it began on
  std::vector<std::string> fields;
  RiserOutlet outlet;
};

// The whole riser, read and walked: the rows from the top down (the highest
// elevation first; rows of one elevation in the file's order).
struct RiserRun {
  RiserSettings settings;
  std::vector<std::string> header;
  RiserColumns columns;
  std::vector<RiserRow> rows;
};

// The riser's CSV (the file's columns, then those of the walk), JSON lines
// or sheet of a run.
std::string RiserCsv(const RiserRun& run, const RiserOptions& options);
std::string RiserJson(const RiserRun& run, const RiserOptions& options);
std::string RiserSheet(const RiserRun& run, const RiserOptions& options);

// Reads the riser's data and its file from `in` (the encoding as a batch
// decides it), walks every outlet and writes the CSV, JSON or sheet to
// `out` once the input has ended. Returns 0 when it was written; 2, with a
// message naming `inputName` on `err` and nothing on `out`, when the riser's
// data are wrong ("orifice-calc: --supply (供水点动压) is empty"), the file
// is malformed, an outlet's field is wrong ("line 5: elevation is not a
// number: \"abc\""), there are more than kMaxRiserOutlets outlets or
// kMaxRiserFieldBytes of fields, the output could not be written or memory
// ran out; 128 + N when signal N (RequestBatchStop) came before the output
// went out. Throws nothing.
int RunRiser(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
             const RiserOptions& options) noexcept;

// A template of a riser file: the four columns and the engineer's 编号 and
// 楼层, in UTF-8 with a byte-order mark and CR LF, as Excel and WPS open it.
inline constexpr std::string_view kRiserTemplate =
    "\xEF\xBB\xBF"
    "编号,楼层,elevation,size,inner,flow\r\n"
    "XHL-1,1F,1.10,DN65,68,5\r\n"
    "XHL-1,2F,4.10,DN65,68,5\r\n"
    "XHL-1,3F,7.10,DN65,68,5\r\n";

}  // namespace orifice::formats
