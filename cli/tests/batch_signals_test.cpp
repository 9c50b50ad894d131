// SPDX-License-Identifier: MIT
// End-to-end: a batch stopped by SIGINT, SIGTERM or SIGHUP leaves whole rows
// only, says where it stopped, and exits with 128 + the signal's number. The
// input never ends (a pipe the test keeps feeding), so the signal always
// finds the batch at work; the output goes to a file or to a pipe read
// slowly, where the batch is most often in the middle of a write.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch.hpp"
#include "emulator.hpp"

namespace orifice::cli {
namespace {

// Rows with Chinese in their results, so that a cut can fall inside a
// character: a report of each page and an input error.
constexpr std::string_view kRows =
    "bore,DN65,20,1.0\n"
    "loss,管径65,10,1\n"
    "bore,DN65,x,1.0\n";
constexpr std::string_view kHeader = "page,size,first,velocity\n";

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

struct Stopped {
  int status = -1;
  std::string out, err;
};

// Starts `orifice-calc [--json] batch`, feeds it rows without end, sends
// `signalNumber` after `delay`, and collects what it wrote.
Stopped RunAndStop(int signalNumber, bool slowPipe, bool json, std::chrono::milliseconds delay) {
  const std::string base = ::testing::TempDir() + "batch_signals_" + std::to_string(getpid());
  const std::string outPath = base + "_out", errPath = base + "_err";
  int input[2], output[2] = {-1, -1};
  if (pipe2(input, O_CLOEXEC) != 0 || (slowPipe && pipe2(output, O_CLOEXEC) != 0)) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  std::vector<std::string> args;
  for (const char* const* word = kEmulatorCommand; *word != nullptr; ++word) args.emplace_back(*word);
  args.emplace_back(ORIFICE_CALC_PATH);
  if (json) args.emplace_back("--json");
  args.emplace_back("batch");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char lcAll[] = "LC_ALL=C.UTF-8";
  char* envp[] = {lcAll, nullptr};

  const pid_t child = fork();
  if (child == 0) {
    const int out = slowPipe ? output[1] : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(input[0], 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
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
  std::thread reader([&run, &piped, slowPipe, fd = output[0]] {
    if (!slowPipe) return;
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
    return slowPipe ? piped.load() > 0 : stat(outPath.c_str(), &file) == 0 && file.st_size > 0;
  };
  for (int waited = 0; !wroteSome() && waited < 3000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(delay);
  kill(child, signalNumber);
  int wstatus = 0;
  for (int waited = 0; waitpid(child, &wstatus, WNOHANG) == 0; ++waited) {
    if (waited == 3000) kill(child, SIGKILL);  // 30 s: it did not stop
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
          const Stopped run = RunAndStop(signalNumber, slowPipe, json, delay);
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

}  // namespace
}  // namespace orifice::cli
