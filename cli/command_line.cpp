// SPDX-License-Identifier: MIT
#include "cli/command_line.hpp"

#include <cstddef>
#include <utility>

namespace orifice::cli {
namespace {

using Action = CommandLine::Action;
using Topic = CommandLine::Topic;

bool IsHelp(std::string_view arg) {
  return arg == "-h" || arg == "--help";
}
bool IsOption(std::string_view arg) {
  return arg.size() > 1 && arg.front() == '-';
}

CommandLine Usage(std::string problem) {
  CommandLine command;
  command.problem = std::move(problem);
  return command;
}

CommandLine Help(Topic topic) {
  CommandLine command;
  command.action = Action::Help;
  command.helpFor = topic;
  return command;
}

// "bore" or "loss" and the arguments after it.
CommandLine Page(bool isBorePage, const std::vector<std::string_view>& args, std::size_t from, bool json) {
  const std::size_t count = args.size() - from;
  if (count == 1 && IsHelp(args[from]) && !json) return Help(isBorePage ? Topic::Bore : Topic::Loss);
  if (count > 0 && args[from] == "--") ++from;
  if (args.size() - from != 3) {
    return Usage(isBorePage ? "bore takes SIZE HEAD VELOCITY" : "loss takes SIZE BORE VELOCITY");
  }
  CommandLine command;
  command.action = isBorePage ? Action::Bore : Action::Loss;
  command.json = json;
  command.texts.assign(args.begin() + static_cast<std::ptrdiff_t>(from), args.end());
  return command;
}

// "batch" and the arguments after it: "-h"/"--help", "--", one FILE.
CommandLine Batch(const std::vector<std::string_view>& args, std::size_t from, bool json) {
  CommandLine command;
  command.action = Action::Batch;
  command.json = json;
  bool haveFile = false, optionsEnded = false;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && IsHelp(arg)) {
      return Help(Topic::Batch);
    } else if (!optionsEnded && IsOption(arg)) {
      return Usage("batch has no option " + std::string(arg) + " (options go before the command)");
    } else if (haveFile) {
      return Usage("batch takes at most one FILE");
    } else {
      command.file = arg;
      haveFile = true;
    }
  }
  return command;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--json") {
      json = true;
    } else if (IsHelp(arg)) {
      return Help(Topic::Program);
    } else if (arg == "--version") {
      CommandLine command;
      command.action = Action::Version;
      return command;
    } else if (arg == "bore" || arg == "loss") {
      return Page(arg == "bore", args, i + 1, json);
    } else if (arg == "batch") {
      return Batch(args, i + 1, json);
    } else if (IsOption(arg) || arg == "--") {
      return Usage("unknown option " + std::string(arg));
    } else {
      return Usage("unknown command " + std::string(arg) + " (bore, loss or batch)");
    }
  }
  return Usage("a command is required (bore, loss or batch)");
}

std::string_view HelpText(Topic topic) noexcept {
  switch (topic) {
    case Topic::Program:
      return "orifice-calc: the orifice plate calculator's Calculate command from the command line.\n"
             "\n"
             "Usage:\n"
             "  orifice-calc [--json] bore SIZE HEAD VELOCITY   e.g. bore DN65 20 1.0\n"
             "  orifice-calc [--json] loss SIZE BORE VELOCITY   e.g. loss DN65 10 1.0\n"
             "  orifice-calc [--json] batch [FILE]\n"
             "  orifice-calc --help | --version\n"
             "\n"
             "Commands:\n"
             "  bore    the bore page: bore of the plate (mm) for a head to remove\n"
             "  loss    the head-loss page: head lost through a plate of given bore\n"
             "  batch   many rows from CSV (header page,size,first,velocity); FILE or - for stdin\n"
             "\n"
             "Options (before the command):\n"
             "  --json      one JSON object per result on standard output\n"
             "  -h, --help  this help; 'orifice-calc batch --help' for the batch form\n"
             "  --version   the program's version\n"
             "\n"
             "Every argument after bore or loss is a text, taken literally (\"-5\" too); one\n"
             "leading \"--\" is dropped. Texts are taken exactly as given (untrimmed); the\n"
             "decimal separator follows the locale (LC_ALL, LC_NUMERIC, LANG).\n"
             "Exit status: 0 report, 1 input error, 3 no result, 2 wrong usage or malformed CSV.\n";
    case Topic::Bore:
      return "Usage: orifice-calc [--json] bore SIZE HEAD VELOCITY   e.g. bore DN65 20 1.0\n"
             "The bore page: the bore of the plate (mm) that removes HEAD metres of water in a\n"
             "pipe of nominal size SIZE at VELOCITY m/s. The texts are taken literally; one\n"
             "leading \"--\" is dropped.\n";
    case Topic::Loss:
      return "Usage: orifice-calc [--json] loss SIZE BORE VELOCITY   e.g. loss DN65 10 1.0\n"
             "The head-loss page: the head lost through a plate of BORE mm in a pipe of nominal\n"
             "size SIZE at VELOCITY m/s, in kPa and in metres of water. The texts are taken\n"
             "literally; one leading \"--\" is dropped.\n";
    case Topic::Batch:
      return "Usage: orifice-calc [--json] batch [--] [FILE]\n"
             "Many rows from CSV with the header page,size,first,velocity, from FILE or, when\n"
             "FILE is absent or -, from standard input. Writes CSV with the header\n"
             "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message, or with --json\n"
             "one JSON object per row. SIGINT, SIGTERM or SIGHUP stop it after whole rows.\n";
  }
  return "";
}

}  // namespace orifice::cli
