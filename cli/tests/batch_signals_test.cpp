// SPDX-License-Identifier: MIT
// End-to-end: a batch stopped by SIGINT, SIGTERM or SIGHUP leaves whole rows
// only, says where it stopped, and exits with 128 + the signal's number. The
// input never ends (a pipe the test keeps feeding), so the signal always
// finds the batch at work; the output goes to a file or to a pipe read
// slowly, where the batch is most often in the middle of a write.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emulator.hpp"
#include "formats/batch.hpp"

namespace orifice::cli {
namespace {

using namespace orifice::formats;

// A report of each page and an input error, whose Chinese message a cut can
// fall inside.
constexpr std::string_view kRows =
    "bore,DN65,20,1.0\n"
    "loss,DN65,10,1\n"
    "bore,DN65,x,1.0\n";
constexpr std::string_view kHeader = "page,size,first,velocity\n";

// A child that has not done what it was asked within a minute hangs: long
// enough for the sanitizer build or an emulator on a loaded machine. How fast
// a stop is belongs to cli/bench/stop_time.py, not here.
constexpr std::chrono::seconds kHangLimit{60};

// Calls `done` every 10 ms until it is true or the hang limit has passed;
// whether it became true.
template <typename Done>
bool WaitUntil(const Done& done) {
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What RunBatch in this process writes for the first `rows` rows.
std::string ExpectedOutput(std::size_t rows, bool json) {
  std::vector<std::string_view> cycle;
  for (std::string_view rest = kRows; !rest.empty(); rest.remove_prefix(rest.find('\n') + 1))
    cycle.push_back(rest.substr(0, rest.find('\n') + 1));
  std::string input(kHeader);
  for (std::size_t i = 0; i < rows; ++i) input += cycle[i % cycle.size()];
  std::FILE* in = fmemopen(input.data(), input.size(), "rb");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(RunBatch(in, "<stdin>", out, err, json, '.'), 0);
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), out), text.size());
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  return text;
}

// Starts `orifice-calc WORDS...` with its standard input from `in`, its
// output to the descriptor `out` or, when that is -1, to the file `outPath`,
// its messages to the file `errPath`, and no signal blocked.
pid_t StartCalc(const std::vector<std::string>& words, int in, int out, const std::string& outPath,
                const std::string& errPath) {
  std::vector<std::string> args;
  for (const char* const* word = kEmulatorCommand; *word != nullptr; ++word) args.emplace_back(*word);
  args.emplace_back(ORIFICE_CALC_PATH);
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char lcAll[] = "LC_ALL=C.UTF-8";
  char* envp[] = {lcAll, nullptr};
  const pid_t child = fork();
  if (child == 0) {
    const int output = out >= 0 ? out : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0 || err < 0 || dup2(in, 0) < 0 || dup2(output, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  return child;
}

// `orifice-calc [--json] batch`, as StartCalc starts it.
pid_t StartBatch(bool json, int in, int out, const std::string& outPath, const std::string& errPath) {
  return StartCalc(json ? std::vector<std::string>{"--json", "batch"} : std::vector<std::string>{"batch"}, in,
                   out, outPath, errPath);
}

struct Stopped {
  int status = -1;
  std::string out, err;
  bool killed = false;  // it had not ended a minute after the signal: SIGKILL
  // With a second signal: whether the test sent one at least every 400 ms
  // from the first until the end, so that one came within the first's grace.
  bool secondInGrace = false;
};

// Where the batch's output goes: a file, a pipe read slowly, or a pipe that
// nobody reads until the batch has ended.
enum class Output { File, SlowPipe, UnreadPipe };

// Sends `signalNumber` to `child` (and, with `again`, the same signal every
// 100 ms until it ends) and waits for its end, killing it after the hang
// limit; notes both in `run`. Returns the wait status.
int SignalAndWait(pid_t child, int signalNumber, bool again, Stopped& run) {
  kill(child, signalNumber);
  const auto signalled = std::chrono::steady_clock::now();
  auto lastSent = signalled;
  auto longestGap = std::chrono::steady_clock::duration::zero();
  int wstatus = 0;
  while (waitpid(child, &wstatus, WNOHANG) == 0) {
    const auto now = std::chrono::steady_clock::now();
    if (!run.killed && now - signalled >= kHangLimit) {
      kill(child, SIGKILL);  // it did not stop
      run.killed = true;
    }
    if (again && now - lastSent >= std::chrono::milliseconds(100)) {
      kill(child, signalNumber);
      longestGap = std::max(longestGap, now - lastSent);
      lastSent = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  longestGap = std::max(longestGap, std::chrono::steady_clock::now() - lastSent);
  run.secondInGrace = again && longestGap < std::chrono::milliseconds(400);
  return wstatus;
}

// Starts `orifice-calc [--json] batch`, feeds it rows without end, sends
// `signalNumber` after `delay` (and, with `again`, the same signal every
// 100 ms from 100 ms after the first until the end: signals that come before
// the first is taken merge with it), and collects what it wrote.
Stopped RunAndStop(int signalNumber, Output to, bool json, std::chrono::milliseconds delay,
                   bool again = false) {
  const bool slowPipe = to != Output::File;
  const std::string base = ::testing::TempDir() + "batch_signals_" + std::to_string(getpid());
  const std::string outPath = base + "_out", errPath = base + "_err";
  int input[2], output[2] = {-1, -1};
  if (pipe2(input, O_CLOEXEC) != 0 || (slowPipe && pipe2(output, O_CLOEXEC) != 0)) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t child = StartBatch(json, input[0], slowPipe ? output[1] : -1, outPath, errPath);
  close(input[0]);
  if (slowPipe) close(output[1]);

  std::thread feeder([fd = input[1]] {
    std::string block(kHeader);
    while (block.size() < 60000) block += kRows;
    for (std::string_view rest = block; write(fd, rest.data(), rest.size()) > 0;) {
      rest = std::string_view(block).substr(kHeader.size());
    }  // until the batch has gone (EPIPE)
    close(fd);
  });
  Stopped run;
  std::atomic<std::size_t> piped{0};
  std::thread reader([&run, &piped, to, fd = output[0]] {
    if (to != Output::SlowPipe) return;
    char chunk[1000];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) {
      run.out.append(chunk, static_cast<std::size_t>(got));
      piped += static_cast<std::size_t>(got);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    close(fd);
  });

  // The signal comes `delay` after the first output, when the batch is at
  // work whatever its start-up costs (a sanitizer, an emulator).
  const auto wroteSome = [&] {
    struct stat file {};
    if (to == Output::UnreadPipe) {
      int queued = 0;
      return ioctl(output[0], FIONREAD, &queued) == 0 && queued > 0;
    }
    return slowPipe ? piped.load() > 0 : stat(outPath.c_str(), &file) == 0 && file.st_size > 0;
  };
  EXPECT_TRUE(WaitUntil(wroteSome)) << "the batch wrote nothing within a minute";
  std::this_thread::sleep_for(delay);
  const int wstatus = SignalAndWait(child, signalNumber, again, run);
  if (to == Output::UnreadPipe) {  // what the pipe held when the batch ended
    char chunk[4096];
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;) {
      run.out.append(chunk, static_cast<std::size_t>(got));
    }
    close(output[0]);
  }
  feeder.join();
  reader.join();
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (!slowPipe) run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

// Waits up to the hang limit for `child` to end (then kills it) and returns
// its exit status, 128 + N for a signal N.
int WaitForEnd(pid_t child) {
  int wstatus = 0;
  if (!WaitUntil([&] { return waitpid(child, &wstatus, WNOHANG) != 0; })) {
    kill(child, SIGKILL);
    waitpid(child, &wstatus, 0);
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

const char* SignalName(int signalNumber) {
  return signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP";
}

TEST(BatchSignals, StopAfterWholeRowsAndSayWhere) {
  signal(SIGPIPE, SIG_IGN);  // the feeder learns of the batch's end by EPIPE
  const std::chrono::milliseconds delays[] = {std::chrono::milliseconds(0), std::chrono::milliseconds(15),
                                              std::chrono::milliseconds(40)};
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool slowPipe : {false, true}) {
      for (const bool json : {false, true}) {
        for (const auto delay : delays) {
          SCOPED_TRACE(std::string(SignalName(signalNumber)) + (slowPipe ? ", slow pipe" : ", file") +
                       (json ? ", JSON" : ", CSV") + ", after " + std::to_string(delay.count()) + " ms");
          const Stopped run =
              RunAndStop(signalNumber, slowPipe ? Output::SlowPipe : Output::File, json, delay);
          EXPECT_EQ(run.status, 128 + signalNumber);
          std::smatch said;
          const std::regex message(std::string("orifice-calc: <stdin>: line ([0-9]+): stopped by ") +
                                   SignalName(signalNumber) + " after ([0-9]+) rows\n");
          if (!std::regex_match(run.err, said, message)) {
            ADD_FAILURE() << "message: " << run.err;
            continue;
          }
          const std::size_t line = std::stoul(said[1]), rows = std::stoul(said[2]);
          EXPECT_EQ(line, rows + 2) << "one line a row, after the header";
          EXPECT_GT(rows, 0u);
          // Whole rows, as many as the message says, and exactly what the
          // batch writes for them when nothing stops it.
          const std::string expected = ExpectedOutput(rows, json);
          EXPECT_EQ(run.out.size(), expected.size());
          EXPECT_TRUE(run.out == expected) << "the output differs from the first " << rows << " rows";
        }
      }
    }
  }
}

// A reader that never reads fills the pipe and blocks the batch's writes: a
// stop signal still ends it (the rows it holds get half a second to go out;
// a batch still there after a minute hangs), the pipe holds whole rows only,
// as many as the message says were written, and the message counts those
// given up. A second signal during that half second ends it at once, by the
// signal's own action.
TEST(BatchSignals, BlockedOutputDoesNotHoldTheStopUp) {
  signal(SIGPIPE, SIG_IGN);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool json : {false, true}) {
      SCOPED_TRACE(std::string(SignalName(signalNumber)) + (json ? ", JSON" : ", CSV"));
      const Stopped run = RunAndStop(signalNumber, Output::UnreadPipe, json, std::chrono::milliseconds(300));
      EXPECT_FALSE(run.killed) << "the batch had not ended a minute after the signal";
      EXPECT_EQ(run.status, 128 + signalNumber);
      std::smatch said;
      const std::regex message(std::string("orifice-calc: <stdin>: line ([0-9]+): stopped by ") +
                               SignalName(signalNumber) +
                               " after ([0-9]+) rows; the output took no more within half a second, and the "
                               "([0-9]+) rows after them were not written\n");
      if (!std::regex_match(run.err, said, message)) {
        ADD_FAILURE() << "message: " << run.err;
        continue;
      }
      const std::size_t line = std::stoul(said[1]), rows = std::stoul(said[2]), dropped = std::stoul(said[3]);
      EXPECT_EQ(line, rows + dropped + 2);
      EXPECT_GT(rows, 0u);
      EXPECT_TRUE(run.out == ExpectedOutput(rows, json))
          << "the pipe holds other than the first " << rows << " rows";
    }
  }
  // The second signal, while the first waits for the pipe. Only a run in
  // which the test itself was never held up for the whole grace can tell:
  // on a machine too busy for that, it runs again.
  for (int attempt = 1;; ++attempt) {
    const Stopped twice = RunAndStop(SIGINT, Output::UnreadPipe, false, std::chrono::milliseconds(300), true);
    if (!twice.secondInGrace && attempt < 5) continue;
    if (!twice.secondInGrace) GTEST_SKIP() << "in 5 runs the machine held the test up for the whole grace";
    EXPECT_FALSE(twice.killed);
    EXPECT_EQ(twice.status, 128 + SIGINT);
    EXPECT_EQ(twice.err, "") << "ended by the signal itself, before any message";
    break;
  }
}

// From a pipe, each row is answered as soon as it has arrived, though the
// input stays open; a signal while the input pauses reports the rows
// answered.
TEST(BatchSignals, StreamedRowsAreAnsweredAsTheyArrive) {
  signal(SIGPIPE, SIG_IGN);
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "CSV");
    int input[2], output[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const std::string errPath = ::testing::TempDir() + "batch_stream_" + std::to_string(getpid());
    const pid_t child = StartBatch(json, input[0], output[1], "", errPath);
    close(input[0]);
    close(output[1]);
    // Reads what comes out until it is `wanted` long, the pipe ends, or the
    // hang limit has passed.
    std::string out;
    const auto readUntil = [&](std::size_t wanted) {
      bool ended = false;
      WaitUntil([&] {
        pollfd ready{output[0], POLLIN, 0};
        if (!ended && poll(&ready, 1, 0) == 1) {
          char chunk[4096];
          const ssize_t got = read(output[0], chunk, sizeof chunk);
          if (got > 0) out.append(chunk, static_cast<std::size_t>(got));
          ended = got <= 0;
        }
        return ended || out.size() >= wanted;
      });
    };
    const std::string one = ExpectedOutput(1, json), two = ExpectedOutput(2, json);
    const std::string header(kHeader);
    ASSERT_EQ(write(input[1], header.data(), header.size()), static_cast<ssize_t>(header.size()));
    ASSERT_EQ(write(input[1], kRows.data(), kRows.find('\n') + 1),
              static_cast<ssize_t>(kRows.find('\n') + 1));
    readUntil(one.size());
    EXPECT_EQ(out, one) << "the first row, before the second is sent";
    const std::string_view second = kRows.substr(kRows.find('\n') + 1);
    ASSERT_EQ(write(input[1], second.data(), second.find('\n') + 1),
              static_cast<ssize_t>(second.find('\n') + 1));
    readUntil(two.size());
    EXPECT_EQ(out, two) << "the second row, while the input stays open";
    kill(child, SIGTERM);
    const int status = WaitForEnd(child);
    close(input[1]);
    readUntil(two.size() + 1);  // nothing more: the pipe ends
    close(output[0]);
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(out, two);
    EXPECT_EQ(Slurp(errPath), "orifice-calc: <stdin>: line 4: stopped by SIGTERM after 2 rows\n");
    std::remove(errPath.c_str());
  }
}

// Whatever the pipe holds now, without waiting.
std::string Drain(int fd) {
  std::string out;
  char chunk[4096];
  fcntl(fd, F_SETFL, O_NONBLOCK);
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
    out.append(chunk, static_cast<std::size_t>(got));
  return out;
}

// A sheet is one document, written when the input has ended. Stopped while it
// reads its rows, it writes the sheet of the rows read and says how many; to
// a reader that never reads, the document cannot go out whole: the message
// says so with the bytes written, and the status is never 0, whether the
// signal came during the rows or during that final write.
TEST(SheetSignals, AStoppedSheetIsWholeOrSaysItIsNot) {
  signal(SIGPIPE, SIG_IGN);
  const std::string base = ::testing::TempDir() + "sheet_signals_" + std::to_string(getpid());
  const std::string outPath = base + "_out", errPath = base + "_err";
  const std::string notWhole =
      "; the output took no more within half a second, and the document ends after ([0-9]+) of its ([0-9]+) "
      "bytes: it is not whole";
  // the signal; whether the input ends (after 3,000 rows) or goes on; the output to a file or to no reader
  const struct {
    int signalNumber;
    bool inputEnds;
    bool toFile;
  } cases[] = {
      {SIGTERM, false, true}, {SIGTERM, false, false}, {SIGTERM, true, false}, {SIGHUP, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SignalName(c.signalNumber)) +
                 (c.inputEnds ? ", during the final write" : ", during the rows") +
                 (c.toFile ? ", to a file" : ", to a pipe nobody reads"));
    int input[2], output[2] = {-1, -1};
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    if (c.toFile) close(output[1]);
    const pid_t child =
        StartCalc({"sheet", "--date", "2026-12-18"}, input[0], c.toFile ? -1 : output[1], outPath, errPath);
    close(input[0]);
    if (!c.toFile) close(output[1]);
    // 3,000 rows, then the end of the input or, during the rows, 5,000 rows
    // and a producer that sends no more and stays.
    const std::size_t sent = c.inputEnds ? 3000 : 5000;
    std::string rows(kHeader);
    for (std::size_t i = 0; i < sent / 3; ++i) rows += kRows;
    std::atomic<bool> fed{false};
    std::thread feeder([&, fd = input[1]] {
      fed = write(fd, rows.data(), rows.size()) == static_cast<ssize_t>(rows.size());
      if (c.inputEnds) close(fd);
    });
    // During the rows: once they are all in the pipe (the sheet then waits
    // for more). During the final write: once the document has begun to
    // come out.
    const auto due = [&] {
      int queued = 0;
      return c.inputEnds ? ioctl(output[0], FIONREAD, &queued) == 0 && queued > 0 : fed.load();
    };
    EXPECT_TRUE(WaitUntil(due)) << "the sheet was not at that point within a minute";
    kill(child, c.signalNumber);
    const int status = WaitForEnd(child);
    feeder.join();
    if (!c.inputEnds) close(input[1]);
    const std::string out = c.toFile ? Slurp(outPath) : Drain(output[0]);
    close(output[0]);
    const std::string err = Slurp(errPath);
    EXPECT_EQ(status, 128 + c.signalNumber);
    // The sheet of the rows read (how many depends on how far the sheet had
    // read when the signal came); to a reader that never reads, whole when
    // it fits in the pipe, else cut, as the message says.
    std::smatch said;
    const std::regex message(std::string("orifice-calc: <stdin>: line ([0-9]+): stopped by ") +
                             SignalName(c.signalNumber) + " after ([0-9]+) rows(" + notWhole + ")?\n");
    if (!std::regex_match(err, said, message)) {
      ADD_FAILURE() << "message: " << err;
      continue;
    }
    const std::size_t line = std::stoul(said[1]), inSheet = std::stoul(said[2]);
    EXPECT_EQ(line, inSheet + 2);
    EXPECT_LE(inSheet, sent);
    if (c.inputEnds) {
      EXPECT_EQ(inSheet, sent) << "every row read before the final write";
      EXPECT_TRUE(said[3].matched) << "a sheet of 3,000 rows does not fit in a pipe";
    }
    if (c.toFile) {
      EXPECT_FALSE(said[3].matched) << "a file takes the whole sheet";
    }
    EXPECT_EQ(out.rfind("<!DOCTYPE html>", 0), 0u);
    if (said[3].matched) {
      const std::size_t written = std::stoul(said[4]), whole = std::stoul(said[5]);
      EXPECT_EQ(out.size(), written) << "the bytes the message counts are the bytes the reader holds";
      EXPECT_LT(written, whole);
      continue;
    }
    if (inSheet > 0) {
      EXPECT_NE(out.find("<h3>第" + std::to_string(inSheet) + "项"), std::string::npos);
    }
    EXPECT_EQ(out.find("<h3>第" + std::to_string(inSheet + 1) + "项"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 9), "</html>\r\n");
  }
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
}

}  // namespace
}  // namespace orifice::cli
