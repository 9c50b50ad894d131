// SPDX-License-Identifier: MIT
#pragma once

// The batch form: many rows of page, size, first number and velocity (among
// the engineer's own columns), each run through the page's Calculate command,
// results streamed out row by row.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/code_basis.hpp"
#include "formats/text_encoding.hpp"

namespace orifice::formats {

// The longest field a batch row may hold, in bytes: far beyond any real size
// or number text. A longer one is refused before more of it is read, so that
// memory stays bounded whatever the input.
inline constexpr std::size_t kMaxBatchFieldBytes = 4096;

// The most columns a batch file may have: the four of the pages and the
// engineer's own (a tag, the floor, the riser, a note ...).
inline constexpr std::size_t kMaxBatchColumns = 64;

// How a batch reads and writes.
struct BatchOptions {
  bool json = false;       // one JSON object per row instead of CSV
  bool fireCodes = false;  // --fire-codes: each row gains the fire-code check
  // --bom: a UTF-8 byte-order mark first and CR LF after every line (CSV has
  // CR LF anyway), which Excel and WPS need to open UTF-8 with Chinese text.
  bool bom = false;
  InputEncoding encoding = InputEncoding::Auto;
  char separator = '.';
  Basis basis = Basis::Manual;  // --basis: for rows whose basis column is empty or absent
  // Where the run tells the encoding the file was read in (Auto when it held
  // only ASCII) and whether that was a guess on too little text; the page
  // shows it beside its encoding choice.
  struct EncodingRead {
    InputEncoding encoding = InputEncoding::Auto;
    bool guessed = false;
  };
  EncodingRead* encodingRead = nullptr;
};

// Where the page's four columns stand in a batch file's header; every other
// column is the engineer's own and passes through.
struct BatchColumns {
  std::size_t page = 0, size = 1, first = 2, velocity = 3;
  std::size_t count = 4;  // columns in all
  // The header is exactly page,size,first,velocity (the messages keep their
  // wording for such files).
  bool plain = true;
  // The fire codes' basis's columns, each optional: the row's basis (manual
  // or gb50974; empty: --basis's), the pipe's inner diameter (mm) and the
  // flow (L/s; when given, the velocity column is not read).
  std::optional<std::size_t> basis, inner, flow;

  bool IsOwn(std::size_t column) const noexcept {
    return column != page && column != size && column != first && column != velocity && column != basis &&
           column != inner && column != flow;
  }
  bool HasCodeColumns() const noexcept { return basis || inner || flow; }
};

// The columns a header names: `page`, `size`, `first` and `velocity` once
// each, in any order, among any others, and `basis`, `inner` and `flow` at
// most once each; names match after their ASCII spaces are trimmed. Nothing, with `problem` set ("the header
// has no column velocity ..."), when one is missing or repeated.
std::optional<BatchColumns> FindBatchColumns(const std::vector<std::string>& header, std::string& problem);

// One row of a batch, calculated.
struct BatchRow {
  std::size_t number = 0;                            // from 1, data rows only
  std::size_t line = 0;                              // the input line it began on
  const std::vector<std::string>* fields = nullptr;  // every column, as read
  CalcPage page = CalcPage::Bore;
  PageTexts texts;
  const CalcResults* found = nullptr;  // on the codes' basis, the figures of `code` in this form
  const std::vector<std::string>* fireCodes = nullptr;  // with --fire-codes
  // A row on the fire codes' basis: its texts and results (the report is
  // CodeOutcomeOf's); nullptr on the manual's basis.
  const CodePageTexts* codeTexts = nullptr;
  const CodeResults* code = nullptr;
  // With --fire-codes on the codes' basis: the device the codes offer when
  // the plate may not be used (Device::None when it may).
  const WayOut* wayOut = nullptr;
};

// What a batch does with its rows: RunBatch writes CSV or JSON, the
// calculation sheet (calc_sheet.hpp) a document. `out` is the output held
// for writing: a sink appends whole rows to it, which go out in blocks.
class BatchSink {
 public:
  virtual ~BatchSink() = default;
  // The header was read. Nothing to write yet is fine.
  virtual void Header(std::string& out, const std::vector<std::string>& header,
                      const BatchColumns& columns) = 0;
  // A row was calculated; a non-empty answer refuses it (and ends the run as
  // malformed input at its line, with that text).
  virtual std::string Row(std::string& out, const BatchRow& row) = 0;
  // The run ended: `problem` is empty after the last row, else what stopped
  // it ("line 7: ..."), as the message on the error stream says it.
  virtual void End(std::string& out, std::string_view problem) = 0;
  // Whether each row goes out as it is handed over (true), or the output is
  // one document written at the end, which a stop counts by the rows in it
  // and by its bytes.
  virtual bool StreamsRows() const { return true; }
};

// Reads CSV from `in` whose header names the columns (FindBatchColumns) and
// hands every data row, calculated, to `sink` as soon as it is read; the
// output goes out buffered, flushed before any message and at the end.
// Returns 0 once every row was read, whatever the rows' outcomes; 2 when the
// input is malformed (bad header, more than kMaxBatchColumns columns,
// unterminated quote, a row with another number of fields than the header,
// a field longer than kMaxBatchFieldBytes, unknown page, bytes that are not
// in the input's encoding) or cannot be read, after writing and flushing the
// rows before it and a message naming `inputName` and the line to `err`
// (field texts in it quoted by QuotedPrefix); also 2 when memory ran out (the
// rows finished before are written). A failed write is always reported on
// `err` ("the results could not be written"), before any message about the
// input, and gives 2; no row is read after it (the wait for more input
// flushes, and a failure there ends the reading at once). Output goes out in blocks of
// whole rows, each written to the end (short and interrupted writes are
// resumed), so what was written always ends on a row boundary. After
// RequestBatchStop(s), whenever it comes (while the last output goes out
// too), it finishes or drops the row in hand, writes the rows
// it holds (as many as the output takes within half a second: a reader that never
// reads cannot hold the stop up), names the input line it stopped at and the
// rows written (and those given up; for a sink that writes one document at
// the end, the rows in it and, when it did not go out whole, its bytes
// written), and returns 128 + s. From a pipe or a
// terminal, each row is answered as soon as it has arrived whole: the rows
// held go out before the reading waits for more. It throws nothing: a
// failed allocation, the one exception its work can raise, ends it as above.
int RunBatchRows(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
                 const BatchOptions& options, BatchSink& sink) noexcept;

// The batch command: RunBatchRows writing, for every data row, either a CSV
// record (its columns as read, then outcome,bore_mm,loss_kpa,loss_m,message)
// under the header's names followed by those, or, with `json`, the outcome's
// JSON object with "row" and, when the file has columns of its own,
// "columns" ({"tag":"...", ...} in the file's order), one a line. With
// `fireCodes`, each CSV record gains a last field "fire_codes", the fire-code
// check's sentences (calc/fire_codes.hpp) joined by "；", and each JSON object
// the array "fireCodes"; both empty for rows without a report.
int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
             const BatchOptions& options) noexcept;
inline int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err, bool json,
                    char separator, bool fireCodes = false) noexcept {
  BatchOptions options;
  options.json = json;
  options.separator = separator;
  options.fireCodes = fireCodes;
  return RunBatch(in, inputName, out, err, options);
}

// A template for the engineer's spreadsheet: the four columns, two of the
// engineer's own (编号, 楼层) and three example rows, in UTF-8 with a
// byte-order mark and CR LF, as Excel and WPS open it.
inline constexpr std::string_view kBatchTemplate =
    "\xEF\xBB\xBF"
    "编号,楼层,page,size,first,velocity\r\n"
    "XHL-1,3F,bore,DN65,20,1.0\r\n"
    "XHL-1,5F,bore,DN65,12.5,1.2\r\n"
    "ZP-2,2F,loss,DN100,40,1.5\r\n";

// Asks the running (or next) RunBatch to stop, for the signal `signalNumber`
// (> 0). Safe in a signal handler: one lock-free atomic store. RunBatch
// clears the request when it returns.
void RequestBatchStop(int signalNumber) noexcept;

// Whether a stop was asked for and the batch has not yet ended. Safe in a
// signal handler: one lock-free atomic load.
bool BatchStopRequested() noexcept;

// The signal of the stop asked for, 0 when none was. Safe in a signal
// handler.
int BatchStopSignal() noexcept;

// Forgets a stop asked for, as RunBatch does when it returns.
void ClearBatchStop() noexcept;

}  // namespace orifice::formats
