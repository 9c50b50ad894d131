// SPDX-License-Identifier: MIT
// orifice-calc: the Calculate command of the two pages from the command line,
// for one plate or, from CSV, for many.

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/fire_codes.hpp"
#include "cli/batch.hpp"
#include "cli/csv.hpp"
#include "cli/outcome_output.hpp"

#ifndef ORIFICE_VERSION
#error "ORIFICE_VERSION must be defined by the build"
#endif

namespace {

using namespace orifice;
using namespace orifice::cli;

void Write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

int Usage(const std::string& what) {
  std::fprintf(stderr, "orifice-calc: %s\nRun 'orifice-calc --help' for the usage.\n", what.c_str());
  return kExitUsage;
}

// Where "bore --" or "loss --" hands over its texts: the index of the first
// argument after that "--", or argc when the command line has no such form.
// CLI11 is given the command line only up to the subcommand, so that it sees
// none of the texts: "-h" or "--help" there is a text like any other.
int TextsAfterSeparator(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "bore" || arg == "loss") {
      return i + 1 < argc && std::string_view(argv[i + 1]) == "--" ? i + 2 : argc;
    }
    if (arg.empty() || arg.front() != '-' || arg == "--") break;  // no subcommand comes first
  }
  return argc;
}

// The three texts after "bore" or "loss". The subcommand takes every argument
// after it literally, so "-5", "-.5" or "-h" arrive as texts, not as options;
// "SUB -- TEXT..." hands its texts over before CLI11 parses. Anything left
// over in the main app is misuse.
std::optional<std::vector<std::string>> SubcommandTexts(const CLI::App& app, const CLI::App& sub,
                                                        int textsFrom, int argc, char** argv) {
  if (!app.remaining().empty()) return std::nullopt;
  if (textsFrom == argc) return sub.remaining();
  if (!sub.remaining().empty()) return std::nullopt;
  return std::vector<std::string>(argv + textsFrom, argv + argc);
}

// The fire-code check of one page's texts, with --fire-codes.
std::optional<std::vector<std::string>> FireCodesIfAsked(bool asked, bool isBorePage,
                                                         const std::vector<std::string>& texts) {
  if (!asked) return std::nullopt;
  return FireCodeSentences(isBorePage ? CalcPage::Bore : CalcPage::HeadLoss, texts[0], texts[1], texts[2]);
}

int RunSingle(bool isBorePage, const std::vector<std::string>& texts, bool json, bool fireCodes) {
  for (const std::string& text : texts) {
    if (!IsValidUtf8(text)) return Usage("the texts must be UTF-8");
  }
  const CalcOutcome outcome = isBorePage ? CalculateBorePage(texts[0], texts[1], texts[2])
                                         : CalculateHeadLossPage(texts[0], texts[1], texts[2]);
  const auto sentences = FireCodesIfAsked(fireCodes, isBorePage, texts);
  if (json) {
    Write(stdout, OutcomeJson(outcome, std::nullopt, sentences ? &*sentences : nullptr) + "\n");
  } else {
    switch (outcome.kind) {
      case CalcOutcome::Report:
        Write(stdout, ReportForTerminal(outcome.reportText));
        if (sentences) Write(stdout, FireCodesForTerminal(*sentences));
        break;
      case CalcOutcome::InputError:
        Write(stderr, outcome.message + "\n");
        break;
      case CalcOutcome::NoChange:
        Write(stderr, std::string(kNoChangeLine) + "\n");
        break;
    }
  }
  return ExitStatusOf(outcome.kind);
}

int RunBatchFrom(const std::string& file, bool json, bool fireCodes) {
  if (file.empty() || file == "-")
    return RunBatch(stdin, "<stdin>", stdout, stderr, json, DecimalSeparator(), fireCodes);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return Usage("cannot open " + file + ": " + std::strerror(errno));
  const int status = RunBatch(in, file, stdout, stderr, json, DecimalSeparator(), fireCodes);
  std::fclose(in);
  return status;
}

int Main(int argc, char** argv) {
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
  bool fireCodes = false;
  app.add_flag("--fire-codes", fireCodes,
               "also check each result against GB 50084-2017 9.3.1, GB 50974-2014 10.3.1");
  app.require_subcommand(1, 1);
  app.allow_extras();  // only for "SUB -- TEXTS"; checked in SubcommandTexts

  CLI::App* bore = app.add_subcommand("bore", "the bore page: bore of the plate (mm) for a head to remove")
                       ->prefix_command();
  CLI::App* loss = app.add_subcommand("loss", "the head-loss page: head lost through a plate of given bore")
                       ->prefix_command();
  // Every argument after bore or loss is a text, "-h" and "--help" too.
  bore->set_help_flag();
  loss->set_help_flag();
  bore->footer(
      "Texts: orifice-calc [--json] bore SIZE HEAD VELOCITY, taken literally; e.g. bore DN65 20 1.0");
  loss->footer(
      "Texts: orifice-calc [--json] loss SIZE BORE VELOCITY, taken literally; e.g. loss DN65 10 1.0");
  CLI::App* batch = app.add_subcommand(
      "batch", "many rows from CSV (header page,size,first,velocity); FILE or - for stdin");
  std::string file;
  batch->add_option("FILE", file, "CSV file; standard input when absent or -");
  batch->allow_extras(false);  // subcommands inherit the main app's setting; CLI11 rejects extras

  const int textsFrom = TextsAfterSeparator(argc, argv);
  try {
    app.parse(textsFrom == argc ? argc : textsFrom - 1, argv);
  } catch (const CLI::Success& e) {
    app.exit(e);  // --help, --version: written to std::cout
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "orifice-calc: the text could not be written\n");
      return kExitUsage;
    }
    return 0;
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  if (*batch) {
    if (app.remaining_size() != 0) return Usage("unexpected argument " + app.remaining().front());
    return RunBatchFrom(file, json, fireCodes);
  }
  CLI::App* page = *bore ? bore : loss;
  if (!app.remaining().empty() && !page->remaining().empty()) {
    return Usage("unexpected argument " + app.remaining().front());
  }
  const auto texts = SubcommandTexts(app, *page, textsFrom, argc, argv);
  if (!texts || texts->size() != 3) {
    return Usage(page->get_name() +
                 (page == bore ? " takes SIZE HEAD VELOCITY" : " takes SIZE BORE VELOCITY"));
  }
  const int status = RunSingle(page == bore, *texts, json, fireCodes);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "orifice-calc: the result could not be written\n");
    return kExitUsage;
  }
  return status;
}

}  // namespace

// No failure ends in an abort: what was written is flushed, and the exit
// status says it went wrong.
int main(int argc, char** argv) {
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
