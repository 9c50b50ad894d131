// SPDX-License-Identifier: MIT
#pragma once

// orifice-calc's command line:
//   orifice-calc [--json] bore SIZE HEAD VELOCITY
//   orifice-calc [--json] loss SIZE BORE VELOCITY
//   orifice-calc [--json] batch [--] [FILE]
//   orifice-calc --help | -h | --version     (and "batch --help")
// Options come before the command. After bore or loss every argument is a
// text, taken literally ("-5", "-h", "--" too), except one leading "--", which
// is dropped; "-h" or "--help" as the one argument after bore or loss asks for
// that command's help, unless --json asked for a JSON object.

#include <string>
#include <string_view>
#include <vector>

namespace orifice::cli {

struct CommandLine {
  enum class Action { Usage, Help, Version, Bore, Loss, Batch };
  enum class Topic { Program, Bore, Loss, Batch };

  Action action = Action::Usage;
  bool json = false;
  std::vector<std::string> texts;  // Bore, Loss: the three texts
  std::string file;                // Batch: the file, empty or "-" for standard input
  Topic helpFor = Topic::Program;  // Help
  std::string problem;             // Usage: what is wrong, for a message
};

// Reads the arguments after the program's name. Never throws but std::bad_alloc.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// The help text of the program or of one command, ending in "\n".
std::string_view HelpText(CommandLine::Topic topic) noexcept;

}  // namespace orifice::cli
