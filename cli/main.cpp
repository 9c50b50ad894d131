// SPDX-License-Identifier: MIT
// orifice-calc: the Calculate command of the two pages from the command line,
// for one plate or, from CSV, for many.

#include <cxxabi.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/code_basis.hpp"
#include "calc/fire_codes.hpp"
#include "cli/command_line.hpp"
#include "formats/batch.hpp"
#include "formats/calc_sheet.hpp"
#include "formats/csv.hpp"
#include "formats/messages.hpp"
#include "formats/outcome_output.hpp"
#include "formats/riser.hpp"

#ifndef ORIFICE_VERSION
#error "ORIFICE_VERSION must be defined by the build"
#endif

namespace {

using namespace orifice;
using namespace orifice::cli;
using namespace orifice::formats;

void Write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

int UsageError(const std::string& what) {
  std::fprintf(stderr, "orifice-calc: %s\nRun 'orifice-calc --help' for the usage.\n", what.c_str());
  return kExitUsage;
}

// Writes a help or version text; exit status 2 when it could not be written.
int WriteText(std::string_view text) {
  Write(stdout, text);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("orifice-calc: the text could not be written\n", stderr);
    return kExitUsage;
  }
  return 0;
}

int WriteSingleOutcome(const CalcOutcome& outcome, const std::string& json,
                       const std::optional<std::vector<std::string>>& sentences,
                       const WayOut* wayOut = nullptr) {
  if (!json.empty()) {
    Write(stdout, json + "\n");
  } else {
    switch (outcome.kind) {
      case CalcOutcome::Report:
        Write(stdout, ReportForTerminal(outcome.reportText));
        if (sentences) Write(stdout, FireCodesForTerminal(*sentences));
        if (wayOut != nullptr) Write(stdout, WayOutForTerminal(*wayOut));
        break;
      case CalcOutcome::InputError:
        Write(stderr, outcome.message + "\n");
        break;
      case CalcOutcome::NoChange:
        Write(stderr, std::string(kNoChangeLine) + "\n");
        break;
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("orifice-calc: the result could not be written\n", stderr);
    return kExitUsage;
  }
  return ExitStatusOf(outcome.kind);
}

// bore or loss on the fire codes' basis.
int RunCodeBasis(CalcPage page, const CommandLine& command) {
  const std::vector<std::string>& args = command.texts;
  for (const std::optional<std::string>& text : {command.inner, command.flow}) {
    if (text && !IsValidUtf8(*text)) return UsageError("the texts must be UTF-8");
  }
  CodePageTexts texts{args[0], args[1], command.flow ? std::string_view() : std::string_view(args[2]),
                      command.inner ? std::string_view(*command.inner) : std::string_view(), std::nullopt};
  if (command.flow) texts.flow = *command.flow;
  const CodeResults found = CalculateCodeResults(page, texts);
  const CalcOutcome outcome = CodeOutcomeOf(page, texts, found);
  std::optional<std::vector<std::string>> sentences;
  WayOut wayOut;
  if (command.fireCodes) {
    sentences = CodeFireCodeSentences(page, texts, found);
    wayOut = CodeWayOut(found, *sentences);
  }
  const std::string json =
      command.json ? CodeOutcomeJson(outcome, Basis::Gb50974, sentences ? &*sentences : nullptr, &wayOut)
                   : std::string();
  return WriteSingleOutcome(outcome, json, sentences, &wayOut);
}

int RunSingle(CalcPage page, const CommandLine& command) {
  const std::vector<std::string>& args = command.texts;
  const bool json = command.json;
  const bool fireCodes = command.fireCodes;
  for (const std::string& text : args) {
    if (!IsValidUtf8(text)) return UsageError("the texts must be UTF-8");
  }
  if (command.basis == Basis::Gb50974) return RunCodeBasis(page, command);
  const PageTexts texts{args[0], args[1], args[2]};
  const CalcResults found = CalculatePageResults(page, texts);
  std::optional<std::vector<std::string>> sentences;
  if (fireCodes) sentences = FireCodeSentences(page, texts.size, texts.first, found);
  const std::string jsonText =
      json ? OutcomeJson(page, texts, found, std::nullopt, sentences ? &*sentences : nullptr) : std::string();
  return WriteSingleOutcome(OutcomeOf(page, texts, found), jsonText, sentences);
}

// The first stop signal asks the batch to stop after whole rows; a second one
// ends the program at once, by the signal's own default action.
extern "C" void OnStopSignal(int signalNumber) {
  if (BatchStopRequested()) {
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);  // delivered as the handler returns
    return;
  }
  RequestBatchStop(signalNumber);
}

// SIGINT, SIGTERM and SIGHUP ask a batch to stop after whole rows instead of
// killing it in the middle of one; a second one ends it at once. A signal that
// was ignored when the program started (nohup, a background job) stays
// ignored. No SA_RESTART: a read or write that waits on a terminal or a pipe
// returns, so that the stop is not held up.
void CatchStopSignals() {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(signalNumber, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signalNumber, &action, nullptr);
  }
}

// The batch or the sheet over FILE, or standard input for none or "-".
int RunFileCommand(const CommandLine& command) {
  CatchStopSignals();
  BatchOptions options;
  options.json = command.json;
  options.fireCodes = command.fireCodes;
  options.bom = command.bom;
  options.encoding = command.encoding;
  options.separator = DecimalSeparator();
  options.basis = command.basis;
  const bool fromStdin = command.file.empty() || command.file == "-";
  std::FILE* in = fromStdin ? stdin : std::fopen(command.file.c_str(), "rb");
  if (in == nullptr) return UsageError("cannot open " + command.file + ": " + std::strerror(errno));
  const std::string_view name = fromStdin ? std::string_view("<stdin>") : std::string_view(command.file);
  int status;
  if (command.action == CommandLine::Action::Sheet) {
    const SheetHead head{command.project,   command.designer,
                         command.checker,   command.date ? *command.date : TodaysDate(),
                         command.fireCodes, command.landscape};
    status = RunSheet(in, name, stdout, stderr, head, options);
  } else {
    status = RunBatch(in, name, stdout, stderr, options);
  }
  if (!fromStdin) std::fclose(in);
  return status;
}

// The riser's walk over FILE, or standard input for none or "-".
int RunRiserCommand(const CommandLine& command) {
  CatchStopSignals();
  const CommandLine::RiserArgs& r = command.riser;
  for (const std::string* text :
       {&r.supply, &r.at, &r.riserInner, &r.riserFlow, &r.c, &r.local, &r.ceiling, &r.target, &r.minimum,
        &command.project, &command.designer, &command.checker}) {
    if (!IsValidUtf8(*text)) return UsageError("the texts must be UTF-8");
  }
  if (command.date && !IsValidUtf8(*command.date)) return UsageError("the texts must be UTF-8");
  RiserOptions options;
  options.riser =
      RiserTexts{r.supply, r.at, r.riserInner, r.riserFlow, r.c, r.local, r.ceiling, r.target, r.minimum};
  options.json = command.json;
  options.sheet = command.sheet;
  options.fireCodes = command.fireCodes;
  options.bom = command.bom;
  options.encoding = command.encoding;
  options.separator = DecimalSeparator();
  options.head = SheetHead{command.project,   command.designer,
                           command.checker,   command.date ? *command.date : TodaysDate(),
                           command.fireCodes, command.landscape};
  const bool fromStdin = command.file.empty() || command.file == "-";
  std::FILE* in = fromStdin ? stdin : std::fopen(command.file.c_str(), "rb");
  if (in == nullptr) return UsageError("cannot open " + command.file + ": " + std::strerror(errno));
  const std::string_view name = fromStdin ? std::string_view("<stdin>") : std::string_view(command.file);
  const int status = RunRiser(in, name, stdout, stderr, options);
  if (!fromStdin) std::fclose(in);
  return status;
}

int Main(int argc, char** argv) {
  // The file commands' messages in the locale's language.
  SetMessageStyle({LanguageOfEnvironment(), true});
  const CommandLine command = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  switch (command.action) {
    case CommandLine::Action::Usage:
      return UsageError(command.problem);
    case CommandLine::Action::Help:
      return WriteText(HelpText(command.helpFor));
    case CommandLine::Action::Version:
      return WriteText("orifice-calc " ORIFICE_VERSION "\n");
    case CommandLine::Action::Bore:
    case CommandLine::Action::Loss:
      return RunSingle(command.action == CommandLine::Action::Bore ? CalcPage::Bore : CalcPage::HeadLoss,
                       command);
    case CommandLine::Action::Batch:
    case CommandLine::Action::Sheet:
      return RunFileCommand(command);
    case CommandLine::Action::Riser:
      return RunRiserCommand(command);
  }
  return kExitUsage;
}

// Set once operator new has found no memory: the run-time's reserve for
// exceptions is allocated at start-up, and under a tight limit it is missing,
// so that the std::bad_alloc cannot be made and the program ends in
// std::terminate with no exception. This tells that end from the others.
std::atomic<bool> allocationFailed{false};

[[noreturn]] void OnAllocationFailure() {
  allocationFailed.store(true, std::memory_order_relaxed);
  throw std::bad_alloc();
}

// Writes `pieces` to standard error without allocating.
void WriteError(std::initializer_list<std::string_view> pieces) noexcept {
  for (const std::string_view piece : pieces) {
    [[maybe_unused]] const ssize_t wrote = ::write(STDERR_FILENO, piece.data(), piece.size());
  }
}

// The end of a run that std::terminate ends, said in one line. Memory that
// ran out (a std::bad_alloc, or none that could be made for it) ends as
// every other shortage does, with status 2. Anything else is a fault of this
// program (an exception out of a function that must not throw, a terminate
// with nothing thrown): the line says so and names the exception's type, and
// the program aborts.
[[noreturn]] void OnTerminate() noexcept {
  // The type alone, which takes no allocation, unlike a rethrow.
  const std::type_info* const thrown = abi::__cxa_current_exception_type();
  const bool outOfMemory =
      thrown != nullptr ? *thrown == typeid(std::bad_alloc) || *thrown == typeid(std::bad_array_new_length)
                        : allocationFailed.load(std::memory_order_relaxed);
  if (outOfMemory) {
    WriteError({"orifice-calc: out of memory\n"});
    ::_exit(kExitUsage);
  }
  if (thrown != nullptr) {
    WriteError({"orifice-calc: internal error: terminated by an exception of type ", thrown->name(), "\n"});
  } else {
    WriteError({"orifice-calc: internal error: terminated with no exception\n"});
  }
  std::abort();
}

}  // namespace

// No failure of the input, the output or the memory ends in an abort: what
// was written is flushed, and the exit status says it went wrong.
int main(int argc, char** argv) {
  std::set_terminate(OnTerminate);
  std::set_new_handler(OnAllocationFailure);
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("orifice-calc: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "orifice-calc: %s\n", e.what());
  }
  return kExitUsage;
}
