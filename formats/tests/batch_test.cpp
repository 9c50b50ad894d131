// SPDX-License-Identifier: MIT
// RunBatch in this process, with faults injected where a child process cannot
// be made to meet them on cue: a failed read in the middle of the input, and
// an allocation that fails.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "formats/batch.hpp"
#include "formats/calc_sheet.hpp"
#include "formats/tests/read_back.hpp"
#include "formats/tests/scripted_stream.hpp"

namespace {

// While armed, every allocation of this many bytes or more fails, as it would
// when a memory limit is reached; smaller ones go through.
std::size_t gFailFrom = 0;  // 0: disarmed

}  // namespace

void* operator new(std::size_t size) {
  if (gFailFrom != 0 && size >= gFailFrom) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Out of line, so that the compiler does not pair an inlined free() with a
// new-expression and warn of a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace orifice::formats {
namespace {

using testing::ReadBack;

struct BatchRun {
  int status = -1;
  std::string out, err;
};

BatchRun RunOn(std::FILE* in, bool json) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  BatchRun run;
  run.status = RunBatch(in, "in.csv", out, err, json, '.');
  run.out = ReadBack(out);
  run.err = ReadBack(err);
  std::fclose(out);
  std::fclose(err);
  return run;
}

BatchRun RunText(const std::string& text, bool json) {
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  BatchRun run = RunOn(in, json);
  std::fclose(in);
  return run;
}

const std::string kHeader = "page,size,first,velocity\n";
const std::string kGood = "bore,DN65,20,1.0\nloss,DN65,10,1.0\nbore,DN65,,1\n";

// Serves `text`, and arms the allocation failure on its first read.
struct ArmingStream {
  std::string text;
  std::size_t next = 0;

  static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
    auto* self = static_cast<ArmingStream*>(cookie);
    gFailFrom = 1024;
    const std::size_t n = std::min(size, self->text.size() - self->next);
    std::copy_n(self->text.data() + self->next, n, buffer);
    self->next += n;
    return static_cast<ssize_t>(n);
  }
};

// Memory that runs out on a row: the rows before it are written, the message
// names its line, exit 2; no abort.
TEST(Batch, AllocationFailureKeepsTheFinishedRows) {
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "CSV");
    const BatchRun expected = RunText(kHeader + kGood, json);
    ASSERT_EQ(expected.status, 0);

    // A size text of 2000 bytes needs a string of that size; rows before it
    // allocate nothing near 1024 bytes. The limit comes into force once the
    // batch has set up and starts reading.
    std::string text = kHeader + kGood + "bore,DN";
    text.append(1998, '6');
    text += ",20,1.0\n";
    text += kGood;
    ArmingStream stream{text};
    std::FILE* in = fopencookie(&stream, "rb", {ArmingStream::Read, nullptr, nullptr, nullptr});
    ASSERT_NE(in, nullptr);
    const BatchRun run = RunOn(in, json);
    gFailFrom = 0;
    std::fclose(in);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, "orifice-calc: in.csv: line 5: out of memory\n");
  }
}

// One failed read stops the batch there: the rows before it are written, the
// message names the line where the input stopped, and nothing is read after.
TEST(Batch, ReadErrorStopsWhereItHappened) {
  struct ReadErrorCase {
    const char* what;
    int failingRead;
    std::string out;
    std::string err;
  };
  const std::string outHeader = "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message\r\n";
  const std::string row = "bore,DN65,20,1.0,Report,18.20,,,\r\n";
  const ReadErrorCase cases[] = {
      {"first read", 1, "", "orifice-calc: in.csv: line 1: the input could not be read\n"},
      {"after the header", 2, outHeader, "orifice-calc: in.csv: line 2: the input could not be read\n"},
      {"after two rows", 4, outHeader + row + row,
       "orifice-calc: in.csv: line 4: the input could not be read\n"},
  };
  for (const ReadErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScriptedStream stream{
        {kHeader, "bore,DN65,20,1.0\n", "bore,DN65,20,1.0\n", "bore,DN65,20,1.0\n"},
        testing::FailingReads({c.failingRead})};
    std::FILE* in = stream.Open();
    ASSERT_NE(in, nullptr);
    const BatchRun run = RunOn(in, false);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(stream.reads, c.failingRead) << "read again after the error";
    std::fclose(in);
  }
}

// A stop finishes or drops the row in hand, writes exactly the rows done,
// names the line reading had reached, and returns 128 + 15; the request is
// then spent. The input is longer than one read-ahead block of the reader,
// so that the stop comes after rows were done, in the middle of a row.
TEST(Batch, StopRequestEndsAfterWholeRows) {
  std::string rows;
  for (int i = 0; i < 3000; ++i) rows += kGood;
  for (const bool json : {false, true}) {
    for (const bool interrupted : {true, false}) {
      SCOPED_TRACE(std::string(json ? "JSON" : "CSV") + (interrupted ? ", read interrupted" : ", read done"));
      // On the first read after 100,000 bytes the batch is asked to stop, as a
      // SIGTERM handler asks it; that read is then interrupted or goes through.
      testing::ScriptedStream stream{testing::Lines(kHeader + rows)};
      bool asked = false;
      stream.fails = [&](int) {
        if (asked || stream.served < 100'000) return false;
        asked = true;
        RequestBatchStop(15);
        return interrupted;
      };
      stream.error = EINTR;
      std::FILE* in = stream.Open();
      ASSERT_NE(in, nullptr);
      const BatchRun run = RunOn(in, json);
      std::fclose(in);
      EXPECT_EQ(run.status, 128 + 15);
      std::size_t line = 0, done = 0;
      ASSERT_EQ(
          std::sscanf(run.err.c_str(), "orifice-calc: in.csv: line %zu: stopped by SIGTERM after %zu rows",
                      &line, &done),
          2)
          << run.err;
      EXPECT_EQ(line, done + 2);
      EXPECT_GT(done, 0u);
      EXPECT_LT(done, 9000u);
      // The first `done` rows, as a batch that nothing stops writes them.
      std::string firstRows;
      for (std::size_t from = 0, i = 0; i < done; ++i) {
        const std::size_t end = rows.find('\n', from) + 1;
        firstRows += rows.substr(from, end - from);
        from = end;
      }
      const BatchRun whole = RunText(kHeader + firstRows, json);
      EXPECT_EQ(whole.status, 0);
      EXPECT_TRUE(run.out == whole.out) << "not the first " << done << " rows";
    }
  }
  // Asked for before the batch starts: nothing is read or written.
  RequestBatchStop(15);
  const BatchRun early = RunText(kHeader + kGood, false);
  EXPECT_EQ(early.status, 128 + 15);
  EXPECT_EQ(early.out, "");
  EXPECT_EQ(early.err, "orifice-calc: in.csv: line 1: stopped by SIGTERM after 0 rows\n");
  EXPECT_EQ(RunText(kHeader + kGood, true).status, 0) << "the request is spent";
}

// A failed write stops the reading at once, even where the input goes quiet
// without ending: the rows held are flushed before the reading waits, that
// write fails (a reader that has gone), and the batch ends with the write's
// own message instead of waiting on the input or reading on.
TEST(Batch, FailedWriteStopsTheReadingAtOnce) {
  signal(SIGPIPE, SIG_IGN);
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  close(output[0]);  // nobody reads the results
  const std::string sent = kHeader + "bore,DN65,20,1.0\n";
  ASSERT_EQ(write(input[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  // Were the batch to wait for more input, the producer would end it after
  // a minute (and the test fail): it never sends more.
  std::atomic<bool> finished{false}, endedByProducer{false};
  std::thread producer([&] {
    for (int waited = 0; !finished && waited < 6000; ++waited) usleep(10'000);
    endedByProducer = !finished;
    close(input[1]);
  });
  std::FILE* in = fdopen(input[0], "rb");
  std::FILE* out = fdopen(output[1], "wb");
  std::FILE* err = std::tmpfile();
  const int status = RunBatch(in, "<stdin>", out, err, false, '.');
  finished = true;
  producer.join();
  EXPECT_FALSE(endedByProducer) << "the batch waited for input after its output had failed";
  EXPECT_EQ(status, 2);
  EXPECT_EQ(ReadBack(err), "orifice-calc: the results could not be written\n");
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
}

// A sheet is one document, written at the end: a stop counts the rows in it
// (not pieces of output, of which it is one), and the document is whole.
TEST(Batch, StoppedSheetCountsTheRowsInIt) {
  std::string rows;
  for (int i = 0; i < 3000; ++i) rows += kGood;
  testing::ScriptedStream stream{testing::Lines(kHeader + rows)};
  bool asked = false;
  stream.fails = [&](int) {
    if (!asked && stream.served >= 100'000) {
      asked = true;
      RequestBatchStop(15);
    }
    return false;
  };
  std::FILE* in = stream.Open();
  ASSERT_NE(in, nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  SheetHead head;
  head.date = "2026-12-18";
  const int status = RunSheet(in, "in.csv", out, err, head, BatchOptions{});
  const std::string document = ReadBack(out), message = ReadBack(err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(status, 128 + 15);
  std::size_t line = 0, done = 0;
  ASSERT_EQ(std::sscanf(message.c_str(), "orifice-calc: in.csv: line %zu: stopped by SIGTERM after %zu rows",
                        &line, &done),
            2)
      << message;
  EXPECT_EQ(message.find(';'), std::string::npos) << message;
  EXPECT_EQ(line, done + 2);
  EXPECT_GT(done, 0u);
  EXPECT_NE(document.find("<h3>第" + std::to_string(done) + "项"), std::string::npos);
  EXPECT_EQ(document.find("<h3>第" + std::to_string(done + 1) + "项"), std::string::npos);
  EXPECT_EQ(document.substr(document.size() - 9), "</html>\r\n");
}

}  // namespace
}  // namespace orifice::formats
