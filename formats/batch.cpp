// SPDX-License-Identifier: MIT
#include "formats/batch.hpp"

#include <time.h>
#include <unistd.h>
#if !defined(__wasi__)
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/fire_codes.hpp"
#include "formats/csv.hpp"
#include "formats/json_text.hpp"
#include "formats/messages.hpp"
#include "formats/outcome_output.hpp"

namespace orifice::formats {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;

// The signal that asked the batch to stop, 0 while none has.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop request is set from a signal handler");

// What a pipe takes whole or not at all.
#if defined(__wasi__)
constexpr std::size_t kPipeWhole = 512;  // (the module's output is no pipe)
#else
constexpr std::size_t kPipeWhole = PIPE_BUF;
#endif

// When the stop's grace is over (a monotonic clock's milliseconds), 0 until
// a writer first saw the stop request. Reset by RunBatchRows.
long long stopDeadlineMs = 0;

#if !defined(__wasi__)
// How long a stopped batch may still spend writing the rows it holds.
constexpr int kStopGraceMs = 500;

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Milliseconds left of the stop's grace; 0 once it is over.
int GraceLeftMs() {
  if (stopDeadlineMs == 0) stopDeadlineMs = NowMs() + kStopGraceMs;
  const long long left = stopDeadlineMs - NowMs();
  return left > 0 ? static_cast<int>(left) : 0;
}
#endif

enum class Wrote { All, Failed, Stopped };

// Writes all of `text` to the descriptor, resuming after short and
// interrupted writes. To a descriptor that `mayWait` (a pipe, a terminal),
// each write takes at most PIPE_BUF bytes, which a pipe with room for them
// takes whole. Once a stop is requested it waits for room at most until the
// stop's grace is over, and then gives up (Stopped) with `done` bytes
// written, so that a reader that never reads cannot hold the stop up.
Wrote WriteAll(int fd, std::string_view text, std::size_t& done, bool mayWait) {
  done = 0;
  while (done < text.size()) {
    std::size_t piece = text.size() - done;
#if !defined(__wasi__)  // (the web page's module writes to the page's own stream, which never blocks)
    // A pipe or terminal is written only when it has room, looking at the
    // stop request every 100 ms while it has none (a signal that came just
    // before a write would not interrupt it); a file, at once.
    for (int waitMs = 0; mayWait || stopSignal.load() != 0; waitMs = 100) {
      const bool stop = stopSignal.load() != 0;
      const int wait = stop ? std::min(GraceLeftMs(), waitMs) : waitMs;
      pollfd ready{fd, POLLOUT, 0};
      const int polled = ::poll(&ready, 1, wait);
      if (polled > 0 || (polled < 0 && errno != EINTR)) break;  // the write tells what there is
      if (stop && GraceLeftMs() == 0) return Wrote::Stopped;
    }
    if (mayWait || stopSignal.load() != 0) piece = std::min(piece, kPipeWhole);
#else
    (void)mayWait;
#endif
    const ssize_t wrote = ::write(fd, text.data() + done, piece);
    if (wrote >= 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {  // else the loop waits
      return Wrote::Failed;
    }
  }
  return Wrote::All;
}

// Rows gather in one buffer and go out in blocks of about 64 KiB of whole
// rows; to a pipe, in writes of whole rows of at most PIPE_BUF bytes where
// the rows allow, which a pipe takes whole or not at all, so that a stop
// while the pipe is full leaves whole rows in it. Once a write has failed (a
// full disk, a closed pipe) nothing more is written and failed() says so,
// so that lost rows are never reported as success.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out), fd_(fileno(out)) {
    buffer_.reserve(kFlushAt + 4096);
    if (fd_ >= 0 && std::fflush(out_) != 0) failed_ = true;  // the stream's own buffer goes first
#if !defined(__wasi__)
    struct stat status {};
    if (fd_ >= 0 && fstat(fd_, &status) == 0) {
      pipe_ = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
      terminal_ = isatty(fd_) == 1;
    }
#endif
  }
  std::string& buffer() {
    return buffer_;
  }
  // Marks the buffer's text so far as whole: one data row when `dataRow`,
  // else a piece of its own (the header, a document).
  void EndRow(bool dataRow = false) {
    if (buffer_.size() != rowsEnd_) pieces_.push_back({buffer_.size(), dataRow});
    rowsEnd_ = buffer_.size();
  }
  // Drops a row left half-written (by an allocation that failed).
  void DropPartialRow() {
    buffer_.resize(rowsEnd_);
  }
  // Writes when a block has gathered; to a terminal, every row at once.
  bool MaybeFlush() {
    return (buffer_.size() < kFlushAt && !terminal_) || Flush();
  }
  // Writes the whole rows buffered; false once any write has failed. After
  // a stop whose grace is over, the rows not written are dropped.
  bool Flush() {
    std::size_t at = 0;
    std::size_t piece = 0;
    while (!failed_ && !stopped_ && at < rowsEnd_) {
      // The rows of this write: all, or, to a pipe, those that fit in PIPE_BUF (one at least).
      std::size_t upTo = piece + 1;
      if (pipe_) {
        while (upTo < pieces_.size() && pieces_[upTo].end - at <= kPipeWhole) ++upTo;
      } else {
        upTo = pieces_.size();
      }
      const std::size_t end = pieces_[upTo - 1].end;
      std::size_t done = 0;
      switch (Write({buffer_.data() + at, end - at}, done)) {
        case Wrote::All:
          for (; piece < upTo; ++piece) rowsWritten_ += pieces_[piece].dataRow ? 1 : 0;
          bytesWritten_ += end - at;
          at = end;
          break;
        case Wrote::Failed:
          failed_ = true;
          break;
        case Wrote::Stopped:
          stopped_ = true;
          bytesWritten_ += done;
          bytesDropped_ += rowsEnd_ - (at + done);
          for (; piece < upTo && pieces_[piece].end <= at + done; ++piece) {
            rowsWritten_ += pieces_[piece].dataRow ? 1 : 0;
          }
          cut_ = piece < pieces_.size() && at + done > (piece == 0 ? 0 : pieces_[piece - 1].end);
          break;
      }
    }
    for (; piece < pieces_.size(); ++piece) rowsDropped_ += pieces_[piece].dataRow ? 1 : 0;
    pieces_.clear();
    buffer_.erase(0, rowsEnd_);
    rowsEnd_ = 0;
    return !failed_;
  }
  bool failed() const {
    return failed_;
  }
  // After a stop: the data rows written whole, those given up, and whether
  // the output ends inside a row.
  std::size_t rowsWritten() const {
    return rowsWritten_;
  }
  std::size_t rowsDropped() const {
    return rowsDropped_;
  }
  bool cut() const {
    return cut_;
  }
  // Whether a stop's grace ran out before all was written, and the bytes
  // written in all and given up then.
  bool gaveUp() const {
    return stopped_;
  }
  std::size_t bytesWritten() const {
    return bytesWritten_;
  }
  std::size_t bytesDropped() const {
    return bytesDropped_;
  }

 private:
  Wrote Write(std::string_view text, std::size_t& done) {
    if (fd_ >= 0) return WriteAll(fd_, text, done, pipe_ || terminal_);
    // A stream with no descriptor (in memory).
    done = std::fwrite(text.data(), 1, text.size(), out_);
    return std::fflush(out_) != 0 || std::ferror(out_) ? Wrote::Failed : Wrote::All;
  }

  struct Piece {
    std::size_t end;  // where it ends in the buffer
    bool dataRow;
  };
  std::FILE* out_;
  int fd_;
  bool pipe_ = false;
  bool terminal_ = false;
  std::string buffer_;
  std::vector<Piece> pieces_;
  std::size_t rowsEnd_ = 0;
  std::size_t rowsWritten_ = 0;
  std::size_t rowsDropped_ = 0;
  std::size_t bytesWritten_ = 0;
  std::size_t bytesDropped_ = 0;
  bool failed_ = false;
  bool stopped_ = false;
  bool cut_ = false;
};

// Writes the rows held; a failed write, now or before, is reported first.
// Returns false when it failed.
bool FlushReportingFailure(Output& output, std::FILE* err) {
  if (output.Flush()) return true;
  WriteMessage(err, {}, "the results could not be written");
  return false;
}

// "expected 4 fields (page,size,first,velocity)" for a file of just the four
// columns, as it has always read; otherwise the header's count.
std::string ExpectedFields(const BatchColumns& columns) {
  if (columns.plain) return "expected 4 fields (page,size,first,velocity)";
  return "expected " + std::to_string(columns.count) + " fields (one for each column of the header)";
}

// The fire-code check of a row, with --fire-codes.
std::optional<std::vector<std::string>> RowFireCodes(bool asked, CalcPage page, const PageTexts& texts,
                                                     const CalcResults& found, char separator) {
  if (!asked) return std::nullopt;
  return FireCodeSentences(page, texts.size, texts.first, found, separator);
}

// Writes what was held and the message; the sink ends its output first.
int Malformed(Output& output, BatchSink& sink, std::FILE* err, std::string_view inputName,
              const std::string& what) {
  sink.End(output.buffer(), what);
  output.EndRow();
  FlushReportingFailure(output, err);
  WriteMessage(err, inputName, what);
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

// The end of a run that a signal stopped, at whatever moment it came: unless
// the sink has ended (`ended`: the signal came while its end was being
// written), the sink ends and what it holds goes out, as much as the output
// takes within the stop's grace. The message names the line that reading
// had reached and what was written: for a sink that streams its rows, the
// rows written whole (and, when the output was blocked, those given up and
// whether it ends inside a row); for a document written at the end, the
// `rowsInIt` rows it holds and, when it could not go out whole, how much of
// it did.
int Stopped(Output& output, BatchSink& sink, std::FILE* err, std::string_view inputName,
            const CsvReader& reader, int signalNumber, std::size_t rowsInIt, bool ended) {
  const std::string where =
      "line " + std::to_string(reader.line()) + ": stopped by " + SignalName(signalNumber);
  if (!ended) {
    sink.End(output.buffer(), where);
    output.EndRow();
    FlushReportingFailure(output, err);
  }
  std::string what = where;
  if (sink.StreamsRows()) {
    what += " after " + std::to_string(output.rowsWritten()) + " rows";
    if (output.rowsDropped() != 0) {
      what += "; the output took no more within half a second, and the " +
              std::to_string(output.rowsDropped()) + " rows after them were not written";
    }
    if (output.cut()) what += "; it ends inside row " + std::to_string(output.rowsWritten() + 1);
  } else {
    what += " after " + std::to_string(rowsInIt) + " rows";
    if (output.gaveUp()) {
      what += "; the output took no more within half a second, and the document ends after " +
              std::to_string(output.bytesWritten()) + " of its " +
              std::to_string(output.bytesWritten() + output.bytesDropped()) + " bytes: it is not whole";
    }
  }
  WriteMessage(err, inputName, what);
  return 128 + signalNumber;
}

// The end of a run whose output failed: its own message, and no more reading.
int WriteFailed(std::FILE* err) {
  WriteMessage(err, {}, "the results could not be written");
  return kExitUsage;
}

std::string LineOf(const CsvReader& reader) {
  return "line " + std::to_string(reader.recordLine()) + ": ";
}

// The reader's error as this command words it: the row's shape is its own.
std::string ReadError(const CsvReader& reader, const BatchColumns* columns) {
  if (reader.fault() != CsvReader::Fault::TooManyFields) return reader.error();
  if (columns == nullptr) {
    return LineOf(reader) + "the header has more than " + std::to_string(kMaxBatchColumns) + " columns";
  }
  return LineOf(reader) + ExpectedFields(*columns) + ", found more";
}

// One run over a batch file's rows: the header, then each row calculated and
// handed to the sink, until the input ends, a row is malformed, the output
// fails or a signal stops it. Each step returns 0 to go on, or the run's exit
// status when it ends the run.
class RowRun {
 public:
  RowRun(CsvReader& reader, Output& output, std::FILE* err, std::string_view inputName,
         const BatchOptions& options, BatchSink& sink)
      : reader_(reader), output_(output), err_(err), inputName_(inputName), options_(options), sink_(sink) {}

  int Run() {
    if (const int status = Header()) return status;
    for (;;) {
      if (const int status = Stop()) return status;
      const CsvReader::Status read = reader_.Next(fields_);
      if (read == CsvReader::Status::End) break;
      if (read == CsvReader::Status::Error) {
        // The wait before a read flushes: a failed write stops the reading.
        if (output_.failed()) return WriteFailed(err_);
        if (const int status = Stop()) return status;
        return Refuse(ReadError(reader_, &columns_));
      }
      if (const int status = Row()) return status;
      output_.EndRow(true);
      if (!output_.MaybeFlush()) return WriteFailed(err_);
    }
    if (const int status = Stop()) return status;
    sink_.End(output_.buffer(), {});
    output_.EndRow();
    if (!FlushReportingFailure(output_, err_)) return kExitUsage;
    // A signal while the end went out: the run was stopped all the same, and
    // says whether its output is whole.
    if (const int signalNumber = stopSignal.load(); signalNumber != 0) {
      return Stopped(output_, sink_, err_, inputName_, reader_, signalNumber, rows_, true);
    }
    return 0;
  }

 private:
  // A read that a signal interrupted fails; the stop is what is reported.
  int Stop() {
    const int signalNumber = stopSignal.load();
    return signalNumber == 0 ? 0
                             : Stopped(output_, sink_, err_, inputName_, reader_, signalNumber, rows_, false);
  }

  // Ends the run on a malformed input: what was held, then the message.
  int Refuse(const std::string& what) { return Malformed(output_, sink_, err_, inputName_, what); }

  // The header: its columns found by name, and the sink's header written.
  int Header() {
    if (const int status = Stop()) return status;
    switch (reader_.Next(fields_)) {
      case CsvReader::Status::Error:
        if (output_.failed()) return WriteFailed(err_);
        if (const int status = Stop()) return status;
        return Refuse(ReadError(reader_, nullptr));
      case CsvReader::Status::End:
        return Refuse("line 1: the header row page,size,first,velocity is missing");
      case CsvReader::Status::Record:
        break;
    }
    std::string problem;
    const std::optional<BatchColumns> found = FindBatchColumns(fields_, problem);
    if (!found) return Refuse(LineOf(reader_) + problem);
    columns_ = *found;
    reader_.LimitFields(columns_.count);
    sink_.Header(output_.buffer(), fields_, columns_);
    output_.EndRow();
    return 0;
  }

  // The record just read, checked, calculated and handed to the sink.
  int Row() {
    if (fields_.size() != columns_.count) {
      return Refuse(LineOf(reader_) + ExpectedFields(columns_) + ", found " + std::to_string(fields_.size()));
    }
    const std::string& page = fields_[columns_.page];
    const bool isBorePage = page == "bore";
    if (!isBorePage && page != "loss") {
      return Refuse(LineOf(reader_) + "unknown page " + QuotedPrefix(page) + " (bore or loss)");
    }
    const CalcPage calcPage = isBorePage ? CalcPage::Bore : CalcPage::HeadLoss;
    const PageTexts texts{fields_[columns_.size], fields_[columns_.first], fields_[columns_.velocity]};
    const std::string_view empty;
    const auto column = [&](const std::optional<std::size_t>& at) {
      return at ? std::string_view(fields_[*at]) : empty;
    };
    std::optional<Basis> basis = options_.basis;
    if (!column(columns_.basis).empty()) basis = BasisNamed(column(columns_.basis));

    CalcResults results;
    CodePageTexts codeTexts{texts.size, texts.first, texts.velocity, column(columns_.inner), std::nullopt};
    if (!column(columns_.flow).empty()) codeTexts.flow = column(columns_.flow);
    CodeResults code;
    WayOut wayOut;
    std::optional<std::vector<std::string>> sentences;
    if (!basis) {
      results.kind = CalcOutcome::InputError;
      results.message = kBasisErrorMessage;
      results.focusField = InputField::BasisField;
      if (options_.fireCodes) sentences.emplace();
    } else if (*basis == Basis::Manual) {
      results = CalculatePageResults(calcPage, texts, options_.separator);
      sentences = RowFireCodes(options_.fireCodes, calcPage, texts, results, options_.separator);
    } else {
      code = CalculateCodeResults(calcPage, codeTexts, options_.separator);
      results = AsCalcResults(code);
      if (options_.fireCodes) {
        sentences = CodeFireCodeSentences(calcPage, codeTexts, code, options_.separator);
        wayOut = CodeWayOut(code, *sentences, options_.separator);
      }
    }
    const bool onCodes = basis == Basis::Gb50974;
    const BatchRow batchRow{rows_ + 1,
                            reader_.recordLine(),
                            &fields_,
                            calcPage,
                            texts,
                            &results,
                            sentences ? &*sentences : nullptr,
                            onCodes ? &codeTexts : nullptr,
                            onCodes ? &code : nullptr,
                            onCodes && options_.fireCodes ? &wayOut : nullptr};
    if (std::string refused = sink_.Row(output_.buffer(), batchRow); !refused.empty()) {
      output_.DropPartialRow();
      return Refuse(LineOf(reader_) + refused);
    }
    ++rows_;
    return 0;
  }

  CsvReader& reader_;
  Output& output_;
  std::FILE* err_;
  std::string_view inputName_;
  const BatchOptions& options_;
  BatchSink& sink_;
  std::vector<std::string> fields_;
  BatchColumns columns_;
  std::size_t rows_ = 0;  // handed to the sink
};

// The batch's own forms: CSV under the input's header and the result
// columns, or a JSON object a line.
class BatchOutput final : public BatchSink {
 public:
  explicit BatchOutput(const BatchOptions& options) : options_(options) {}

  void Header(std::string& out, const std::vector<std::string>& header,
              const BatchColumns& columns) override {
    if (options_.bom) out += kUtf8ByteOrderMark;
    if (options_.json) {
      for (std::size_t i = 0; i < header.size(); ++i) {
        if (columns.IsOwn(i)) ownColumns_.emplace_back(i, header[i]);
      }
      return;
    }
    record_.assign(header.begin(), header.end());
    for (const std::string_view name : {"outcome", "bore_mm", "loss_kpa", "loss_m", "message"}) {
      record_.push_back(name);
    }
    codeColumns_ = options_.basis != Basis::Manual || columns.HasCodeColumns();
    if (codeColumns_) {
      for (const std::string_view name : {"calc_basis", "dk_mm", "velocity_ms", "loss_mpa"})
        record_.push_back(name);
      if (options_.fireCodes) {
        for (const std::string_view name :
             {"device", "restrictor_mm", "restrictor_dg_mm", "restrictor_velocity_ms", "restrictor_length_m",
              "device_notes"}) {
          record_.push_back(name);
        }
      }
    }
    if (options_.fireCodes) record_.emplace_back("fire_codes");
    AppendCsvRecord(out, record_);
  }

  std::string Row(std::string& out, const BatchRow& row) override {
    const std::vector<std::string>& fields = *row.fields;
    const CalcResults& found = *row.found;
    if (options_.json) {
      pairs_.clear();
      for (const auto& [column, name] : ownColumns_) pairs_.emplace_back(name, fields[column]);
      if (row.code != nullptr) {
        AppendCodeOutcomeJson(out, CodeOutcomeOf(row.page, *row.codeTexts, *row.code), Basis::Gb50974,
                              row.number, row.fireCodes, pairs_.empty() ? nullptr : &pairs_, row.wayOut);
      } else {
        AppendOutcomeJson(out, row.page, row.texts, found, row.number, row.fireCodes,
                          pairs_.empty() ? nullptr : &pairs_);
      }
      out += options_.bom ? "\r\n" : "\n";
      return {};
    }
    const ReportResults& results = found.results;
    record_.assign(fields.begin(), fields.end());
    for (const std::string_view field :
         {std::string_view(OutcomeKindName(found.kind)), std::string_view(results.boreMm),
          std::string_view(results.lossKPa), std::string_view(results.lossMetres), found.message}) {
      record_.push_back(field);
    }
    if (codeColumns_) {
      const bool onCodes = row.code != nullptr;
      record_.emplace_back(onCodes ? "gb50974" : found.focusField == InputField::BasisField ? "" : "manual");
      record_.emplace_back(onCodes ? std::string_view(row.code->calculationBoreMm) : std::string_view());
      record_.emplace_back(onCodes ? std::string_view(row.code->velocity) : std::string_view());
      record_.emplace_back(onCodes ? std::string_view(row.code->lossMPa) : std::string_view());
      if (options_.fireCodes) {
        static const WayOut kNone;
        const WayOut& way = row.wayOut != nullptr ? *row.wayOut : kNone;
        record_.emplace_back(DeviceName(way.device));
        for (const std::string* text :
             {&way.diameterMm, &way.calculationDiameterMm, &way.velocity, &way.lengthM}) {
          record_.emplace_back(*text);
        }
        notes_ = JoinedFireCodes(way.sentences);
        record_.emplace_back(notes_);
      }
    }
    std::string joined;
    if (row.fireCodes != nullptr) {
      joined = JoinedFireCodes(*row.fireCodes);
      record_.emplace_back(joined);
    }
    AppendCsvRecord(out, record_);
    return {};
  }

  void End(std::string&, std::string_view) override {}

 private:
  static constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
  const BatchOptions& options_;
  std::vector<std::pair<std::size_t, std::string>> ownColumns_;  // JSON: where and what
  std::vector<JsonColumn> pairs_;
  std::vector<std::string_view> record_;
  bool codeColumns_ = false;  // CSV: the codes' basis's result columns
  std::string notes_;         // the device's sentences, joined
};

}  // namespace

std::optional<BatchColumns> FindBatchColumns(const std::vector<std::string>& header, std::string& problem) {
  static constexpr std::string_view kNames[] = {"page",  "size",  "first", "velocity",
                                                "basis", "inner", "flow"};
  constexpr std::size_t kRequired = 4;  // the first four; the others may be absent
  std::size_t at[7] = {};
  bool seen[7] = {};
  for (std::size_t column = 0; column < header.size(); ++column) {
    std::string_view name = header[column];
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (std::size_t k = 0; k < 7; ++k) {
      if (name != kNames[k]) continue;
      if (seen[k]) {
        problem = "the header names the column " + std::string(kNames[k]) + " twice";
        return std::nullopt;
      }
      seen[k] = true;
      at[k] = column;
    }
  }
  for (std::size_t k = 0; k < kRequired; ++k) {
    if (!seen[k]) {
      problem = "the header has no column " + std::string(kNames[k]) +
                " (it needs page, size, first and velocity, in any order)";
      return std::nullopt;
    }
  }
  BatchColumns columns{at[0], at[1], at[2], at[3], header.size(), false, {}, {}, {}};
  columns.plain = header == std::vector<std::string>{"page", "size", "first", "velocity"};
  if (seen[4]) columns.basis = at[4];
  if (seen[5]) columns.inner = at[5];
  if (seen[6]) columns.flow = at[6];
  return columns;
}

namespace {

// The encoding was decided from the file on too little of its text to be
// sure: said, with the way to name it.
void WarnOfGuessedEncoding(std::FILE* err, std::string_view inputName, InputEncoding encoding) {
  const bool utf8 = encoding == InputEncoding::Utf8;
  WriteMessage(
      err, inputName,
      std::string("warning: too little Chinese text to tell UTF-8 from GB18030 for certain; read as ") +
          (utf8 ? "UTF-8" : "GB18030") + ": if the text looks wrong, give --encoding " +
          (utf8 ? "gb18030" : "utf-8"));
}

}  // namespace

int RunBatchRows(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
                 const BatchOptions& options, BatchSink& sink) noexcept {
  const auto outOfMemory = [&](std::size_t line) {  // formatted without allocating
    const MessageStyle style = CurrentMessageStyle();
    if (style.language == Language::Chinese) {
      std::fprintf(err, "%s%.*s：第%zu行：内存不足\n", style.programName ? "orifice-calc：" : "",
                   static_cast<int>(inputName.size()), inputName.data(), line);
    } else {
      std::fprintf(err, "orifice-calc: %.*s: line %zu: out of memory\n", static_cast<int>(inputName.size()),
                   inputName.data(), line);
    }
    return kExitUsage;
  };
  int status = kExitUsage;
  try {
    CsvReader reader(in, {kMaxBatchColumns, kMaxBatchFieldBytes}, options.encoding);
    Output output(out);
    // Rows answered go out before the reader waits for more input.
    reader.OnWait(
        [](void* held) {
          // A failed write stops the reading as a stop signal does.
          return static_cast<Output*>(held)->Flush() && stopSignal.load() == 0;
        },
        &output);
    try {
      status = RowRun(reader, output, err, inputName, options, sink).Run();
      if (reader.encodingGuessed()) WarnOfGuessedEncoding(err, inputName, reader.encoding());
      if (options.encodingRead != nullptr)
        *options.encodingRead = {reader.encoding(), reader.encodingGuessed()};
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
  stopDeadlineMs = 0;
  return status;
}

int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
             const BatchOptions& options) noexcept {
  BatchOutput sink(options);
  return RunBatchRows(in, inputName, out, err, options, sink);
}

void RequestBatchStop(int signalNumber) noexcept {
  stopSignal.store(signalNumber);
}

bool BatchStopRequested() noexcept {
  return stopSignal.load() != 0;
}

int BatchStopSignal() noexcept {
  return stopSignal.load();
}

void ClearBatchStop() noexcept {
  stopSignal.store(0);
}

}  // namespace orifice::formats
