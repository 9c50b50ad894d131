// SPDX-License-Identifier: MIT
#include "cli/command_line.hpp"

#include <cctype>
#include <cstddef>
#include <optional>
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
CommandLine Page(bool isBorePage, const std::vector<std::string_view>& args, std::size_t from,
                 CommandLine command) {
  const std::size_t count = args.size() - from;
  if (count == 1 && IsHelp(args[from]) && !command.json) return Help(isBorePage ? Topic::Bore : Topic::Loss);
  if (count > 0 && args[from] == "--") ++from;
  if (command.basis != Basis::Gb50974 && (command.inner || command.flow)) {
    return Usage("--inner and --flow belong to --basis gb50974");
  }
  const bool withFlow = command.flow.has_value();
  if (args.size() - from != (withFlow ? 2U : 3U)) {
    if (withFlow)
      return Usage(isBorePage ? "bore with --flow takes SIZE HEAD" : "loss with --flow takes SIZE BORE");
    return Usage(isBorePage ? "bore takes SIZE HEAD VELOCITY" : "loss takes SIZE BORE VELOCITY");
  }
  command.action = isBorePage ? Action::Bore : Action::Loss;
  command.texts.assign(args.begin() + static_cast<std::ptrdiff_t>(from), args.end());
  return command;
}

// A yes or no written as scripts write it: 1, true, yes, on or 0, false,
// no, off, in any case.
std::optional<bool> BooleanValue(std::string_view text) {
  std::string lower;
  for (const char c : text.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text.size() > 8) return std::nullopt;
  if (lower == "1" || lower == "true" || lower == "yes" || lower == "on") return true;
  if (lower == "0" || lower == "false" || lower == "no" || lower == "off") return false;
  return std::nullopt;
}

// An option with a value at args[i]: "--name VALUE" (i moves on to the
// value) or "--name=VALUE". Nothing when args[i] is another argument; an
// empty `problem` is set when the value is missing.
std::optional<std::string_view> OptionValue(const std::vector<std::string_view>& args, std::size_t& i,
                                            std::string_view name, std::string& problem) {
  const std::string_view arg = args[i];
  if (arg.substr(0, name.size()) != name) return std::nullopt;
  if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
  if (arg.size() != name.size()) return std::nullopt;
  if (i + 1 == args.size()) {
    problem = std::string(name) + " needs a value";
    return std::nullopt;
  }
  return args[++i];
}

// "--encoding NAME" at args[i]: true when it was one (with `problem` set when
// the name is unknown or missing).
bool ReadEncoding(const std::vector<std::string_view>& args, std::size_t& i, CommandLine& command,
                  std::string& problem) {
  const std::optional<std::string_view> name = OptionValue(args, i, "--encoding", problem);
  if (!name) return !problem.empty();
  if (const auto encoding = formats::EncodingNamed(*name)) {
    command.encoding = *encoding;
  } else {
    problem = "unknown encoding " + std::string(*name) + " (utf-8 or gb18030)";
  }
  return true;
}

// "--basis NAME" at args[i]: true when it was one (with `problem` set when
// the name is unknown or missing).
bool ReadBasis(const std::vector<std::string_view>& args, std::size_t& i, CommandLine& command,
               std::string& problem) {
  const std::optional<std::string_view> name = OptionValue(args, i, "--basis", problem);
  if (!name) return !problem.empty();
  if (const std::optional<Basis> basis = BasisNamed(*name)) {
    command.basis = *basis;
  } else {
    problem = "unknown basis " + std::string(*name) + " (manual or gb50974)";
  }
  return true;
}

// "batch" or "sheet" and the arguments after it: "-h"/"--help", "--", one
// FILE; the sheet's own options.
CommandLine FileCommand(Action action, const std::vector<std::string_view>& args, std::size_t from,
                        CommandLine command) {
  const bool sheet = action == Action::Sheet;
  const char* const name = sheet ? "sheet" : "batch";
  command.action = action;
  if (sheet && command.json) return Usage("sheet writes a document: --json does not apply");
  if (sheet && command.bom) return Usage("sheet writes a document: --bom does not apply");
  bool haveFile = false, optionsEnded = false;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string problem;
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && IsHelp(arg)) return Help(sheet ? Topic::Sheet : Topic::Batch);
    if (!optionsEnded && sheet && IsOption(arg)) {
      if (arg == "--fire-codes" || arg == "--landscape") {
        (arg == "--landscape" ? command.landscape : command.fireCodes) = true;
        continue;
      }
      if (ReadEncoding(args, i, command, problem)) {
        if (!problem.empty()) return Usage(problem);
        continue;
      }
      if (ReadBasis(args, i, command, problem)) {
        if (!problem.empty()) return Usage(problem);
        continue;
      }
      bool known = false;
      for (auto [option, field] :
           {std::pair{"--project", &command.project}, std::pair{"--designer", &command.designer},
            std::pair{"--checker", &command.checker}}) {
        if (const auto value = OptionValue(args, i, option, problem)) {
          *field = *value;
          known = true;
          break;
        }
        if (!problem.empty()) return Usage(problem);
      }
      if (!known) {
        if (const auto value = OptionValue(args, i, "--date", problem)) {
          command.date = std::string(*value);
          known = true;
        }
        if (!problem.empty()) return Usage(problem);
      }
      if (known) continue;
    }
    if (!optionsEnded && IsOption(arg)) {
      return Usage(std::string(name) + " has no option " + std::string(arg) +
                   (sheet ? "" : " (options go before the command)"));
    }
    if (haveFile) return Usage(std::string(name) + " takes at most one FILE");
    command.file = arg;
    haveFile = true;
  }
  return command;
}

// A riser option with a value at args[i] ("--supply 0.9", the sheet's head
// block's): true when it was one, with `problem` set when its value is
// missing; `headGiven` is set for the head block's.
bool ReadRiserValue(const std::vector<std::string_view>& args, std::size_t& i, CommandLine& command,
                    bool& headGiven, std::string& problem) {
  CommandLine::RiserArgs& r = command.riser;
  for (auto [option, field] :
       {std::pair{"--supply", &r.supply}, std::pair{"--at", &r.at}, std::pair{"--riser-inner", &r.riserInner},
        std::pair{"--riser-flow", &r.riserFlow}, std::pair{"--c", &r.c}, std::pair{"--local", &r.local},
        std::pair{"--ceiling", &r.ceiling}, std::pair{"--target", &r.target},
        std::pair{"--minimum", &r.minimum}, std::pair{"--project", &command.project},
        std::pair{"--designer", &command.designer}, std::pair{"--checker", &command.checker}}) {
    if (const auto value = OptionValue(args, i, option, problem)) {
      *field = *value;
      headGiven =
          headGiven || field == &command.project || field == &command.designer || field == &command.checker;
      return true;
    }
    if (!problem.empty()) return true;
  }
  if (const auto value = OptionValue(args, i, "--date", problem)) {
    command.date = std::string(*value);
    headGiven = true;
    return true;
  }
  return !problem.empty();
}

// What a riser's command line must hold once it is read.
CommandLine CheckedRiser(CommandLine command, bool headGiven) {
  if (command.basis != Basis::Gb50974) {
    return Usage(
        "riser sizes its plates on the fire codes' basis: give --basis gb50974 (the file's inner "
        "diameters and flows are what that basis reads)");
  }
  if (command.sheet && command.json) return Usage("riser --sheet writes a document: --json does not apply");
  if (command.sheet && command.bom) return Usage("riser --sheet writes a document: --bom does not apply");
  if ((headGiven || command.landscape) && !command.sheet)
    return Usage("--project, --designer, --checker, --date and --landscape belong to --sheet");
  const CommandLine::RiserArgs& r = command.riser;
  for (auto [option, text] :
       {std::pair{"--supply", &r.supply}, std::pair{"--at", &r.at}, std::pair{"--riser-inner", &r.riserInner},
        std::pair{"--riser-flow", &r.riserFlow}, std::pair{"--c", &r.c}, std::pair{"--local", &r.local}}) {
    if (text->empty()) {
      return Usage(std::string("riser needs ") + option +
                   " (the riser's data: --supply --at --riser-inner --riser-flow --c --local)");
    }
  }
  return command;
}

// "riser" and the arguments after it: the riser's data, the sheet's options,
// --fire-codes, --encoding, --basis gb50974, --json, --bom, "--", one FILE.
CommandLine RiserCommand(const std::vector<std::string_view>& args, std::size_t from, CommandLine command) {
  command.action = Action::Riser;
  bool haveFile = false, optionsEnded = false, headGiven = false;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string problem;
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && IsOption(arg)) {
      if (IsHelp(arg)) return Help(Topic::Riser);
      bool* const flag = arg == "--fire-codes"  ? &command.fireCodes
                         : arg == "--sheet"     ? &command.sheet
                         : arg == "--json"      ? &command.json
                         : arg == "--bom"       ? &command.bom
                         : arg == "--landscape" ? &command.landscape
                                                : nullptr;
      if (flag != nullptr) {
        *flag = true;
        continue;
      }
      if (ReadEncoding(args, i, command, problem) || ReadBasis(args, i, command, problem) ||
          ReadRiserValue(args, i, command, headGiven, problem)) {
        if (!problem.empty()) return Usage(problem);
        continue;
      }
      return Usage("riser has no option " + std::string(arg));
    }
    if (haveFile) return Usage("riser takes at most one FILE");
    command.file = arg;
    haveFile = true;
  }
  return CheckedRiser(std::move(command), headGiven);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  CommandLine options;  // what the options before the command set
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string problem;
    if (arg == "--json") {
      options.json = true;
    } else if (arg.substr(0, 7) == "--json=") {
      const std::optional<bool> value = BooleanValue(arg.substr(7));
      if (!value) {
        return Usage(
            "--json takes no value, or one of 1, true, yes, on (JSON) and 0, false, no, off (plain)");
      }
      options.json = *value;
    } else if (arg == "--fire-codes") {
      options.fireCodes = true;
    } else if (arg == "--bom") {
      options.bom = true;
    } else if (ReadEncoding(args, i, options, problem) || ReadBasis(args, i, options, problem)) {
      if (!problem.empty()) return Usage(problem);
    } else if (const auto inner = OptionValue(args, i, "--inner", problem)) {
      options.inner = std::string(*inner);
    } else if (const auto flow = OptionValue(args, i, "--flow", problem)) {
      options.flow = std::string(*flow);
    } else if (!problem.empty()) {
      return Usage(problem);
    } else if (IsHelp(arg)) {
      return Help(Topic::Program);
    } else if (arg == "--version") {
      CommandLine command;
      command.action = Action::Version;
      return command;
    } else if (arg == "bore" || arg == "loss") {
      if (options.bom) return Usage("--bom applies to batch only");
      if (options.encoding != formats::InputEncoding::Auto)
        return Usage("--encoding applies to batch and sheet only");
      return Page(arg == "bore", args, i + 1, options);
    } else if (arg == "riser") {
      if (options.inner || options.flow) {
        return Usage(
            "a riser file gives the branches' inner diameters and flows as its columns inner and flow");
      }
      return RiserCommand(args, i + 1, options);
    } else if (arg == "batch" || arg == "sheet") {
      if (options.inner || options.flow) {
        return Usage("a file gives --inner and --flow as its columns inner and flow");
      }
      return FileCommand(arg == "batch" ? Action::Batch : Action::Sheet, args, i + 1, options);
    } else if (IsOption(arg) || arg == "--") {
      return Usage("unknown option " + std::string(arg));
    } else {
      return Usage("unknown command " + std::string(arg) + " (bore, loss, batch, sheet or riser)");
    }
  }
  return Usage("a command is required (bore, loss, batch, sheet or riser)");
}

namespace {

constexpr std::string_view kProgramHelp =
    "orifice-calc: the orifice plate calculator's Calculate command from the command line.\n"
    "\n"
    "Usage:\n"
    "  orifice-calc [--json] [--fire-codes] bore SIZE HEAD VELOCITY   e.g. bore DN65 20 1.0\n"
    "  orifice-calc [--json] [--fire-codes] loss SIZE BORE VELOCITY   e.g. loss DN65 10 1.0\n"
    "  orifice-calc [--json] [--fire-codes] --basis gb50974 --inner MM [--flow L/S]\n"
    "               bore|loss SIZE HEAD|BORE [VELOCITY]   e.g. --inner 68 --flow 5 bore DN65 35\n"
    "  orifice-calc [--json] [--fire-codes] [--bom] [--encoding NAME] [--basis NAME]\n"
    "               batch [FILE]\n"
    "  orifice-calc sheet [--fire-codes] [--encoding NAME] [--basis NAME] [--project TEXT]\n"
    "                     [--designer TEXT] [--checker TEXT] [--date TEXT] [--landscape] [FILE]\n"
    "  orifice-calc [--json] [--bom] riser --basis gb50974 --supply MPA --at M\n"
    "               --riser-inner MM --riser-flow L/S --c C --local K [--sheet] [FILE]\n"
    "  orifice-calc --help | --version\n"
    "\n"
    "Commands:\n"
    "  bore    the bore page: bore of the plate (mm) for a head to remove\n"
    "  loss    the head-loss page: head lost through a plate of given bore\n"
    "  batch   many rows from CSV (columns page,size,first,velocity among any\n"
    "          others); FILE or - for stdin\n"
    "  sheet   the calculation sheet (计算书) of such a file, as an HTML document\n"
    "  riser   each outlet's pressure on a riser and the plate that removes its\n"
    "          excess, from a file of outlets ('orifice-calc riser --help')\n"
    "\n"
    "Options (before the command):\n"
    "  --json            one JSON object per result on standard output\n"
    "  --fire-codes      after each report, the limits of GB 50084-2017 9.3.1 and\n"
    "                    GB 50974-2014 10.3.1 that the plate breaks, and a reminder\n"
    "  --basis NAME      manual (the design manual's form, the default) or gb50974\n"
    "                    (GB 50974-2014 10.3.3 = GB 50084-2017 9.3.3: the pipe's inner\n"
    "                    diameter, the bore less 1 mm, the loss in MPa); batch, sheet:\n"
    "                    for rows whose basis column is empty or absent\n"
    "  --inner MM        gb50974: the pipe's inner diameter di in mm (required)\n"
    "  --flow L/S        gb50974: the flow in L/s; the velocity after the plate is\n"
    "                    its mean velocity through di, and VELOCITY is left out\n"
    "  --bom             batch: a UTF-8 byte-order mark and CR LF line ends, for\n"
    "                    Excel and WPS\n"
    "  --encoding NAME   batch, sheet: the file is utf-8 or gb18030 (also gbk);\n"
    "                    by default what its text reads as decides\n"
    "  -h, --help        this help; 'orifice-calc batch --help' and\n"
    "                    'orifice-calc sheet --help' for those commands\n"
    "  --version         the program's version\n"
    "\n"
    "Every argument after bore or loss is a text, taken literally (\"-5\" too); one\n"
    "leading \"--\" is dropped; -h or --help as the only one shows that command's help.\n"
    "Texts are taken exactly as given (untrimmed); the decimal separator follows the\n"
    "locale (LC_ALL, LC_NUMERIC, LANG). --json=1|true|yes|on and --json=0|false|no|off\n"
    "are also taken. SIZE is one of the nominal sizes, written exactly so:\n"
    "  DN15 DN20 DN25 DN32 DN40 DN50 DN65 DN80 DN100 DN125 DN150\n"
    "\n"
    "Exit status: 0 report (batch, sheet: every row was read); 1 input error (a\n"
    "number that does not read, a SIZE not in the list); 3 no result (an arithmetic\n"
    "fault); 2 wrong usage, malformed or unreadable input, output that could not be\n"
    "written, or memory that ran out; 128+N when signal N stopped a batch or sheet\n"
    "(130 SIGINT, 143 SIGTERM, 129 SIGHUP; a second one ends it at once; a signal\n"
    "ignored at start, as under nohup or in a background job, stays ignored).\n";

constexpr std::string_view kBoreHelp =
    "Usage: orifice-calc [--json] [--fire-codes] bore SIZE HEAD VELOCITY   e.g. bore DN65 20 1.0\n"
    "The bore page: the bore of the plate (mm) that removes HEAD metres of water in a\n"
    "pipe of nominal size SIZE (DN15 to DN150, as 'orifice-calc --help' lists them)\n"
    "at VELOCITY m/s. The texts are taken literally; one leading \"--\" is dropped;\n"
    "-h or --help as the only argument after bore is this help.\n";

constexpr std::string_view kLossHelp =
    "Usage: orifice-calc [--json] [--fire-codes] loss SIZE BORE VELOCITY   e.g. loss DN65 10 1.0\n"
    "The head-loss page: the head lost through a plate of BORE mm in a pipe of nominal\n"
    "size SIZE (DN15 to DN150, as 'orifice-calc --help' lists them) at VELOCITY m/s,\n"
    "in kPa and in metres of water. The texts are taken literally; one leading \"--\"\n"
    "is dropped; -h or --help as the only argument after loss is this help.\n";

constexpr std::string_view kBatchHelp =
    "Usage: orifice-calc [--json] [--fire-codes] [--bom] [--encoding NAME] [--basis NAME]\n"
    "                    batch [--] [FILE]\n"
    "Many rows from CSV, from FILE or, when FILE is absent or -, from standard input.\n"
    "The header row names the columns: page, size, first and velocity once each, in\n"
    "any order, among up to 64 columns in all; the others are the engineer's own\n"
    "(a tag, the floor ...) and pass through. Optional columns basis (manual or\n"
    "gb50974; empty: --basis's), inner (the pipe's inner diameter, mm) and flow (L/s,\n"
    "in place of the velocity) put a row on the fire codes' basis; the output then\n"
    "gains calc_basis,dk_mm,velocity_ms,loss_mpa. The file is UTF-8 or GB18030 (as Excel\n"
    "and WPS save \"CSV\" on a Chinese Windows); --encoding utf-8|gb18030 says which,\n"
    "else what its text reads as decides, and a line in the other is refused; UTF-16\n"
    "(Excel's \"Unicode text\", tab-separated) is read too. Writes CSV with the file's\n"
    "columns then\n"
    "outcome,bore_mm,loss_kpa,loss_m,message (UTF-8; --bom adds the byte-order mark\n"
    "that Excel and WPS need), or with --json one JSON object per row, the file's own\n"
    "columns under \"columns\". From a pipe or a terminal each row is answered as\n"
    "soon as it has arrived. SIGINT, SIGTERM or SIGHUP stop it after whole rows\n"
    "(exit status 128+N); a second one ends it at once.\n";

constexpr std::string_view kSheetHelp =
    "Usage: orifice-calc sheet [--fire-codes] [--encoding NAME] [--basis NAME] [--project TEXT]\n"
    "                          [--designer TEXT] [--checker TEXT] [--date TEXT] [--landscape]\n"
    "                          [--] [FILE]\n"
    "The calculation sheet (计算书) of a batch file (as 'orifice-calc batch --help'\n"
    "describes it), for the drawing reviewer: one HTML document on standard output,\n"
    "to open in a browser and print or save as PDF. It holds the project and the\n"
    "names given (lines to sign where not), the method, a table of every row with\n"
    "its result, each row's report and, with --fire-codes, the check's verdict and\n"
    "sentences. The date is today's unless --date gives one; --landscape lays it\n"
    "across A4, for a file of many columns. A malformed file ends\n"
    "the sheet with its message, and the exit status is 2; so does a row past\n"
    "10,000 rows or 32 MiB of them. Stopped by a signal, even during its final\n"
    "write, it exits 128+N and says how many rows the sheet holds and, when it\n"
    "could not go out whole, how many of its bytes did.\n";

constexpr std::string_view kRiserHelp =
    "Usage: orifice-calc [--json] [--bom] riser --basis gb50974 --supply MPA --at M\n"
    "                    --riser-inner MM --riser-flow L/S --c C --local K [--ceiling MPA]\n"
    "                    [--target MPA] [--minimum MPA] [--fire-codes] [--encoding NAME]\n"
    "                    [--sheet [--project TEXT] [--designer TEXT] [--checker TEXT]\n"
    "                    [--date TEXT] [--landscape]] [--] [FILE]\n"
    "Each outlet's dynamic pressure on a riser, from the supply's dynamic pressure\n"
    "--supply (MPa, at the design flow) at the elevation --at (m): less 0.01 MPa for\n"
    "each metre climbed, the friction of the riser's design flow --riser-flow (L/s)\n"
    "in its inner diameter --riser-inner (mm) by Hazen-Williams with the coefficient\n"
    "--c (GB 50974-2014 10.1.2), and the local losses as the share --local of it\n"
    "(10.1.6: 0.1 to 0.2 for hydrants). Where it passes --ceiling (0.50 MPa unless\n"
    "given), the head to bring it to --target (the ceiling unless given) and the\n"
    "plate on the codes' basis, with --fire-codes the check of 10.3.1 and the way\n"
    "out; an outlet under --minimum (0.35 MPa unless given) is reported so.\n"
    "FILE (or standard input) is CSV with the columns elevation (m), size (the\n"
    "branch's nominal size), inner (its inner diameter, mm) and flow (L/s through\n"
    "the outlet), in any order among the engineer's own (a 楼层 or floor column\n"
    "heads the sheet's table); rows in any order, listed from the top down. Writes\n"
    "CSV (the file's columns, then rise_m, friction_mpa, local_mpa, pressure_mpa,\n"
    "need, head_m, device, bore_mm ...), --json one object per outlet, or --sheet\n"
    "the calculation sheet. A wrong field of the riser or of an outlet is refused\n"
    "with its name and line, and nothing is written (exit status 2).\n";

}  // namespace

std::string_view HelpText(Topic topic) noexcept {
  switch (topic) {
    case Topic::Program:
      return kProgramHelp;
    case Topic::Bore:
      return kBoreHelp;
    case Topic::Loss:
      return kLossHelp;
    case Topic::Batch:
      return kBatchHelp;
    case Topic::Sheet:
      return kSheetHelp;
    case Topic::Riser:
      return kRiserHelp;
  }
  return "";
}

}  // namespace orifice::cli
