// SPDX-License-Identifier: MIT
#pragma once

// orifice-calc's command line:
//   orifice-calc [--json] [--fire-codes] [BASIS] bore SIZE HEAD VELOCITY
//   orifice-calc [--json] [--fire-codes] [BASIS] loss SIZE BORE VELOCITY
//     BASIS: --basis manual|gb50974, and for gb50974 --inner MM and
//     --flow L/S (which takes the place of VELOCITY)
//   orifice-calc [--json] [--fire-codes] [--bom] [--encoding NAME] batch [--] [FILE]
//   orifice-calc [--fire-codes] [--encoding NAME] sheet [--fire-codes] [--encoding NAME]
//                [--project TEXT] [--designer TEXT] [--checker TEXT] [--date TEXT] [--landscape]
//                [--] [FILE]
//   orifice-calc [--json] [--fire-codes] [--bom] [--encoding NAME] riser [--fire-codes]
//                [--encoding NAME] [--basis gb50974] RISER [--sheet [--project TEXT]
//                [--designer TEXT] [--checker TEXT] [--date TEXT]] [--] [FILE]
//     RISER: --supply MPA --at M --riser-inner MM --riser-flow L/S --c C --local K
//     [--ceiling MPA] [--target MPA] [--minimum MPA]
//   orifice-calc --help | -h | --version     (and "batch --help", "sheet --help", "riser --help")
// Options come before the command, but for the sheet's, which follow it.
// After bore or loss every argument is a text, taken literally ("-5", "-h",
// "--" too), except one leading "--", which is dropped; "-h" or "--help" as
// the one argument after bore or loss asks for that command's help, unless
// --json asked for a JSON object. An option that takes a value takes the next
// argument or, written --name=VALUE, the text after "=".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/code_basis.hpp"
#include "formats/text_encoding.hpp"

namespace orifice::cli {

struct CommandLine {
  enum class Action { Usage, Help, Version, Bore, Loss, Batch, Sheet, Riser };
  enum class Topic { Program, Bore, Loss, Batch, Sheet, Riser };

  Action action = Action::Usage;
  bool json = false;
  bool fireCodes = false;  // Bore, Loss, Batch, Sheet: the fire-code check after each report
  bool bom = false;        // Batch: a byte-order mark and CR LF line ends
  formats::InputEncoding encoding = formats::InputEncoding::Auto;  // Batch, Sheet
  std::vector<std::string> texts;          // Bore, Loss: the three texts (two with a flow)
  Basis basis = Basis::Manual;             // Bore, Loss
  std::optional<std::string> inner, flow;  // Bore, Loss on the gb50974 basis: --inner, --flow
  std::string file;                        // Batch, Sheet: the file, empty or "-" for standard input
  // Sheet: the head block's texts, and its date (today's when not given).
  std::string project, designer, checker;
  std::optional<std::string> date;
  // Riser: the riser's data as typed (empty when not given), and whether the
  // sheet is asked for instead of CSV or JSON.
  struct RiserArgs {
    std::string supply, at, riserInner, riserFlow, c, local, ceiling, target, minimum;
  } riser;
  bool sheet = false;
  bool landscape = false;          // Sheet, Riser with --sheet: --landscape
  Topic helpFor = Topic::Program;  // Help
  std::string problem;             // Usage: what is wrong, for a message
};

// Reads the arguments after the program's name. Never throws but std::bad_alloc.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// The help text of the program or of one command, ending in "\n".
std::string_view HelpText(CommandLine::Topic topic) noexcept;

}  // namespace orifice::cli
