// SPDX-License-Identifier: MIT
// orifice-calc: the Calculate command of the two pages from the command line,
// for one plate or, from CSV, for many.

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.hpp"
#include "cli/batch.hpp"
#include "cli/csv.hpp"
#include "cli/outcome_output.hpp"

#ifndef ORIFICE_VERSION
#error "ORIFICE_VERSION must be defined by the build"
#endif

namespace {

using namespace orifice;
using namespace orifice::cli;

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

int Usage(const std::string& what) {
  std::fprintf(stderr, "orifice-calc: %s\nRun 'orifice-calc --help' for the usage.\n", what.c_str());
  return kExitUsage;
}

// The three texts after "bore" or "loss". The subcommand takes every argument
// after it literally, so "-5" or "-.5" arrive as texts, not as options; a "--"
// right after the subcommand is also accepted, and CLI11 then leaves the texts
// with the main app. Anything else in the main app's leftovers is misuse.
std::optional<std::vector<std::string>> SubcommandTexts(const CLI::App& app, const CLI::App& sub,
                                                        int argc, char** argv) {
  const std::vector<std::string> own = sub.remaining();
  const std::vector<std::string> leftover = app.remaining();
  if (!own.empty()) {
    if (!leftover.empty()) return std::nullopt;
    return own;
  }
  // Only "SUB -- TEXT..." at the end of the command line.
  const auto n = static_cast<int>(leftover.size());
  if (argc < n + 3) return std::nullopt;
  if (std::string_view(argv[argc - n - 1]) != "--" || sub.get_name() != argv[argc - n - 2]) {
    return std::nullopt;
  }
  for (int i = 0; i < n; ++i) {
    if (leftover[static_cast<std::size_t>(i)] != argv[argc - n + i]) return std::nullopt;
  }
  return leftover;
}

int RunSingle(bool isBorePage, const std::vector<std::string>& texts, bool json) {
  for (const std::string& text : texts) {
    if (!IsValidUtf8(text)) return Usage("the texts must be UTF-8");
  }
  const CalcOutcome outcome = isBorePage ? CalculateBorePage(texts[0], texts[1], texts[2])
                                         : CalculateHeadLossPage(texts[0], texts[1], texts[2]);
  if (json) {
    Write(stdout, OutcomeJson(outcome) + "\n");
  } else {
    switch (outcome.kind) {
      case CalcOutcome::Report: Write(stdout, ReportForTerminal(outcome.reportText)); break;
      case CalcOutcome::InputError: Write(stderr, outcome.message + "\n"); break;
      case CalcOutcome::NoChange: Write(stderr, std::string(kNoChangeLine) + "\n"); break;
    }
  }
  return ExitStatusOf(outcome.kind);
}

int RunBatchFrom(const std::string& file, bool json) {
  if (file.empty() || file == "-") return RunBatch(stdin, "<stdin>", stdout, stderr, json, DecimalSeparator());
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return Usage("cannot open " + file + ": " + std::strerror(errno));
  const int status = RunBatch(in, file, stdout, stderr, json, DecimalSeparator());
  std::fclose(in);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "orifice-calc: the orifice plate calculator's Calculate command from the command line.\n"
      "Texts are taken exactly as given (untrimmed); the decimal separator follows the locale\n"
      "(LC_ALL, LC_NUMERIC, LANG). Exit status: 0 report, 1 input error, 3 no result,\n"
      "2 wrong usage or malformed CSV.",
      "orifice-calc"};
  app.footer(
      "Usage:\n"
      "  orifice-calc [--json] bore SIZE HEAD VELOCITY   e.g. bore DN65 20 1.0\n"
      "  orifice-calc [--json] loss SIZE BORE VELOCITY   e.g. loss DN65 10 1.0\n"
      "  orifice-calc [--json] batch [FILE]\n"
      "Every argument after bore or loss is a text, taken literally (\"-5\" too).");
  app.set_version_flag("--version", "orifice-calc " ORIFICE_VERSION);
  bool json = false;
  app.add_flag("--json", json, "one JSON object per result on standard output");
  app.require_subcommand(1, 1);
  app.allow_extras();  // only for "SUB -- TEXTS"; checked in SubcommandTexts

  CLI::App* bore = app.add_subcommand("bore", "the bore page: bore of the plate (mm) for a head to remove")
                       ->prefix_command();
  CLI::App* loss = app.add_subcommand("loss", "the head-loss page: head lost through a plate of given bore")
                       ->prefix_command();
  bore->footer("Texts: orifice-calc [--json] bore SIZE HEAD VELOCITY, taken literally; e.g. bore DN65 20 1.0");
  loss->footer("Texts: orifice-calc [--json] loss SIZE BORE VELOCITY, taken literally; e.g. loss DN65 10 1.0");
  CLI::App* batch =
      app.add_subcommand("batch", "many rows from CSV (header page,size,first,velocity); FILE or - for stdin");
  std::string file;
  batch->add_option("FILE", file, "CSV file; standard input when absent or -");
  batch->allow_extras(false);  // subcommands inherit the main app's setting; CLI11 rejects extras

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  if (*batch) {
    if (app.remaining_size() != 0) return Usage("unexpected argument " + app.remaining().front());
    return RunBatchFrom(file, json);
  }
  CLI::App* page = *bore ? bore : loss;
  if (!app.remaining().empty() && !page->remaining().empty()) {
    return Usage("unexpected argument " + app.remaining().front());
  }
  const auto texts = SubcommandTexts(app, *page, argc, argv);
  if (!texts || texts->size() != 3) {
    return Usage(page->get_name() + (page == bore ? " takes SIZE HEAD VELOCITY" : " takes SIZE BORE VELOCITY"));
  }
  const int status = RunSingle(page == bore, *texts, json);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "orifice-calc: the result could not be written\n");
    return kExitUsage;
  }
  return status;
}
