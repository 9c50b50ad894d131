// SPDX-License-Identifier: MIT
#include "cli/batch.hpp"

#include <unistd.h>
#if !defined(__wasi__)
#include <poll.h>
#endif

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/fire_codes.hpp"
#include "cli/csv.hpp"
#include "cli/json_text.hpp"
#include "cli/outcome_output.hpp"

namespace orifice::cli {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;

// The signal that asked the batch to stop, 0 while none has.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop request is set from a signal handler");

// Writes all of `text` to the descriptor, resuming after short and
// interrupted writes, so that a block of whole rows never ends mid-row.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote >= 0) {
      text.remove_prefix(static_cast<std::size_t>(wrote));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a non-blocking descriptor: wait for room
#if !defined(__wasi__)  // (the web page's module writes to the page's own stream, which never blocks)
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
#endif
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Rows gather in one buffer and go out in blocks of about 64 KiB of whole
// rows. Once a write has failed (a full disk, a closed pipe) nothing more is
// written and failed() says so, so that lost rows are never reported as
// success.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out), fd_(fileno(out)) {
    buffer_.reserve(kFlushAt + 4096);
    if (fd_ >= 0 && std::fflush(out_) != 0) failed_ = true;  // the stream's own buffer goes first
  }
  std::string& buffer() { return buffer_; }
  // Marks the buffer's text so far as whole rows.
  void EndRow() { rowsEnd_ = buffer_.size(); }
  // Drops a row left half-written (by an allocation that failed).
  void DropPartialRow() { buffer_.resize(rowsEnd_); }
  bool MaybeFlush() { return buffer_.size() < kFlushAt || Flush(); }
  // Writes the whole rows buffered; false once any write has failed.
  bool Flush() {
    const std::string_view rows(buffer_.data(), rowsEnd_);
    if (!failed_ && !rows.empty()) {
      if (fd_ >= 0) {
        failed_ = !WriteAll(fd_, rows);
      } else {  // a stream with no descriptor (in memory)
        std::fwrite(rows.data(), 1, rows.size(), out_);
        failed_ = std::fflush(out_) != 0 || std::ferror(out_);
      }
    }
    buffer_.erase(0, rowsEnd_);
    rowsEnd_ = 0;
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  std::FILE* out_;
  int fd_;
  std::string buffer_;
  std::size_t rowsEnd_ = 0;
  bool failed_ = false;
};

// Writes the rows held; a failed write, now or before, is reported first.
// Returns false when it failed.
bool FlushReportingFailure(Output& output, std::FILE* err) {
  if (output.Flush()) return true;
  std::fputs("orifice-calc: the results could not be written\n", err);
  return false;
}

// One row's CSV record: its texts, outcome and results, and with
// --fire-codes the check's sentences joined in a last field.
void AppendRowCsv(std::string& out, const std::vector<std::string>& fields, const CalcResults& found,
                  const std::vector<std::string>* fireCodes) {
  const ReportResults& results = found.results;
  const std::string_view kind = OutcomeKindName(found.kind);
  if (fireCodes == nullptr) {
    AppendCsvRecord(out, {fields[0], fields[1], fields[2], fields[3], kind, results.boreMm, results.lossKPa,
                          results.lossMetres, found.message});
  } else {
    AppendCsvRecord(out, {fields[0], fields[1], fields[2], fields[3], kind, results.boreMm, results.lossKPa,
                          results.lossMetres, found.message, JoinedFireCodes(*fireCodes)});
  }
}

// The fire-code check of a row, with --fire-codes.
std::optional<std::vector<std::string>> RowFireCodes(bool asked, CalcPage page,
                                                     const std::vector<std::string>& fields,
                                                     const CalcResults& found, char separator) {
  if (!asked) return std::nullopt;
  return FireCodeSentences(page, fields[1], fields[2], found, separator);
}

int Malformed(Output& output, std::FILE* err, std::string_view inputName, const std::string& what) {
  FlushReportingFailure(output, err);
  std::fprintf(err, "orifice-calc: %.*s: %s\n", static_cast<int>(inputName.size()), inputName.data(),
               what.c_str());
  return kExitUsage;
}

std::string SignalName(int signalNumber) {
  switch (signalNumber) {  // the numbers POSIX fixes for these three
    case 1:
      return "SIGHUP";
    case 2:
      return "SIGINT";
    case 15:
      return "SIGTERM";
    default:
      return "signal " + std::to_string(signalNumber);
  }
}

// The end of a run that a signal stopped: the rows held go out, and the
// message names the line that reading had reached and the rows done.
int Stopped(Output& output, std::FILE* err, std::string_view inputName, const CsvReader& reader,
            std::size_t rows, int signalNumber) {
  FlushReportingFailure(output, err);
  std::fprintf(err, "orifice-calc: %.*s: line %zu: stopped by %s after %zu rows\n",
               static_cast<int>(inputName.size()), inputName.data(), reader.line(),
               SignalName(signalNumber).c_str(), rows);
  return 128 + signalNumber;
}

// The reader's error as this command words it: the row's shape is its own.
std::string ReadError(const CsvReader& reader, bool header) {
  const std::string line = "line " + std::to_string(reader.recordLine()) + ": ";
  if (reader.fault() == CsvReader::Fault::TooManyFields) {
    return header ? line + "the header row must be page,size,first,velocity"
                  : line + "expected 4 fields (page,size,first,velocity), found more";
  }
  return reader.error();
}

int RunRows(CsvReader& reader, Output& output, std::FILE* err, std::string_view inputName, bool json,
            char separator, bool fireCodes) {
  std::vector<std::string> fields;
  std::size_t row = 0;
  // A read that a signal interrupted fails; the stop is what is reported.
  const auto stopped = [&] {
    const int signalNumber = stopSignal.load();
    return signalNumber == 0 ? 0 : Stopped(output, err, inputName, reader, row, signalNumber);
  };
  if (const int status = stopped()) return status;
  switch (reader.Next(fields)) {
    case CsvReader::Status::Error:
      if (const int status = stopped()) return status;
      return Malformed(output, err, inputName, ReadError(reader, true));
    case CsvReader::Status::End:
      return Malformed(output, err, inputName, "line 1: the header row page,size,first,velocity is missing");
    case CsvReader::Status::Record:
      break;
  }
  if (fields != std::vector<std::string>{"page", "size", "first", "velocity"}) {
    return Malformed(
        output, err, inputName,
        "line " + std::to_string(reader.recordLine()) + ": the header row must be page,size,first,velocity");
  }
  if (!json) {
    output.buffer() += fireCodes
                           ? "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message,fire_codes\r\n"
                           : "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message\r\n";
  }
  output.EndRow();

  for (;;) {
    if (const int status = stopped()) return status;
    const CsvReader::Status status = reader.Next(fields);
    if (status == CsvReader::Status::End) break;
    if (status == CsvReader::Status::Error) {
      if (const int stopStatus = stopped()) return stopStatus;
      return Malformed(output, err, inputName, ReadError(reader, false));
    }
    const auto line = [&reader] { return "line " + std::to_string(reader.recordLine()) + ": "; };
    if (fields.size() != 4) {
      return Malformed(
          output, err, inputName,
          line() + "expected 4 fields (page,size,first,velocity), found " + std::to_string(fields.size()));
    }
    const std::string& page = fields[0];
    const bool isBorePage = page == "bore";
    if (!isBorePage && page != "loss") {
      return Malformed(output, err, inputName,
                       line() + "unknown page " + QuotedPrefix(page) + " (bore or loss)");
    }
    // Neither form needs the report as one text: CSV has no report, and JSON
    // writes it from the page's layout.
    const CalcPage calcPage = isBorePage ? CalcPage::Bore : CalcPage::HeadLoss;
    const PageTexts texts{fields[1], fields[2], fields[3]};
    const CalcResults found = CalculatePageResults(calcPage, texts, separator);
    ++row;
    const auto sentences = RowFireCodes(fireCodes, calcPage, fields, found, separator);

    std::string& buffer = output.buffer();
    if (json) {
      AppendOutcomeJson(buffer, calcPage, texts, found, row, sentences ? &*sentences : nullptr);
      buffer += '\n';
    } else {
      AppendRowCsv(buffer, fields, found, sentences ? &*sentences : nullptr);
    }
    output.EndRow();
    if (!output.MaybeFlush()) break;
  }
  if (!output.failed()) {
    if (const int status = stopped()) return status;
  }
  return FlushReportingFailure(output, err) ? 0 : kExitUsage;
}

}  // namespace

int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err, bool json,
             char separator, bool fireCodes) {
  const auto outOfMemory = [&](std::size_t line) {  // formatted without allocating
    std::fprintf(err, "orifice-calc: %.*s: line %zu: out of memory\n", static_cast<int>(inputName.size()),
                 inputName.data(), line);
    return kExitUsage;
  };
  int status = kExitUsage;
  try {
    CsvReader reader(in, {4, kMaxBatchFieldBytes});
    Output output(out);
    try {
      status = RunRows(reader, output, err, inputName, json, separator, fireCodes);
    } catch (const std::bad_alloc&) {
      // The rows finished so far are in the buffer, whose memory is already
      // there; the failure message is a literal.
      output.DropPartialRow();
      FlushReportingFailure(output, err);
      status = outOfMemory(reader.recordLine());
    }
  } catch (const std::bad_alloc&) {
    status = outOfMemory(1);
  }
  stopSignal.store(0);
  return status;
}

void RequestBatchStop(int signalNumber) noexcept {
  stopSignal.store(signalNumber);
}

}  // namespace orifice::cli
