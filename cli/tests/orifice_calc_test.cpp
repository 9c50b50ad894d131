// SPDX-License-Identifier: MIT
// End-to-end: the orifice-calc executable run as a child process, with its
// arguments, standard input and locale under the test's control.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/code_basis.hpp"
#include "calc/fire_codes.hpp"
#include "calc/form_rules.hpp"
#include "emulator.hpp"
#include "formats/calc_sheet.hpp"
#include "formats/csv.hpp"
#include "formats/outcome_output.hpp"

namespace orifice::cli {
namespace {

using namespace orifice::formats;

struct RunResult {
  int status = -1;
  std::string out, err;
  long maxRssKiB = 0;  // the child's peak resident set
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TempPath(const char* what) {
  return ::testing::TempDir() + "orifice_calc_test_" + std::to_string(getpid()) + "_" + what;
}

// How the child runs: its locale (LC_ALL, the only variable of its
// environment), where its standard output goes (a path, or closed), and
// limits on its address space and processor time.
struct RunOptions {
  std::string locale = "C.UTF-8";
  const char* stdoutPath = nullptr;  // a temporary file that the result reads back
  bool closeStdout = false;
  rlim_t addressSpaceBytes = RLIM_INFINITY;
  rlim_t cpuSeconds = 60;  // a run that never ends is stopped
};

// Runs orifice-calc with `args` and `input` on standard input.
RunResult RunCalcWith(const std::vector<std::string>& args, const std::string& input,
                      const RunOptions& options) {
  const std::string inPath = TempPath("in"), errPath = TempPath("err");
  const char* stdoutPath = options.stdoutPath;
  const std::string outPath = stdoutPath != nullptr ? stdoutPath : TempPath("out");
  std::ofstream(inPath, std::ios::binary) << input;

  std::vector<std::string> argStrings;
  for (const char* const* word = kEmulatorCommand; *word != nullptr; ++word) argStrings.emplace_back(*word);
  argStrings.emplace_back(ORIFICE_CALC_PATH);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argStrings.size() + 1);
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string lcAll = "LC_ALL=" + options.locale;
  char* envp[] = {lcAll.data(), nullptr};

  const pid_t child = fork();
  if (child == 0) {
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | (stdoutPath ? 0 : O_TRUNC), 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.closeStdout) close(1);
    const rlimit addressSpace{options.addressSpaceBytes, options.addressSpaceBytes};
    const rlimit cpu{options.cpuSeconds, options.cpuSeconds};
    if (setrlimit(RLIMIT_AS, &addressSpace) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(127);
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  RunResult run;
  int wstatus = 0;
  rusage usage{};
  wait4(child, &wstatus, 0, &usage);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.maxRssKiB = usage.ru_maxrss;
  if (stdoutPath == nullptr) {
    run.out = Slurp(outPath);
    std::remove(outPath.c_str());
  }
  run.err = Slurp(errPath);
  std::remove(inPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

RunResult RunCalc(const std::vector<std::string>& args, const std::string& input = "",
                  const std::string& locale = "C.UTF-8", const char* stdoutPath = nullptr) {
  RunOptions options;
  options.locale = locale;
  options.stdoutPath = stdoutPath;
  return RunCalcWith(args, input, options);
}

// The reference for every JSON object orifice-calc writes: the outcome as
// nlohmann-json dumps it, members in orifice-calc's order.
std::string NlohmannOutcome(const CalcOutcome& outcome, std::optional<std::size_t> row = std::nullopt,
                            const std::vector<std::string>* fireCodes = nullptr,
                            const std::vector<JsonColumn>* columns = nullptr) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (row) object["row"] = *row;
  if (columns != nullptr) {
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    for (const auto& [name, text] : *columns) own[std::string(name)] = std::string(text);
    object["columns"] = own;
  }
  object["kind"] = OutcomeKindName(outcome.kind);
  switch (outcome.kind) {
    case CalcOutcome::Report:
      object["reportText"] = outcome.reportText;
      break;
    case CalcOutcome::InputError:
      object["message"] = outcome.message;
      object["focusField"] = InputFieldName(outcome.focusField);
      break;
    case CalcOutcome::NoChange:
      break;
  }
  if (fireCodes != nullptr) object["fireCodes"] = *fireCodes;
  return object.dump();
}

const std::string kBoreReportLines =
    "已知：\n"
    "(1)选用管径：DN65；\n"
    "(2)要减的水压：20(米)；\n"
    "(3)流速：1.0(米/秒)；\n"
    "\n"
    "计算结果：\n"
    "调压孔板的孔径：d=18.20(毫米)；\n"
    "\n"
    "计算依据：《建筑给水排水设计手册》；\n";

// The fire-code check after the start-up report: a blank line, the two bore
// limits that 18.20 mm in DN65 breaks, the reminder.
const std::string kBoreFireCodeLines =
    "\n"
    "孔径18.20毫米小于20毫米：GB 50084-2017第9.3.1条和GB 50974-2014第10.3.1条规定孔口直径不应小于20毫米。\n"
    "孔径18.20毫米小于管径65毫米的30%(19.50毫米)：GB 50084-2017第9.3.1条和GB "
    "50974-2014第10.3.1条规定孔口直径不应小于设置管段直径的30%。\n" +
    std::string(kFireCodesReminder) + "\n";

const std::string kHeadMessage(kHeadErrorMessage), kBoreMessage(kBoreErrorMessage),
    kVelocityMessage(kVelocityErrorMessage), kSizeMessage(kSizeErrorMessage);
const std::string kNoChangeLine = "orifice-calc: these inputs give no result\n";

struct SingleCase {
  const char* what;
  std::vector<std::string> args;
  int status;
  std::string out;  // stdout, as ExpectText matches it
  std::string err;  // stderr, as ExpectText matches it
  std::string locale = "C.UTF-8";
};

const SingleCase kSingleCases[] = {
    {"bore report", {"bore", "DN65", "20", "1.0"}, 0, kBoreReportLines, ""},
    {"loss report",
     {"loss", "DN65", "10", "1.0"},
     0,
     "已知：\n(1)选用管径：DN65；\n(2)调压孔板的孔径：10(毫米)；\n(3)流速：1.0(米/秒)\n\n计算结果：\n"
     "水头损失：H=2367.59(千帕)=241.59(米水柱)。\n\n计算依据：《建筑给水排水设计手册》；\n1米水柱约等于9."
     "8千帕。\n",
     ""},
    {"head input error", {"bore", "DN65", "", "1.0"}, 1, "", kHeadMessage + "\n"},
    {"velocity input error", {"bore", "DN65", "20", "x"}, 1, "", kVelocityMessage + "\n"},
    {"bore input error", {"loss", "DN65", "1..0", "1"}, 1, "", kBoreMessage + "\n"},
    {"velocity 0 gives no result", {"bore", "DN65", "20", "0"}, 3, "", kNoChangeLine},
    {"size input error", {"loss", "DN", "10", "1"}, 1, "", kSizeMessage + "\n"},
    {"size input error, JSON",
     {"--json", "bore", "DN-65", "20", "1.0"},
     1,
     "{\"kind\":\"InputError\",\"message\":\"" + kSizeMessage + "\",\"focusField\":\"SizeField\"}\n",
     ""},
    {"a number field's error before the size's", {"bore", "DN0", "20", ""}, 1, "", kVelocityMessage + "\n"},
    // Texts that look like options are still texts.
    {"-5 as head", {"bore", "DN65", "-5", "1.0"}, 3, "", kNoChangeLine},
    {"-5 as head after --", {"bore", "--", "DN65", "-5", "1.0"}, 3, "", kNoChangeLine},
    {"-.5 as velocity", {"bore", "DN65", "20", "-.5"}, 0, "*", ""},
    {"--json as a text is a text", {"bore", "DN65", "--json", "1"}, 1, "", kHeadMessage + "\n"},
    {"subcommand name as a size", {"bore", "loss", "20", "1"}, 1, "", kSizeMessage + "\n"},
    {"-h as size", {"bore", "-h", "20", "1.0"}, 1, "", kSizeMessage + "\n"},
    {"--help as size", {"loss", "--help", "10", "1.0"}, 1, "", kSizeMessage + "\n"},
    {"-h as size after --", {"bore", "--", "-h", "20", "1.0"}, 1, "", kSizeMessage + "\n"},
    {"--help as size after --", {"loss", "--", "--help", "10", "1.0"}, 1, "", kSizeMessage + "\n"},
    {"-h as head", {"bore", "DN65", "-h", "1.0"}, 1, "", kHeadMessage + "\n"},
    {"-h as size, JSON", {"--json", "bore", "-h", "20", "1.0"}, 1, "{\"kind\":\"InputError\"*", ""},
    // One leading "--" is dropped; every other argument after bore or loss is
    // a text, "--", "-h" and "-x" included; help only for "-h" alone.
    {"-h -- -h are three texts", {"bore", "-h", "--", "-h"}, 1, "", kHeadMessage + "\n"},
    {"-h -- -h are three texts, JSON",
     {"--json", "bore", "-h", "--", "-h"},
     1,
     "{\"kind\":\"InputError\",\"message\":\"" + kHeadMessage + "\",\"focusField\":\"HeadField\"}\n",
     ""},
    {"-x -- 1.0 are three texts", {"bore", "-x", "--", "1.0"}, 1, "", kHeadMessage + "\n"},
    {"-h -h -- are three texts", {"bore", "-h", "-h", "--"}, 1, "", kHeadMessage + "\n"},
    {"-- -- is a text after the leading --", {"loss", "--", "--", "10", "1"}, 1, "", kSizeMessage + "\n"},
    {"-- then too few texts", {"bore", "--", "-h"}, 2, "", "orifice-calc: bore takes SIZE HEAD VELOCITY\n*"},
    {"-- alone", {"loss", "--"}, 2, "", "orifice-calc: loss takes SIZE BORE VELOCITY\n*"},
    {"-h alone is the page's help",
     {"bore", "-h"},
     0,
     "Usage: orifice-calc [--json] [--fire-codes] bore*",
     ""},
    {"--help alone is the page's help",
     {"loss", "--help"},
     0,
     "Usage: orifice-calc [--json] [--fire-codes] loss*",
     ""},
    {"no help where JSON was asked for", {"--json", "bore", "-h"}, 2, "", "orifice-calc: bore takes*"},
    {"-h and one more are too few texts", {"bore", "-h", "20"}, 2, "", "orifice-calc: bore takes*"},
    // Untrimmed texts, Chinese size text.
    {"spaces kept", {"bore", "DN65", " 20 ", "1.0"}, 0, "*", ""},
    {"tab is no space", {"bore", "DN65", "\t20", "1.0"}, 1, "", kHeadMessage + "\n"},
    {"a size in other words is no nominal size", {"bore", "管径65", "20", "1.0"}, 1, "", kSizeMessage + "\n"},
    // The decimal separator from the locale.
    {"comma locale reads 1,0", {"bore", "DN65", "20", "1,0"}, 0, "*", "", "de_DE.UTF-8"},
    {"comma locale rejects 1.0",
     {"bore", "DN65", "20", "1.0"},
     1,
     "",
     kVelocityMessage + "\n",
     "de_DE.UTF-8"},
    {"point locale rejects 1,0", {"bore", "DN65", "20", "1,0"}, 1, "", kVelocityMessage + "\n"},
    {"unknown locale falls back to point",
     {"bore", "DN65", "20", "1.0"},
     0,
     kBoreReportLines,
     "",
     "xx_YY.UTF-8"},
    // Usage.
    {"no arguments", {}, 2, "", "*"},
    {"too few texts", {"bore", "DN65", "20"}, 2, "", "*"},
    {"too many texts", {"loss", "DN65", "10", "1", "2"}, 2, "", "*"},
    {"unknown subcommand",
     {"size", "DN65"},
     2,
     "",
     "orifice-calc: unknown command size (bore, loss, batch, sheet or riser)\n*"},
    {"unknown option",
     {"--frobnicate", "bore", "DN65", "20", "1"},
     2,
     "",
     "orifice-calc: unknown option --frobnicate\n*"},
    {"an option after the page is a text", {"bore", "--json", "20", "1"}, 1, "", kSizeMessage + "\n"},
    {"junk before subcommand and --", {"junk", "bore", "--", "DN65", "20"}, 2, "", "*"},
    {"--json after batch", {"batch", "--json", "rows.csv"}, 2, "", "*"},
    {"two batch files", {"batch", "a.csv", "b.csv"}, 2, "", "*"},
    {"texts not UTF-8", {"bore", "\xB9\xDC", "20", "1"}, 2, "", "*"},
    // --json with a value, as scripts write a boolean option.
    {"--json=1",
     {"--json=1", "bore", "DN65", "", "1.0"},
     1,
     "{\"kind\":\"InputError\",\"message\":\"" + kHeadMessage + "\",\"focusField\":\"HeadField\"}\n",
     ""},
    {"--json=true", {"--json=True", "bore", "DN65", "", "1.0"}, 1, "{\"kind\":\"InputError\"*", ""},
    {"--json=false", {"--json=false", "bore", "DN65", "20", "1.0"}, 0, kBoreReportLines, ""},
    {"--json=no after --json",
     {"--json", "--json=no", "bore", "DN65", "", "1.0"},
     1,
     "",
     kHeadMessage + "\n"},
    {"--json=maybe",
     {"--json=maybe", "bore", "DN65", "20", "1.0"},
     2,
     "",
     "orifice-calc: --json takes no value, or one of 1, true, yes, on (JSON) and 0, false, no, off "
     "(plain)\n*"},
    {"-hh is no help", {"-hh"}, 2, "", "orifice-calc: unknown option -hh\n*"},
    {"--help after an unknown option",
     {"--frobnicate", "--help"},
     2,
     "",
     "orifice-calc: unknown option --frobnicate\n*"},
    {"bore's help names its options",
     {"bore", "--help"},
     0,
     "Usage: orifice-calc [--json] [--fire-codes] bore*",
     ""},
    // The fire codes' basis: the same plate as the design manual's example,
    // sized on the inner diameter and the bore less 1 mm (g = 9.81).
    {"gb50974 bore on di = 100 mm",
     {"--basis", "gb50974", "--inner", "100", "bore", "DN100", "7", "1.4"},
     0,
     "*减压孔板的孔径：d=42.57(毫米)，计算内径：dk=41.57(毫米)；\n*",
     ""},
    {"gb50974 bore in a real DN100 steel pipe",
     {"--basis=gb50974", "--inner=106", "bore", "DN100", "7", "1.4"},
     0,
     "*d=45.06(毫米)*",
     ""},
    {"the manual's basis by name, unchanged",
     {"--basis", "manual", "bore", "DN65", "20", "1.0"},
     0,
     kBoreReportLines,
     ""},
    {"gb50974 with a flow takes two texts",
     {"--basis", "gb50974", "--inner", "68", "--flow", "5", "bore", "DN65", "35"},
     0,
     "*(3)流量：q=5(升/秒)，孔板后管道内的平均流速：Vk=1.38(米/秒)；\n*d=20.40(毫米)*",
     ""},
    {"gb50974 loss in MPa, kPa and metres",
     {"--basis", "gb50974", "--inner", "68", "loss", "DN65", "25", "1.5"},
     0,
     "*水头损失：Hk=0.16639(MPa)=166.39(千帕)=16.639(米水柱)。\n*",
     ""},
    {"gb50974 without di: an input error that names it",
     {"--basis", "gb50974", "bore", "DN65", "35", "1.4"},
     1,
     "",
     std::string(kInnerMissingMessage) + "\n"},
    {"gb50974 with a bore of 1 mm",
     {"--basis", "gb50974", "--inner", "68", "loss", "DN65", "1", "1.4"},
     1,
     "",
     std::string(kCodeBoreRangeMessage) + "\n"},
    {"--flow and a velocity too",
     {"--basis", "gb50974", "--inner", "68", "--flow", "5", "bore", "DN65", "35", "1.4"},
     2,
     "",
     "orifice-calc: bore with --flow takes SIZE HEAD\n*"},
    {"--inner belongs to gb50974",
     {"--inner", "68", "bore", "DN65", "35", "1.4"},
     2,
     "",
     "orifice-calc: --inner and --flow belong to --basis gb50974\n*"},
    {"unknown basis",
     {"--basis", "gb50084", "bore", "DN65", "35", "1.4"},
     2,
     "",
     "orifice-calc: unknown basis gb50084 (manual or gb50974)\n*"},
    {"--basis without a value", {"--basis"}, 2, "", "orifice-calc: --basis needs a value\n*"},
    {"a file's inner diameters are its column",
     {"--basis", "gb50974", "--inner", "68", "batch"},
     2,
     "",
     "orifice-calc: a file gives --inner and --flow as its columns inner and flow\n*"},
    {"version", {"--version"}, 0, "orifice-calc " ORIFICE_VERSION "\n", ""},
    {"help", {"--help"}, 0, "orifice-calc: the orifice plate calculator's*", ""},
    {"-h", {"-h"}, 0, "orifice-calc: the orifice plate calculator's*", ""},
    {"batch help", {"batch", "--help"}, 0, "Usage: orifice-calc [--json] [--fire-codes] [--bom]*", ""},
    {"sheet help", {"sheet", "-h"}, 0, "Usage: orifice-calc sheet*", ""},
    {"--bom is for files",
     {"--bom", "bore", "DN65", "20", "1.0"},
     2,
     "",
     "orifice-calc: --bom applies to batch only\n*"},
    {"--encoding is for files",
     {"--encoding", "gbk", "loss", "DN65", "10", "1.0"},
     2,
     "",
     "orifice-calc: --encoding applies to batch and sheet only\n*"},
    {"unknown encoding",
     {"--encoding=latin1", "batch"},
     2,
     "",
     "orifice-calc: unknown encoding latin1 (utf-8 or gb18030)\n*"},
    {"encoding without a name",
     {"batch", "x.csv", "--encoding"},
     2,
     "",
     "orifice-calc: batch has no option --encoding*"},
    {"sheet without JSON",
     {"--json", "sheet"},
     2,
     "",
     "orifice-calc: sheet writes a document: --json does not apply\n*"},
    {"sheet option without a value",
     {"sheet", "--project"},
     2,
     "",
     "orifice-calc: --project needs a value\n*"},
    {"batch -- -h is a file", {"batch", "--", "-h"}, 2, "", "orifice-calc: cannot open -h: *"},
    // The fire-code check, only when asked for.
    {"fire codes: both bore limits",
     {"--fire-codes", "bore", "DN65", "20", "1.0"},
     0,
     kBoreReportLines + kBoreFireCodeLines,
     ""},
    {"fire codes: none broken",
     {"--fire-codes", "bore", "DN100", "5", "1.0"},
     0,
     "已知：\n(1)选用管径：DN100；\n(2)要减的水压：5(米)；\n(3)流速：1.0(米/秒)；\n\n计算结果：\n"
     "调压孔板的孔径：d=38.58(毫米)；\n\n计算依据：《建筑给水排水设计手册》；\n\n" +
         std::string(kFireCodesReminder) + "\n",
     ""},
    {"fire codes with a decimal comma",
     {"--fire-codes", "bore", "DN65", "20", "1,0"},
     0,
     "已知：\n(1)选用管径：DN65；\n(2)要减的水压：20(米)；\n(3)流速：1,0(米/秒)；\n\n计算结果：\n"
     "调压孔板的孔径：d=18,20(毫米)；\n\n计算依据：《建筑给水排水设计手册》；\n\n"
     "孔径18,20毫米小于20毫米：GB 50084-2017第9.3.1条和GB 50974-2014第10.3.1条规定孔口直径不应小于20毫米。\n"
     "孔径18,20毫米小于管径65毫米的30%(19,50毫米)：GB 50084-2017第9.3.1条和GB "
     "50974-2014第10.3.1条规定孔口直径不应小于设置管段直径的30%。\n" +
         std::string(kFireCodesReminder) + "\n",
     "",
     "de_DE.UTF-8"},
    {"fire codes: input error, nothing checked",
     {"--fire-codes", "bore", "DN65", "", "1.0"},
     1,
     "",
     kHeadMessage + "\n"},
    {"fire codes: no result, nothing checked",
     {"--fire-codes", "loss", "DN65", "0", "1.0"},
     3,
     "",
     kNoChangeLine},
    {"fire codes after the options",
     {"--json", "--fire-codes", "bore", "DN65", "", "1.0"},
     1,
     "{\"kind\":\"InputError\",\"message\":\"" + kHeadMessage +
         "\",\"focusField\":\"HeadField\",\"fireCodes\":[]}\n",
     ""},
    {"--fire-codes after bore is a text", {"bore", "--fire-codes", "20", "1.0"}, 1, "", kSizeMessage + "\n"},
    {"--fire-codes after batch", {"batch", "--fire-codes"}, 2, "", "*"},
    // The riser's command line.
    {"riser help", {"riser", "--help"}, 0, "Usage: orifice-calc [--json] [--bom] riser*", ""},
    {"riser on the manual basis",
     {"riser", "--supply", "0.9", "--at", "0", "--riser-inner", "106", "--riser-flow", "10", "--c", "120",
      "--local", "0.2"},
     2,
     "",
     "orifice-calc: riser sizes its plates on the fire codes' basis: give --basis gb50974*"},
    {"riser without its supply",
     {"riser", "--basis", "gb50974", "--at", "0", "--riser-inner", "106", "--riser-flow", "10", "--c", "120",
      "--local", "0.2"},
     2,
     "",
     "orifice-calc: riser needs --supply (the riser's data*"},
    {"riser sheet without JSON",
     {"riser", "--basis", "gb50974", "--sheet", "--json", "--supply", "0.9", "--at", "0", "--riser-inner",
      "106", "--riser-flow", "10", "--c", "120", "--local", "0.2"},
     2,
     "",
     "orifice-calc: riser --sheet writes a document: --json does not apply\n*"},
    {"riser head block without the sheet",
     {"riser", "--basis", "gb50974", "--project", "P", "--supply", "0.9", "--at", "0", "--riser-inner", "106",
      "--riser-flow", "10", "--c", "120", "--local", "0.2"},
     2,
     "",
     "orifice-calc: --project, --designer, --checker, --date and --landscape belong to --sheet\n*"},
    {"riser landscape without the sheet",
     {"riser", "--landscape", "--basis", "gb50974", "--supply", "0.9", "--at", "0", "--riser-inner", "106",
      "--riser-flow", "10", "--c", "120", "--local", "0.2"},
     2,
     "",
     "orifice-calc: --project, --designer, --checker, --date and --landscape belong to --sheet\n*"},
    {"batch has no landscape",
     {"batch", "--landscape"},
     2,
     "",
     "orifice-calc: batch has no option --landscape*"},
    {"riser option without a value", {"riser", "--supply"}, 2, "", "orifice-calc: --supply needs a value\n*"},
    {"riser datum not UTF-8",
     {"riser", "--basis", "gb50974", "--supply", "0\xff", "--at", "0", "--riser-inner", "106", "--riser-flow",
      "10", "--c", "120", "--local", "0.2"},
     2,
     "",
     "orifice-calc: the texts must be UTF-8\n*"},
    {"riser unknown option",
     {"riser", "--length", "3"},
     2,
     "",
     "orifice-calc: riser has no option --length\n*"},
    {"riser takes one file",
     {"riser", "a.csv", "b.csv"},
     2,
     "",
     "orifice-calc: riser takes at most one FILE\n*"},
    {"riser's wrong datum named",
     {"riser", "--basis", "gb50974", "--supply", "9O", "--at", "0", "--riser-inner", "106", "--riser-flow",
      "10", "--c", "120", "--local", "0.2"},
     2,
     "",
     "orifice-calc: --supply (供水点动压) is not a number: \"9O\"\n"},
};

// "*" at the end of an expected text stands for any text (none included);
// "*" alone, for any text but none.
void ExpectText(const std::string& actual, const std::string& expected) {
  if (expected == "*") {
    EXPECT_FALSE(actual.empty());
  } else if (expected.front() == '*') {
    // "*a*b*": a and then b somewhere in the text.
    std::size_t at = 0;
    for (std::size_t from = 1, star; (star = expected.find('*', from)) != std::string::npos;
         from = star + 1) {
      const std::string piece = expected.substr(from, star - from);
      at = actual.find(piece, at);
      EXPECT_NE(at, std::string::npos) << "no \"" << piece << "\" in:\n" << actual;
      if (at == std::string::npos) return;
      at += piece.size();
    }
  } else if (!expected.empty() && expected.back() == '*') {
    const std::string prefix = expected.substr(0, expected.size() - 1);
    EXPECT_EQ(actual.substr(0, prefix.size()), prefix);
  } else {
    EXPECT_EQ(actual, expected);
  }
}

TEST(OrificeCalc, SingleFormsOutputAndExitStatus) {
  for (const SingleCase& c : kSingleCases) {
    SCOPED_TRACE(c.what);
    const RunResult run = RunCalc(c.args, "", c.locale);
    EXPECT_EQ(run.status, c.status);
    ExpectText(run.out, c.out);
    ExpectText(run.err, c.err);
  }
}

// Results that cannot be written are a failure, not a success.
TEST(OrificeCalc, UnwritableOutputIsAFailure) {
  const RunResult single = RunCalc({"bore", "DN65", "20", "1.0"}, "", "C.UTF-8", "/dev/full");
  EXPECT_EQ(single.status, 2);
  EXPECT_EQ(single.err, "orifice-calc: the result could not be written\n");
  const RunResult batch =
      RunCalc({"batch"}, "page,size,first,velocity\nbore,DN65,20,1.0\n", "C.UTF-8", "/dev/full");
  EXPECT_EQ(batch.status, 2);
  EXPECT_EQ(batch.err, "orifice-calc: the results could not be written\n");
  // A malformed line after rows that could not be written: both are said,
  // the lost rows first.
  const RunResult both =
      RunCalc({"batch"}, "page,size,first,velocity\nbore,DN65,20,1.0\nxx,1,2,3\n", "C.UTF-8", "/dev/full");
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err,
            "orifice-calc: the results could not be written\n"
            "orifice-calc: <stdin>: line 3: unknown page \"xx\" (bore or loss)\n");
}

TEST(OrificeCalc, ResultsFollowTheLocaleSeparator) {
  const RunResult run = RunCalc({"bore", "DN65", "20", "1,0"}, "", "de_DE.UTF-8");
  EXPECT_NE(run.out.find("(3)流速：1,0(米/秒)；\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("d=18,20(毫米)"), std::string::npos) << run.out;
}

// The JSON object, parsed back, holds the command's report byte for byte.
TEST(OrificeCalc, JsonCarriesTheExactReport) {
  struct JsonCase {
    std::vector<std::string> args;
    CalcOutcome expected;
    int status;
  };
  const JsonCase cases[] = {
      {{"--json", "bore", "DN65", "20", "1.0"}, CalculateBorePage("DN65", "20", "1.0", '.'), 0},
      {{"--json", "loss", "DN65", " 10 ", "1.0"}, CalculateHeadLossPage("DN65", " 10 ", "1.0", '.'), 0},
      {{"--json", "bore", "DN65", "say \"x\"\\", "1"}, CalculateBorePage("DN65", "say \"x\"\\", "1", '.'), 1},
      {{"--json", "loss", "DN65", "10", ""}, CalculateHeadLossPage("DN65", "10", "", '.'), 1},
      {{"--json", "bore", "DN65", "-5", "1"}, CalcOutcome::MakeNoChange(), 3},
  };
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(c.args[3]);
    const RunResult run = RunCalc(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.out.empty());
    if (run.out.empty()) continue;  // the other rows still run
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << "CR escaped";
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json.at("kind"), OutcomeKindName(c.expected.kind));
    switch (c.expected.kind) {
      case CalcOutcome::Report:
        EXPECT_EQ(json.at("reportText").get<std::string>(), c.expected.reportText);
        EXPECT_EQ(json.size(), 2u);
        EXPECT_EQ(run.out.rfind("{\"kind\":\"Report\",\"reportText\":\"已知：\\r\\n", 0), 0u);
        break;
      case CalcOutcome::InputError:
        EXPECT_EQ(json.at("message").get<std::string>(), c.expected.message);
        EXPECT_EQ(json.at("focusField"), InputFieldName(c.expected.focusField));
        EXPECT_EQ(json.size(), 3u);
        break;
      case CalcOutcome::NoChange:
        EXPECT_EQ(run.out, "{\"kind\":\"NoChange\"}\n");
        break;
    }
  }
}

// On the codes' basis the object names its basis and carries the report
// and the check as the library writes them.
TEST(OrificeCalc, JsonNamesTheCodesBasis) {
  const RunResult run = RunCalc(
      {"--json", "--fire-codes", "--basis", "gb50974", "--inner", "68", "--flow", "5", "bore", "DN65", "45"});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json.at("kind"), "Report");
  EXPECT_EQ(json.at("basis"), "gb50974");
  const CodePageTexts texts{"DN65", "45", "", "68", std::string_view("5")};
  const CodeResults found = CalculateCodeResults(CalcPage::Bore, texts, '.');
  EXPECT_EQ(json.at("reportText").get<std::string>(), CodeOutcomeOf(CalcPage::Bore, texts, found).reportText);
  EXPECT_EQ(json.at("fireCodes").get<std::vector<std::string>>(),
            CodeFireCodeSentences(CalcPage::Bore, texts, found, '.'));
  EXPECT_EQ(json.at("fireCodes").size(), 3U);  // 19.27 mm: under 20 mm and under 30 % of 68 mm
  const RunResult error = RunCalc({"--json", "--basis", "gb50974", "loss", "DN65", "20", "1"});
  EXPECT_EQ(error.status, 1);
  EXPECT_EQ(nlohmann::json::parse(error.out).at("focusField"), "InnerField");
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  if (text.empty()) return records;
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  CsvReader reader(in);
  std::vector<std::string> fields;
  CsvReader::Status status;
  while ((status = reader.Next(fields)) == CsvReader::Status::Record) records.push_back(fields);
  EXPECT_EQ(status, CsvReader::Status::End) << reader.error();
  std::fclose(in);
  return records;
}

const std::vector<std::string> kOutputHeader = {"page",    "size",     "first",  "velocity", "outcome",
                                                "bore_mm", "loss_kpa", "loss_m", "message"};

// Texts with commas, quotes and spaces come back as they went in, and every
// row's results are those of the page's command on the same texts.
TEST(OrificeCalcBatch, CsvRoundTripAndResults) {
  const std::vector<std::vector<std::string>> rows = {
      {"bore", "DN65", "20", "1.0"},      {"loss", "DN65", "10", "1.0"},
      {"bore", "a,65", " 20 ", "1"},  // no nominal size: the size's input error
      {"loss", "a\"100", "35.5", " 1.2"}, {"bore", "管径65", "", "1"},
      {"loss", "DN65", "0", "1"},         {"bore", "DN65", "-5", "1"},
      {"loss", "DN65", "10", "1e9"},      {"bore", "DN65", " 20 ", "1"},
  };
  std::string input = "\xEF\xBB\xBFpage,size,first,velocity\r\n";
  for (const auto& row : rows) AppendCsvRecord(input, std::vector<std::string_view>(row.begin(), row.end()));

  const RunResult run = RunCalc({"batch"}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const auto output = ParseCsv(run.out);
  ASSERT_EQ(output.size(), rows.size() + 1);
  EXPECT_EQ(output[0], kOutputHeader);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& row = rows[i];
    const DetailedOutcome expected = row[0] == "bore"
                                         ? CalculateBorePageDetailed(row[1], row[2], row[3], '.')
                                         : CalculateHeadLossPageDetailed(row[1], row[2], row[3], '.');
    EXPECT_EQ(output[i + 1], (std::vector<std::string>{
                                 row[0], row[1], row[2], row[3], OutcomeKindName(expected.outcome.kind),
                                 expected.results.boreMm, expected.results.lossKPa,
                                 expected.results.lossMetres, expected.outcome.message}));
  }
  // The texts as the reports write them, checked once by hand.
  EXPECT_EQ(output[1][5], "18.20");
  EXPECT_EQ(output[2][6], "2367.59");
  EXPECT_EQ(output[2][7], "241.59");
  EXPECT_EQ(output[9][5], "18.20");
  EXPECT_EQ(output[8][6], "2.36759158983538E21");
  EXPECT_EQ(output[3][8], kSizeMessage);
  EXPECT_EQ(output[5][4], "InputError");
  EXPECT_EQ(output[5][8], kHeadMessage);  // the number fields before the size
  EXPECT_EQ(output[7][4], "NoChange");
  // Raw form: quoted where needed, CR LF line ends.
  EXPECT_NE(run.out.find("\r\nbore,\"a,65\",\" 20 \",1,InputError,,,," + kSizeMessage + "\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\r\nbore,DN65,\" 20 \",1,Report,18.20,,,\r\n"), std::string::npos) << run.out;
}

// A size is one of the list's texts or no pipe at all, on the command line
// and in a batch alike: any other text is the size's input error (status 1,
// its message on standard error), on both pages. The help names the list.
TEST(OrificeCalc, OnlyNominalSizesArePipes) {
  std::vector<std::pair<std::string, bool>> sizes = {
      {"DN-65", false}, {"DN0", false}, {"DN+65", false}, {"DN65.0", false}, {"DN200", false},
      {"DN 65", false}, {"", false},    {"65", false},    {"DN065", false},  {"dn65", false},
  };
  for (const std::string_view size : kNominalSizes) sizes.emplace_back(size, true);
  std::string batch = "page,size,first,velocity\n";
  for (const auto& [size, pipe] : sizes) {
    for (const std::string page : {"bore", "loss"}) {
      SCOPED_TRACE(testing::Message() << page << " \"" << size << "\"");
      const std::string first = page == "bore" ? "20" : "10";
      const RunResult run = RunCalc({page, size, first, "1.0"});
      AppendCsvRecord(batch, std::vector<std::string_view>{page, size, first, "1.0"});
      if (pipe) {
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("(1)选用管径：" + size + "；\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, kSizeMessage + "\n");
      }
    }
  }
  // The help lists the sizes as the list has them, in its order.
  std::string listed;
  for (const std::string_view size : kNominalSizes) {
    if (!listed.empty()) listed += ' ';
    listed += size;
  }
  EXPECT_NE(RunCalc({"--help"}).out.find("\n  " + listed + "\n"), std::string::npos) << listed;

  const RunResult run = RunCalc({"batch"}, batch);
  EXPECT_EQ(run.status, 0);
  const auto records = ParseCsv(run.out);
  ASSERT_EQ(records.size(), 2 * sizes.size() + 1);
  for (std::size_t row = 1; row < records.size(); ++row) {
    SCOPED_TRACE(testing::Message() << records[row][0] << " \"" << records[row][1] << "\" in the batch");
    const bool pipe = sizes[(row - 1) / 2].second;
    EXPECT_EQ(records[row][4], pipe ? "Report" : "InputError");
    EXPECT_EQ(records[row][8], pipe ? "" : kSizeMessage);
  }
}

TEST(OrificeCalcBatch, CommaLocaleQuotesItsNumbers) {
  const RunResult run =
      RunCalc({"batch"}, "page,size,first,velocity\nbore,DN65,20,\"1,0\"\nbore,DN65,20,1.0\n", "de_DE.UTF-8");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message\r\n"
            "bore,DN65,20,\"1,0\",Report,\"18,20\",,,\r\n"
            "bore,DN65,20,1.0,InputError,,,," +
                kVelocityMessage + "\r\n");
}

TEST(OrificeCalcBatch, JsonRowsCountDataRows) {
  const RunResult run =
      RunCalc({"--json", "batch", "-"},
              "page,size,first,velocity\n\nbore,DN65,20,1.0\n\"loss\",DN65,,1\nbore,DN65,20,0\n");
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(run.out);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].at("row"), 1);
  EXPECT_EQ(objects[0].at("reportText").get<std::string>(),
            CalculateBorePage("DN65", "20", "1.0", '.').reportText);
  EXPECT_EQ(objects[1], nlohmann::json::parse(R"({"row":2,"kind":"InputError","message":")" + kBoreMessage +
                                              R"(","focusField":"BoreField"})"));
  EXPECT_EQ(objects[2], nlohmann::json::parse(R"({"row":3,"kind":"NoChange"})"));
}

TEST(OrificeCalcBatch, ReadsANamedFile) {
  const std::string path = TempPath("rows.csv");
  std::ofstream(path, std::ios::binary) << "page,size,first,velocity\nloss,DN65,10,1.0\n";
  const RunResult run = RunCalc({"batch", path});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message\r\n"
            "loss,DN65,10,1.0,Report,,2367.59,241.59,\r\n");
  const RunResult afterMark = RunCalc({"--json", "batch", "--", path});
  EXPECT_EQ(afterMark.status, 0);
  EXPECT_EQ(afterMark.out.rfind("{\"row\":1,\"kind\":\"Report\"", 0), 0u) << afterMark.out;

  std::remove(path.c_str());

  const RunResult missing = RunCalc({"batch", path});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find(path), std::string::npos);
}

// A malformed file stops at its fault, with the line named and the rows
// before it written.
TEST(OrificeCalcBatch, MalformedInputStopsWithExitTwo) {
  struct MalformedCase {
    const char* what;
    std::string input;
    std::size_t rowsWritten;
    std::string message;
  };
  const std::string header = "page,size,first,velocity\n";
  const std::string good = "bore,DN65,20,1.0\n";
  const MalformedCase cases[] = {
      {"empty input", "", 0, "<stdin>: line 1: the header row page,size,first,velocity is missing"},
      {"wrong header", "page,size,head,velocity\n" + good, 0,
       "line 1: the header has no column first (it needs page, size, first and velocity, in any order)"},
      {"a column named twice", "page,size,first,velocity, page\n" + good, 0,
       "line 1: the header names the column page twice"},
      {"too many columns", "page,size,first,velocity" + std::string(61, ',') + "\n" + good, 0,
       "line 1: the header has more than 64 columns"},
      {"unterminated quote", header + good + good + "loss,\"DN65,10,1\n" + good, 2,
       "line 4: a quoted field is never closed"},
      {"too few fields", header + good + "bore,DN65,20\n" + good, 1,
       "line 3: expected 4 fields (page,size,first,velocity), found 3"},
      {"too many fields", header + "bore,DN65,20,1,\n", 0, "line 2: expected 4 fields"},
      {"unknown page", header + good + "Bore,DN65,20,1\n", 1, "line 3: unknown page \"Bore\" (bore or loss)"},
      {"line counted across a quoted line end", header + "bore,\"DN\n65\",20,1\nsize,DN65,20,1\n", 1,
       "line 4: unknown page"},
      {"quote inside a field", header + good + "bore,DN\"65,20,1\n", 1,
       "line 3: a quote inside an unquoted field"},
      {"fifth field", header + good + "bore,DN65,20,1.0,x\n" + good, 1,
       "line 3: expected 4 fields (page,size,first,velocity), found more"},
      {"a row short of the header's own columns", "tag,page,size,first,velocity\nA,bore,DN65,20\n", 0,
       "line 2: expected 5 fields (one for each column of the header), found 4"},
      {"a row beyond the header's own columns", "tag,page,size,first,velocity\nA,bore,DN65,20,1,x\n", 0,
       "line 2: expected 5 fields (one for each column of the header), found more"},
      {"field over 4096 bytes", header + good + "bore,DN65," + std::string(5000, '1') + ",1.0\n" + good, 1,
       "line 3: a field is longer than 4096 bytes: \"11111111111111111111111111111111\"...\n"},
      {"quoted field over 4096 bytes", header + "bore,\"" + std::string(4097, ',') + "\",20,1\n", 0,
       "line 2: a field is longer than 4096 bytes"},
      {"lone CR inside quotes counted", "page,size,first,velocity\rbore,\"DN\r65\",20,1.0\rbad,DN65,20,1.0\r",
       1, "line 4: unknown page"},
      {"CR LF inside quotes counted",
       "page,size,first,velocity\r\nbore,\"DN\r\n65\",20,1.0\r\nbad,DN65,20,1.0\r\n", 1,
       "line 4: unknown page"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = RunCalc({"batch"}, c.input);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    const auto output = ParseCsv(run.out);
    EXPECT_EQ(output.size(),
              c.rowsWritten == 0 && c.message.find("line 1:") != std::string::npos ? 0 : c.rowsWritten + 1);
  }
}

// A field text in a message is a short prefix with its control characters and
// stray bytes escaped: nothing of it can drive the terminal or cut it short.
TEST(OrificeCalcBatch, MessagesQuoteAShortEscapedPrefix) {
  struct QuoteCase {
    const char* what;
    std::string page;
    std::string message;
  };
  const QuoteCase cases[] = {
      {"escape sequences", "\033]0;PWNED\007\033[2J",
       "line 3: unknown page \"\\x1B]0;PWNED\\x07\\x1B[2J\" (bore or loss)"},
      {"NUL byte", std::string("bo\0re", 5), "line 3: unknown page \"bo\\x00re\" (bore or loss)"},
      {"C1 control",
       "\xC2\x9B"
       "2J",
       "line 3: unknown page \"\\u009B2J\" (bore or loss)"},
      {"long page", std::string(4000, 'x'),
       "line 3: unknown page \"" + std::string(32, 'x') + "\"... (bore or loss)"},
      {"over the cap", std::string(100000, '\033'),
       "line 3: a field is longer than 4096 bytes: \"" +
           [] {
             std::string escaped;
             for (int i = 0; i < 32; ++i) escaped += "\\x1B";
             return escaped;
           }() +
           "\"..."},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Told UTF-8: a lone C1 control is too little text to decide on.
    const RunResult run = RunCalc({"--encoding", "utf-8", "batch"},
                                  "page,size,first,velocity\nbore,DN65,20,1.0\n" + c.page + ",DN65,20,1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orifice-calc: <stdin>: " + c.message + "\n");
    EXPECT_EQ(ParseCsv(run.out).size(), 2u);
  }
}

// Help and version text that cannot be written is a failure like any other
// lost output.
TEST(OrificeCalc, UnwritableHelpIsAFailure) {
  struct HelpCase {
    std::vector<std::string> args;
    bool closeStdout;  // else standard output is /dev/full
  };
  const HelpCase cases[] = {
      {{"--help"}, false}, {{"--version"}, false}, {{"batch", "--help"}, false},
      {{"--help"}, true},  {{"--version"}, true},  {{"batch", "--help"}, true},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.closeStdout ? " closed" : " /dev/full"));
    RunOptions options;
    options.stdoutPath = "/dev/full";
    options.closeStdout = c.closeStdout;
    const RunResult run = RunCalcWith(c.args, "", options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orifice-calc: the text could not be written\n");
  }
}

// GCC says it by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORIFICE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORIFICE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(ORIFICE_ADDRESS_SANITIZER)
constexpr bool kSanitized = true;  // the shadow memory needs a vast address space and resident set
#else
constexpr bool kSanitized = false;
#endif

// An oversized record is refused before it can exhaust memory: under a limit
// of 400 MB of address space, the 100 rows before a 10 MB line are written.
TEST(OrificeCalcBatch, OversizedLineUnderAMemoryLimit) {
  struct LineCase {
    char fill;
    std::string message;
  };
  const LineCase cases[] = {
      {',', "line 102: expected 4 fields (page,size,first,velocity), found more"},
      {'x', "line 102: a field is longer than 4096 bytes: \"" + std::string(32, 'x') + "\"..."},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.fill);
    std::string input = "page,size,first,velocity\n";
    for (int i = 0; i < 100; ++i) input += "bore,DN65,20,1.0\n";
    input.append(10'000'000, c.fill);
    input += "\nbore,DN65,20,1.0\n";
    RunOptions options;
    if (!kSanitized) options.addressSpaceBytes = rlim_t{400'000} * 1024;
    const RunResult run = RunCalcWith({"batch"}, input, options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orifice-calc: <stdin>: " + c.message + "\n");
    EXPECT_EQ(ParseCsv(run.out).size(), 101u);
  }
}

// However tight the address space, the program ends with a report, or with
// one line and status 2, or (below what the dynamic loader needs to map the
// C library, before any of the program runs) with the loader's status 127;
// never in an abort.
TEST(OrificeCalc, TightMemoryEndsInOneLineNotAnAbort) {
  if (kSanitized || kEmulatorCommand[0] != nullptr) {
    GTEST_SKIP() << "the limit would apply to the sanitizer's shadow memory or to the emulator";
  }
  struct FormCase {
    std::vector<std::string> args;
    std::string input;
  };
  const FormCase forms[] = {
      {{"bore", "DN65", "20", "1.0"}, ""},
      {{"--json", "loss", "DN65", "10", "1.0"}, ""},
      {{"batch"}, "page,size,first,velocity\nbore,DN65,20,1.0\n"},
  };
  int completed = 0;
  for (const FormCase& form : forms) {
    for (rlim_t kib = 3072; kib <= 12288; kib += 64) {
      SCOPED_TRACE(form.args.front() + " under " + std::to_string(kib) + " KiB");
      RunOptions options;
      options.addressSpaceBytes = kib * 1024;
      const RunResult run = RunCalcWith(form.args, form.input, options);
      if (run.status == 127) continue;  // the loader could not map the C library
      if (run.status == 0) {
        ++completed;
        continue;
      }
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
      EXPECT_NE(run.err.find("out of memory"), std::string::npos) << run.err;
    }
  }
  EXPECT_GT(completed, 0) << "some limit in the range lets every form finish";
}

// Endless input ends by itself, in bounded memory.
TEST(OrificeCalcBatch, EndlessInputEndsInBoundedMemory) {
  RunOptions options;
  options.cpuSeconds = 20;
  const RunResult run = RunCalcWith({"batch", "/dev/zero"}, "", options);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("orifice-calc: /dev/zero: line 1: a field is longer than 4096 bytes: \"\\x00", 0),
            0u)
      << run.err;
  if (!kSanitized) {
    EXPECT_LT(run.maxRssKiB, 64 * 1024);
  }
}

// Every row of a varied file comes out of the streaming writer as the bytes
// nlohmann-json gives for the page's outcome, and parses back: echoed texts
// with control characters, quotes, backslashes, line ends, NUL and C1
// controls included. Such a text is no nominal size, so that it gives the
// size's input error; its own column "note" echoes it again in every row.
TEST(OrificeCalcBatch, JsonRowsAreNlohmannsBytes) {
  const std::vector<std::vector<std::string>> rows = {
      {"bore", "DN65", "20", "1.0"},
      {"loss", "DN150", "75.5", "2.1"},
      {"bore", "DN15", " 3 ", "0.5"},
      {"loss", "管径65", "10", "1"},
      {"bore",
       "\x01\x1f"
       "65",
       "20", "1.0"},
      {"loss",
       "\"\\"
       "65",
       "10", "1.0"},
      {"bore",
       "\r\n"
       "65",
       "20", "1.0"},
      {"loss",
       std::string("\x7f\0"
                   "65",
                   4),
       "10", "1.0"},
      {"bore",
       "\x1b["
       "65",
       "20", "1.0"},
      {"loss",
       "\xC2\x9B"
       "x65",
       "10", "1.0"},
      {"bore",
       "\xE2\x80\xA8"
       "x65",
       "20", "1.0"},
      {"loss",
       "\t\b"
       "65",
       "10", "1e9"},
      {"bore", "DN65", "\x01", "1.0"},
      {"loss", "DN65", "10", "\"1\""},
      {"bore", "DN65", "-5", "1.0"},
      {"loss", "\x1b\x1b", "10", "1.0"},
  };
  std::string input = "page,size,first,velocity,note\r\n";
  for (const auto& row : rows) {
    std::vector<std::string_view> fields(row.begin(), row.end());
    fields.push_back(row[1]);
    AppendCsvRecord(input, fields);
  }
  const RunResult run = RunCalc({"--json", "batch"}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  std::istringstream lines(run.out);
  std::size_t row = 0, reports = 0, sizeErrors = 0;
  for (std::string line; std::getline(lines, line); ++row) {
    ASSERT_LT(row, rows.size());
    const auto& r = rows[row];
    SCOPED_TRACE(row + 1);
    const CalcOutcome expected = r[0] == "bore" ? CalculateBorePage(r[1], r[2], r[3], '.')
                                                : CalculateHeadLossPage(r[1], r[2], r[3], '.');
    const std::vector<JsonColumn> note = {{"note", r[1]}};
    EXPECT_EQ(line, NlohmannOutcome(expected, row + 1, nullptr, &note));
    const CalcPage page = r[0] == "bore" ? CalcPage::Bore : CalcPage::HeadLoss;
    std::string alone;
    AppendOutcomeJson(alone, page, {r[1], r[2], r[3]}, CalculatePageResults(page, {r[1], r[2], r[3]}, '.'),
                      row + 1, nullptr, &note);
    EXPECT_EQ(alone, NlohmannOutcome(expected, row + 1, nullptr, &note)) << "the writer on its own";
    EXPECT_TRUE(nlohmann::json::accept(line));
    reports += expected.kind == CalcOutcome::Report;
    sizeErrors += expected.kind == CalcOutcome::InputError && expected.focusField == InputField::SizeField;
  }
  EXPECT_EQ(row, rows.size());
  EXPECT_EQ(reports, 3u);
  EXPECT_EQ(sizeErrors, 10u) << "the texts with control characters are no sizes";

  // Told UTF-8, bytes that are not UTF-8 stop the batch: JSON cannot carry
  // them. (Line 20: one size above and its note hold a line end each.)
  const RunResult invalid = RunCalc({"--json", "--encoding", "utf-8", "batch"},
                                    input + "bore,\xB9\xDC" + "65,20,1,\n" + "bore,DN65,20,1,\n");
  EXPECT_EQ(invalid.status, 2);
  EXPECT_EQ(invalid.out, run.out);
  EXPECT_EQ(invalid.err, "orifice-calc: <stdin>: line 20: a field is not valid UTF-8\n");
}

// The fire-code check adds to the output and changes nothing of it: each form
// with --fire-codes is the form without it plus the check, and the form
// without it is what the rows above pin byte for byte.
TEST(OrificeCalcFireCodes, OnlyAddsToTheOutput) {
  struct PageTexts {
    CalcPage page;
    std::vector<std::string> texts;
    std::string locale = "C.UTF-8";
  };
  const PageTexts cases[] = {
      {CalcPage::Bore, {"DN65", "20", "1.0"}},
      {CalcPage::Bore, {"DN15", " 20 ", "1.0"}},
      {CalcPage::Bore, {"DN150", "1", "3"}},
      {CalcPage::HeadLoss, {"DN65", "19.49", "1.0"}},
      {CalcPage::HeadLoss, {"DN65", "1.95E1", "1.0"}},
      {CalcPage::HeadLoss, {"DN32", "9,6", "1,0"}, "de_DE.UTF-8"},
      {CalcPage::HeadLoss, {"DN65", "x", "1.0"}},
      {CalcPage::Bore, {"DN65", "-5", "1.0"}},
  };
  for (const PageTexts& c : cases) {
    const char* page = c.page == CalcPage::Bore ? "bore" : "loss";
    SCOPED_TRACE(std::string(page) + " " + c.texts[0] + " " + c.texts[1]);
    const char separator = c.locale == "C.UTF-8" ? '.' : ',';
    const std::vector<std::string> sentences =
        FireCodeSentences(c.page, c.texts[0], c.texts[1], c.texts[2], separator);
    std::vector<std::string> args = {page, c.texts[0], c.texts[1], c.texts[2]};
    const RunResult plain = RunCalc(args, "", c.locale);
    args.insert(args.begin(), "--fire-codes");
    const RunResult checked = RunCalc(args, "", c.locale);
    EXPECT_EQ(checked.status, plain.status);
    EXPECT_EQ(checked.err, plain.err);
    EXPECT_EQ(checked.out, plain.out + FireCodesForTerminal(sentences));
    EXPECT_EQ(sentences.empty(), plain.status != 0);

    args.insert(args.begin(), "--json");
    const RunResult checkedJson = RunCalc(args, "", c.locale);
    args.erase(args.begin() + 1);
    const RunResult plainJson = RunCalc(args, "", c.locale);
    ASSERT_GE(plainJson.out.size(), 2u);
    EXPECT_EQ(checkedJson.status, plainJson.status);
    std::string expected = plainJson.out.substr(0, plainJson.out.size() - 2) + ",\"fireCodes\":[";
    for (std::size_t i = 0; i < sentences.size(); ++i) {
      expected += (i > 0 ? ",\"" : "\"") + sentences[i] + "\"";
    }
    EXPECT_EQ(checkedJson.out, expected + "]}\n");
    EXPECT_EQ(nlohmann::json::parse(checkedJson.out).at("fireCodes").get<std::vector<std::string>>(),
              sentences);
  }
}

// Batch: a last column fire_codes in CSV, the array in JSON rows; every
// record otherwise as without the option.
TEST(OrificeCalcFireCodes, BatchGainsTheCheck) {
  struct BatchCase {
    std::string locale;
    char separator;
    std::vector<std::vector<std::string>> rows;
  };
  const BatchCase cases[] = {
      {"C.UTF-8",
       '.',
       {{"bore", "DN65", "20", "1.0"},
        {"bore", "DN100", "5", "1.0"},
        {"loss", "DN65", "19.50", "1.0"},
        {"loss", "DN65", " 19.49", "1.0"},
        {"loss", "DN40", "25", "1.0"},
        {"bore", "管径32", "20", "1.0"},
        {"loss", "DN65", "1.95E1", "1.0"},
        {"bore", "DN80", "", "1.2"},
        {"bore", "DN65", "-5", "1.0"},
        {"loss", "\"\\65", "10", "1.0"}}},
      // Figures with a decimal comma: the joined field is quoted.
      {"de_DE.UTF-8",
       ',',
       {{"bore", "DN65", "20", "1,0"}, {"loss", "DN32", "9,6", "1,0"}, {"bore", "DN65", "20", "1.0"}}},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.locale);
    std::string input = "page,size,first,velocity\r\n";
    for (const auto& row : c.rows)
      AppendCsvRecord(input, std::vector<std::string_view>(row.begin(), row.end()));
    std::vector<std::vector<std::string>> sentences;
    for (const auto& row : c.rows) {
      sentences.push_back(FireCodeSentences(row[0] == "bore" ? CalcPage::Bore : CalcPage::HeadLoss, row[1],
                                            row[2], row[3], c.separator));
    }

    const RunResult plain = RunCalc({"batch"}, input, c.locale);
    const RunResult checked = RunCalc({"--fire-codes", "batch"}, input, c.locale);
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.err, "");
    const auto plainRecords = ParseCsv(plain.out);
    const auto checkedRecords = ParseCsv(checked.out);
    ASSERT_EQ(checkedRecords.size(), c.rows.size() + 1);
    ASSERT_EQ(plainRecords.size(), c.rows.size() + 1);
    auto header = kOutputHeader;
    header.push_back("fire_codes");
    EXPECT_EQ(checkedRecords[0], header);
    EXPECT_EQ(plainRecords[0], kOutputHeader);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE(i + 1);
      auto expected = plainRecords[i + 1];
      expected.push_back(JoinedFireCodes(sentences[i]));
      EXPECT_EQ(checkedRecords[i + 1], expected);
    }

    const RunResult json = RunCalc({"--fire-codes", "--json", "batch"}, input, c.locale);
    EXPECT_EQ(json.status, 0);
    std::istringstream lines(json.out);
    std::size_t row = 0;
    for (std::string line; std::getline(lines, line); ++row) {
      ASSERT_LT(row, c.rows.size());
      SCOPED_TRACE(row + 1);
      const auto& r = c.rows[row];
      const CalcOutcome expected = r[0] == "bore" ? CalculateBorePage(r[1], r[2], r[3], c.separator)
                                                  : CalculateHeadLossPage(r[1], r[2], r[3], c.separator);
      EXPECT_EQ(line, NlohmannOutcome(expected, row + 1, &sentences[row]));
      const CalcPage page = r[0] == "bore" ? CalcPage::Bore : CalcPage::HeadLoss;
      const PageTexts texts{r[1], r[2], r[3]};
      EXPECT_EQ(
          OutcomeJson(page, texts, CalculatePageResults(page, texts, c.separator), row + 1, &sentences[row]),
          NlohmannOutcome(expected, row + 1, &sentences[row]));
      EXPECT_EQ(nlohmann::json::parse(line).at("fireCodes").get<std::vector<std::string>>(), sentences[row]);
    }
    EXPECT_EQ(row, c.rows.size());
  }
  // The joined field, once by hand.
  const RunResult one = RunCalc({"--fire-codes", "batch"}, "page,size,first,velocity\nloss,DN40,25,1.0\n");
  EXPECT_EQ(one.out,
            "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message,fire_codes\r\n"
            "loss,DN40,25,1.0,Report,,4.75,0.48,,管径40毫米小于50毫米：GB 50084-2017第9.3.1条和GB "
            "50974-2014第10.3.1条规定减压孔板应设在直径不小于50毫米的管段上。；" +
                std::string(kFireCodesReminder) + "\r\n");
}

// A file on both bases: a row's basis column, or --basis where it is empty;
// the inner diameter and the flow from their columns. Each row's figures are
// those of the library's Calculate on the same texts.
const std::string kCodesFile =
    "编号,page,size,first,velocity,basis,inner,flow\n"
    "A,bore,DN65,35,,gb50974,68,5\n"
    "B,bore,DN65,35,1.4,,,\n"
    "C,loss,DN100,42.57,1.4,gb50974,100,\n"
    "D,bore,DN65,35,1.4,gb50084,68,\n"
    "E,bore,DN65,35,1.4,gb50974,,\n";

TEST(OrificeCalcBatch, RowsOnTheCodesBasis) {
  const RunResult run = RunCalc({"batch"}, kCodesFile);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const auto records = ParseCsv(run.out);
  ASSERT_EQ(records.size(), 6U);
  EXPECT_EQ(records[0],
            (std::vector<std::string>{"编号", "page", "size", "first", "velocity", "basis", "inner", "flow",
                                      "outcome", "bore_mm", "loss_kpa", "loss_m", "message", "calc_basis",
                                      "dk_mm", "velocity_ms", "loss_mpa"}));
  const auto results = [&](std::size_t row) {
    return std::vector<std::string>(records[row].begin() + 8, records[row].end());
  };
  EXPECT_EQ(results(1),
            (std::vector<std::string>{"Report", "20.40", "", "", "", "gb50974", "19.40", "1.38", ""}));
  const std::string manualBore = CalculateBorePageResults("DN65", "35", "1.4", '.').results.boreMm;
  EXPECT_EQ(results(2), (std::vector<std::string>{"Report", manualBore, "", "", "", "manual", "", "", ""}));
  EXPECT_EQ(results(3), (std::vector<std::string>{"Report", "", "69.97", "6.997", "", "gb50974", "41.57", "",
                                                  "0.06997"}));
  EXPECT_EQ(results(4), (std::vector<std::string>{"InputError", "", "", "", std::string(kBasisErrorMessage),
                                                  "", "", "", ""}));
  EXPECT_EQ(results(5), (std::vector<std::string>{"InputError", "", "", "", std::string(kInnerMissingMessage),
                                                  "gb50974", "", "", ""}));

  // --basis gb50974 takes the rows whose basis is empty: B has no inner diameter.
  const auto onCodes = ParseCsv(RunCalc({"--basis", "gb50974", "batch"}, kCodesFile).out);
  ASSERT_EQ(onCodes.size(), 6U);
  EXPECT_EQ(onCodes[2][12], kInnerMissingMessage);
  EXPECT_EQ(onCodes[1], records[1]);

  // JSON: a codes row names its basis and carries the library's report; its
  // own columns are the engineer's alone.
  const RunResult json = RunCalc({"--json", "--fire-codes", "batch"}, kCodesFile);
  std::istringstream lines(json.out);
  std::vector<nlohmann::json> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(rows.size(), 5U);
  const CodePageTexts a{"DN65", "35", "", "68", std::string_view("5")};
  const CodeResults aFound = CalculateCodeResults(CalcPage::Bore, a, '.');
  EXPECT_EQ(rows[0].at("basis"), "gb50974");
  EXPECT_EQ(rows[0].at("columns"), nlohmann::json({{"编号", "A"}}));
  EXPECT_EQ(rows[0].at("reportText").get<std::string>(), CodeOutcomeOf(CalcPage::Bore, a, aFound).reportText);
  EXPECT_EQ(rows[0].at("fireCodes").get<std::vector<std::string>>(),
            CodeFireCodeSentences(CalcPage::Bore, a, aFound, '.'));
  EXPECT_FALSE(rows[1].contains("basis"));  // the manual's rows are as they always were
  EXPECT_EQ(rows[3].at("focusField"), "BasisField");
  EXPECT_EQ(rows[4].at("focusField"), "InnerField");
}

TEST(OrificeCalcSheet, CodesRowsAndTheirMethod) {
  const RunResult run = RunCalc({"sheet", "--date", "2026-12-18"}, kCodesFile);
  EXPECT_EQ(run.status, 0);
  const CodePageTexts c{"DN100", "42.57", "1.4", "100", std::nullopt};
  std::string report;
  AppendHtmlText(
      report,
      CodeOutcomeOf(CalcPage::HeadLoss, c, CalculateCodeResults(CalcPage::HeadLoss, c, '.')).reportText);
  EXPECT_NE(run.out.find("<pre>" + report + "</pre>"), std::string::npos);
  EXPECT_NE(run.out.find("水头损失 <span class=\"figure\">Hk = 0.06997 MPa</span>"), std::string::npos);
  // Both methods, both sources.
  EXPECT_NE(run.out.find("按《建筑给水排水设计手册》的公式计算"), std::string::npos);
  EXPECT_NE(run.out.find("按GB 50974-2014《消防给水及消火栓系统技术规范》第10.3.3条"), std::string::npos);
  EXPECT_NE(run.out.find("<li>GB 50974-2014《消防给水及消火栓系统技术规范》第10.3.3条</li>"),
            std::string::npos);
  EXPECT_NE(run.out.find("<li>《建筑给水排水设计手册》</li>"), std::string::npos);
  // A sheet of codes rows alone states only their method.
  const RunResult codesOnly =
      RunCalc({"sheet", "--basis", "gb50974"}, "page,size,first,velocity,inner\nbore,DN65,35,1.4,68\n");
  EXPECT_EQ(codesOnly.status, 0);
  EXPECT_EQ(codesOnly.out.find("《建筑给水排水设计手册》"), std::string::npos);
  EXPECT_NE(codesOnly.out.find("<h2>一、计算方法</h2>"), std::string::npos);
}

// With --fire-codes, a codes row whose plate may not be used gets the
// device the codes offer, with its figures, in every form: the terminal, the
// JSON object, the CSV's columns and the sheet.
TEST(OrificeCalcFireCodes, CodesRowsGetADevice) {
  const CodePageTexts hydrant{"DN65", "45", "", "68", std::string_view("5")};
  const CodeResults found = CalculateCodeResults(CalcPage::Bore, hydrant, '.');
  const std::vector<std::string> sentences = CodeFireCodeSentences(CalcPage::Bore, hydrant, found, '.');
  const WayOut way = CodeWayOut(found, sentences, '.');
  ASSERT_EQ(way.device, Device::Restrictor);

  const RunResult single =
      RunCalc({"--fire-codes", "--basis", "gb50974", "--inner", "68", "--flow", "5", "bore", "DN65", "45"});
  EXPECT_EQ(single.status, 0);
  EXPECT_NE(single.out.find(FireCodesForTerminal(sentences) + way.sentences[0] + "\n"), std::string::npos)
      << single.out;

  const RunResult json = RunCalc(
      {"--json", "--fire-codes", "--basis", "gb50974", "--inner", "68", "--flow", "5", "bore", "DN65", "45"});
  const auto device = nlohmann::json::parse(json.out).at("device");
  EXPECT_EQ(device, nlohmann::json({{"kind", "restrictor"},
                                    {"diameterMm", "34.00"},
                                    {"calculationDiameterMm", "33.00"},
                                    {"velocity", "5.85"},
                                    {"lengthM", "14.20"},
                                    {"sentences", way.sentences}}));

  const std::string file =
      "编号,page,size,first,velocity,inner,flow\nA,bore,DN65,45,,68,5\nB,bore,DN65,35,,68,5\n";
  const auto records = ParseCsv(RunCalc({"--fire-codes", "--basis", "gb50974", "batch"}, file).out);
  ASSERT_EQ(records.size(), 3U);
  const std::vector<std::string> tail(records[0].end() - 7, records[0].end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"device", "restrictor_mm", "restrictor_dg_mm", "restrictor_velocity_ms",
                                      "restrictor_length_m", "device_notes", "fire_codes"}));
  EXPECT_EQ(std::vector<std::string>(records[1].end() - 7, records[1].end() - 1),
            (std::vector<std::string>{"restrictor", "34.00", "33.00", "5.85", "14.20",
                                      JoinedFireCodes(way.sentences)}));
  EXPECT_EQ(std::vector<std::string>(records[2].end() - 7, records[2].end() - 1),
            (std::vector<std::string>{"", "", "", "", "", ""}));  // 20.40 mm may be used

  const RunResult sheet = RunCalc({"sheet", "--fire-codes", "--basis", "gb50974"}, file);
  EXPECT_EQ(sheet.status, 0);
  EXPECT_NE(
      sheet.out.find("改设节流管：<span class=\"figure\">d = 34.00 毫米</span>，<span class=\"figure\">Lj = "
                     "14.20 米</span>"),
      std::string::npos);
  std::string detail;
  AppendHtmlText(detail, way.sentences[0]);
  EXPECT_NE(sheet.out.find("<li>" + detail + "</li>"), std::string::npos);
  EXPECT_NE(sheet.out.find("第10.3.2条、第10.3.4条、第10.3.5条、第7.4.12条</li>"), std::string::npos);
}

// The rows every test of the engineer's files starts from: a report of each
// page, an input error and no result, in the four columns.
const std::vector<std::vector<std::string>> kPlainRows = {{"bore", "DN65", "20", "1.0"},
                                                          {"loss", "DN65", "10", "1.0"},
                                                          {"bore", "DN65", "", "1"},
                                                          {"loss", "DN65", "0", "1"}};

// A file of these columns (their names, the four among them) and rows: the
// four texts of kPlainRows in their columns, and `own(row, column)` in the
// others.
std::string FileOf(const std::vector<std::string>& header,
                   const std::function<std::string(std::size_t, std::size_t)>& own) {
  static const std::vector<std::string> kFour = {"page", "size", "first", "velocity"};
  std::string text;
  AppendCsvRecord(text, std::vector<std::string_view>(header.begin(), header.end()));
  for (std::size_t row = 0; row < kPlainRows.size(); ++row) {
    std::vector<std::string> fields;
    for (std::size_t column = 0; column < header.size(); ++column) {
      std::string name = header[column];
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      const auto four = std::find(kFour.begin(), kFour.end(), name);
      fields.push_back(four != kFour.end() ? kPlainRows[row][static_cast<std::size_t>(four - kFour.begin())]
                                           : own(row, column));
    }
    AppendCsvRecord(text, std::vector<std::string_view>(fields.begin(), fields.end()));
  }
  return text;
}

// The engineer's own columns travel with each row, in their place, and
// change nothing else: each row of the output is the four-column file's row
// with the same columns added where the input had them; in JSON, the same
// object with "columns" after "row".
TEST(OrificeCalcBatch, OwnColumnsPassThrough) {
  const auto own = [](std::size_t row, std::size_t column) {
    const std::string texts[] = {"XHL-1 3F", "a,b", "line\r\nbreak \"quoted\"", "", "消火栓 <2>"};
    return texts[(row + column) % 5];
  };
  const std::string plainInput = FileOf({"page", "size", "first", "velocity"}, own);
  const RunResult plainCsv = RunCalc({"--fire-codes", "batch"}, plainInput);
  const RunResult plainJson = RunCalc({"--json", "--fire-codes", "batch"}, plainInput);
  ASSERT_EQ(plainCsv.status, 0);
  const auto plainRecords = ParseCsv(plainCsv.out);
  ASSERT_EQ(plainRecords.size(), kPlainRows.size() + 1);

  const std::vector<std::vector<std::string>> headers = {
      {"编号", "page", "size", "first", "velocity"},
      {"page", "size", "楼层", "first", "velocity"},
      {"page", "size", "first", "velocity", "备注"},
      {"velocity", "first", "size", "page"},
      {" tag ", "velocity ", "note", " page", "first", "riser", "size", ""},
  };
  for (const auto& header : headers) {
    SCOPED_TRACE(header[0] + "," + header[1] + ",...");
    const std::string input = FileOf(header, own);
    const RunResult csv = RunCalc({"--fire-codes", "batch"}, input);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto inputRecords = ParseCsv(input);
    const auto records = ParseCsv(csv.out);
    ASSERT_EQ(records.size(), inputRecords.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      // The input's fields as they were, then the results as the plain file has them.
      std::vector<std::string> expected = inputRecords[i];
      expected.insert(expected.end(), plainRecords[i].begin() + 4, plainRecords[i].end());
      EXPECT_EQ(records[i], expected) << "record " << i;
    }

    const RunResult json = RunCalc({"--json", "--fire-codes", "batch"}, input);
    ASSERT_EQ(json.status, 0);
    std::istringstream lines(json.out), plainLines(plainJson.out);
    std::size_t row = 0;
    for (std::string line, plainLine; std::getline(lines, line) && std::getline(plainLines, plainLine);
         ++row) {
      nlohmann::ordered_json expected = nlohmann::ordered_json::object();
      const auto plain = nlohmann::ordered_json::parse(plainLine);
      nlohmann::ordered_json columns = nlohmann::ordered_json::object();
      bool hasOwn = false;
      for (std::size_t column = 0; column < header.size(); ++column) {
        std::string name = header[column];
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == "page" || name == "size" || name == "first" || name == "velocity") continue;
        columns[header[column]] = inputRecords[row + 1][column];
        hasOwn = true;
      }
      for (const auto& [key, value] : plain.items()) {
        expected[key] = value;
        if (key == "row" && hasOwn) expected["columns"] = columns;
      }
      EXPECT_EQ(line, expected.dump()) << "row " << row + 1;
    }
    EXPECT_EQ(row, kPlainRows.size());
  }
}

// The same rows in UTF-8, with a byte-order mark, and in GB18030 as Excel or
// WPS save them give the same output, CSV and JSON; --encoding forces one.
TEST(OrificeCalcBatch, Utf8AndGb18030GiveTheSameOutput) {
  if (!Gb18030Available()) GTEST_SKIP() << "this C library has no GB18030 converter";
  // 编号 and 楼层 as own columns, "管径65" as a size (no nominal one: the
  // size's input error), in both encodings.
  const std::string utf8 =
      "\xE7\xBC\x96\xE5\x8F\xB7,page,size,first,velocity,\xE6\xA5\xBC\xE5\xB1\x82\r\n"
      "XHL-1 3F \xE6\xB6\x88\xE7\x81\xAB\xE6\xA0\x93,bore,\xE7\xAE\xA1\xE5\xBE\x84\x36\x35,20,1.0,3F\r\n"
      "ZP-2,loss,DN65,10,1.0,\xE6\xA5\xBC\xE5\xB1\x82\r\n";
  const std::string gb18030 =
      "\xB1\xE0\xBA\xC5,page,size,first,velocity,\xC2\xA5\xB2\xE3\r\n"
      "XHL-1 3F \xCF\xFB\xBB\xF0\xCB\xA8,bore,\xB9\xDC\xBE\xB6\x36\x35,20,1.0,3F\r\n"
      "ZP-2,loss,DN65,10,1.0,\xC2\xA5\xB2\xE3\r\n";
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "CSV");
    const std::vector<std::string> options =
        json ? std::vector<std::string>{"--json"} : std::vector<std::string>{};
    const auto run = [&](std::vector<std::string> args, const std::string& input) {
      args.insert(args.begin(), options.begin(), options.end());
      args.emplace_back("batch");
      return RunCalc(args, input);
    };
    const RunResult reference = run({}, utf8);
    ASSERT_EQ(reference.status, 0) << reference.err;
    EXPECT_NE(reference.out.find("XHL-1 3F 消火栓"), std::string::npos);
    EXPECT_NE(reference.out.find(kSizeMessage), std::string::npos) << "管径65 reads as the same text";
    const struct {
      const char* what;
      std::vector<std::string> args;
      std::string input;
    } cases[] = {
        {"UTF-8 with a byte-order mark", {}, "\xEF\xBB\xBF" + utf8},
        {"GB18030", {}, gb18030},
        {"GB18030, told", {"--encoding", "gb18030"}, gb18030},
        {"GBK, told", {"--encoding=GBK"}, gb18030},
        {"UTF-8, told", {"--encoding", "utf-8"}, utf8},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const RunResult result = run(c.args, c.input);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, reference.out);
      EXPECT_EQ(result.err, "");
    }
  }
  // Told the wrong encoding, or given bytes valid in neither: a malformed
  // file, with its line, after the rows before it.
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string err;
  } refused[] = {
      {"GB18030 told UTF-8",
       {"--encoding", "utf-8", "batch"},
       gb18030,
       "orifice-calc: <stdin>: line 1: a field is not valid UTF-8\n"},
      {"UTF-8 told GB18030",
       {"--encoding", "gb18030", "batch"},
       "page,size,first,velocity\nbore,DN65,20,1\n\xE7\xBC\x96\n",
       "orifice-calc: <stdin>: line 3: the input is not valid GB18030\n"},
      {"neither",
       {"batch"},
       "page,size,first,velocity\nbore,DN65,20,1\nbore,\xB9\xDC\xFF,20,1\n",
       "orifice-calc: <stdin>: line 3: the input is neither UTF-8 nor GB18030: save the file again as "
       "\"CSV UTF-8\" or \"CSV (逗号分隔)\"\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const RunResult result = RunCalc(c.args, c.input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.err);
  }
}

// Files as Excel, WPS and a text editor save them, their encoding decided
// from their text: each gives its text as typed, or a refusal that names the
// line and the encodings; none gives another encoding's reading.
TEST(OrificeCalcBatch, FilesAsSpreadsheetsAndEditorsSaveThem) {
  if (!Gb18030Available()) GTEST_SKIP() << "this C library has no GB18030 converter";
  // GB18030: 楼 C2A5 (read as UTF-8 it is "¥"), 栓 CBA8, 注 D7A2, 水 CBAE
  // (as UTF-8, a modifier letter and a Hebrew one), 低区 B5CD C7F8.
  const std::string lou = "\xC2\xA5", shuan = "\xCB\xA8", zhu = "\xD7\xA2", shui = "\xCB\xAE";
  const std::string diQuGb = "\xB5\xCD\xC7\xF8";
  const std::string header = "tag,floor,page,size,first,velocity\n";
  const auto row = [](const std::string& tag, const std::string& floor) {
    return tag + "," + floor + ",bore,DN65,20,1.0\n";
  };
  const auto utf16 = [](std::string_view ascii, bool little, bool mark) {
    std::string wide = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : ascii) wide += little ? std::string{c, '\0'} : std::string{'\0', c};
    return wide;
  };
  std::string utf8Rows = "编号,floor,page,size,first,velocity\n";
  for (int i = 1; i <= 40; ++i) utf8Rows += row("XHL-" + std::to_string(i), std::to_string(i) + "层喷淋");
  std::string longUtf8 = "编号,floor,page,size,first,velocity\n" + row("消火栓", "1层");
  while (longUtf8.size() < 70000) longUtf8 += row("XHL", "2");
  const std::size_t longLines = static_cast<std::size_t>(std::count(longUtf8.begin(), longUtf8.end(), '\n'));
  const std::string guessed =
      "warning: too little Chinese text to tell UTF-8 from GB18030 for certain; read as GB18030: if the text "
      "looks wrong, give --encoding utf-8";
  const std::string notUtf8 =
      " (is it pasted from a GB18030 file?): save the whole file again in one "
      "encoding, as \"CSV UTF-8\"";
  const struct {
    const char* what;
    std::string input;
    std::vector<std::string> floors;  // column 2 of the rows written, as typed ("" unchecked)
    int status;
    std::string message;  // after "orifice-calc: <stdin>: "; empty for none
  } cases[] = {
      {"GB18030, only N楼 floors",
       header + row("A", "1" + lou) + row("B", "2" + lou) + row("C", "3" + lou),
       {"1楼", "2楼", "3楼"},
       0,
       ""},
      {"GB18030, one 楼 alone: a guess that says so", header + row("A", "1" + lou), {"1楼"}, 0, guessed},
      {"GB18030, only 栓, 注 and 水", header + row("A", shuan + zhu) + row("B", shui), {"栓注", "水"}, 0, ""},
      {"UTF-8, one GB18030 row at line 2",
       "编号,floor,page,size,first,velocity\n" + row("ZP-9", diQuGb),
       {},
       2,
       "line 2: this line is not UTF-8, which line 1 is" + notUtf8},
      {"UTF-8, one GB18030 row at line 42", utf8Rows + row("ZP-9", diQuGb) + row("ZP-10", "1层"),
       std::vector<std::string>(40, ""), 2,
       "line 42: this line is not UTF-8, which lines 1-41 are" + notUtf8},
      {"UTF-8, one GB18030 row past 64 KiB", longUtf8 + row("ZP-9", diQuGb),
       std::vector<std::string>(longLines - 1, ""), 2,
       "line " + std::to_string(longLines + 1) + ": this line is not UTF-8, which lines 1-" +
           std::to_string(longLines) + " are" + notUtf8},
      {"UTF-8, one GB18030 row of 楼 alone",
       "编号,floor,page,size,first,velocity\n" + row("A", "1层") + row("B", "3" + lou),
       {"1层"},
       2,
       "line 3: this line reads as GB18030, while lines 1-2 are UTF-8" + notUtf8 +
           ", or give --encoding utf-8 if the line is right as it stands"},
      {"GB18030, one UTF-8 row",
       header + row("A", "1" + lou) + row("B", "2" + lou) + row("C", "低区"),
       {"1楼", "2楼"},
       2,
       "line 4: this line is UTF-8, while lines 1-3 are GB18030 (is it pasted from a UTF-8 file?): save the "
       "whole file again in one encoding, as \"CSV (逗号分隔)\", or give --encoding gb18030 if the line is "
       "right as it stands"},
      // Excel's "Unicode text" and its kin: read, tabs or commas.
      {"UTF-16LE with a mark, tabs (Excel's Unicode text)",
       utf16("tag\tfloor\tpage\tsize\tfirst\tvelocity\r\nA\t3F, west\tbore\tDN65\t20\t1.0\r\n", true, true),
       {"3F, west"},
       0,
       ""},
      {"UTF-16BE with a mark, commas", utf16(header + row("A", "3F"), false, true), {"3F"}, 0, ""},
      {"UTF-16LE without a mark, commas", utf16(header + row("A", "4F"), true, false), {"4F"}, 0, ""},
      {"UTF-16BE without a mark, tabs",
       utf16("tag\tfloor\tpage\tsize\tfirst\tvelocity\nA\t5F\tbore\tDN65\t20\t1\n", false, false),
       {"5F"},
       0,
       ""},
      {"UTF-16 cut in a character",
       utf16(header + row("A", "3F"), true, true).substr(0, 101),
       {},
       2,
       "line 2: the input is UTF-16 (Excel's \"Unicode text\") with a character cut or unpaired: save it "
       "again "
       "as \"CSV UTF-8\" or \"CSV (逗号分隔)\""},
      // é is a Latin-1 letter, as likely typed as read from GB18030: the
      // earlier rows are echoed as typed, and the stray byte refused.
      {"a stray byte in a four-column file",
       "page,size,first,velocity\nbore,DN65é,20,1.0\nbore,DN65,2\xE9"
       "0,1.0\n",
       {"DN65é"},
       2,
       "line 3: this line is not UTF-8, which lines 1-2 are" + notUtf8},
      {"UTF-8 with a mark and only m²", "\xEF\xBB\xBF" + header + row("A", "12m²"), {"12m²"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = RunCalc({"batch"}, c.input);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.message.empty() ? "" : "orifice-calc: <stdin>: " + c.message + "\n");
    const auto records = ParseCsv(result.out);
    ASSERT_EQ(records.size(), c.floors.size() + 1) << result.out;
    for (std::size_t i = 0; i < c.floors.size(); ++i) {
      if (!c.floors[i].empty()) {
        EXPECT_EQ(records[i + 1].at(1), c.floors[i]);
      }
    }
  }
  // Told another encoding, UTF-16 is refused with what to do.
  const RunResult told = RunCalc({"--encoding", "gb18030", "batch"}, utf16(header, true, true));
  EXPECT_EQ(told.status, 2);
  EXPECT_EQ(
      told.err,
      "orifice-calc: <stdin>: line 1: the file is UTF-16 (Excel's \"Unicode text\"), not the encoding that "
      "--encoding names: leave --encoding out, or save it again as \"CSV UTF-8\" or \"CSV (逗号分隔)\"\n");
  // The sheet reads the same: the floors as typed.
  const RunResult sheet =
      RunCalc({"sheet", "--date", "2027-01-05"}, header + row("A", "1" + lou) + row("B", "2" + lou));
  EXPECT_EQ(sheet.status, 0) << sheet.err;
  EXPECT_NE(sheet.out.find("2楼"), std::string::npos);
}

// Byte 0x80 is the euro sign as Excel and WPS write it, three bytes of UTF-8:
// files of nothing else are answered (they once overflowed the decoder's
// buffer), a field too long for a batch, and tags of them read whole.
TEST(OrificeCalcBatch, EuroSignsAreAnswered) {
  if (!Gb18030Available()) GTEST_SKIP() << "this C library has no GB18030 converter";
  const std::string header = "page,size,first,velocity\n";
  const std::string tooLong = "a field is longer than 4096 bytes: \"" + [] {
    std::string euros;
    for (int i = 0; i < 32; ++i) euros += "€";
    return euros;
  }() + "\"...\n";
  const struct {
    const char* what;
    std::string input;
    std::string err;
  } cases[] = {
      {"64 KiB of them after the header", header + std::string(65536, '\x80') + "\n",
       "orifice-calc: <stdin>: line 2: " + tooLong},
      {"200,000 and no header", std::string(200000, '\x80') + "\n",
       "orifice-calc: <stdin>: line 1: " + tooLong},
  };
  for (const auto& c : cases) {
    for (const char* command : {"batch", "sheet"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + command);
      const RunResult run = RunCalc({command}, c.input);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, c.err);
    }
  }
  const RunResult tags =
      RunCalc({"batch"}, "tag," + header + std::string(1365, '\x80') + ",bore,DN65,20,1.0\n");
  EXPECT_EQ(tags.status, 0) << tags.err;
  std::string euros;
  for (int i = 0; i < 1365; ++i) euros += "€";
  EXPECT_EQ(tags.out.find("\r\n" + euros + ",bore,DN65,20,1.0,Report,18.20,,,\r\n"), tags.out.find("\r\n"))
      << tags.out.substr(0, 200);
}

// Where the C library has no GB18030 converter (a system without its gconv
// modules), a GB18030 file is refused with that reason, not as malformed.
TEST(OrificeCalcBatch, Gb18030WithoutAConverterIsSaidSo) {
  if (Gb18030Available()) GTEST_SKIP() << "this C library converts GB18030";
  const RunResult run = RunCalc({"batch"}, "\xB1\xE0\xBA\xC5,page,size,first,velocity\r\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(
      run.err,
      "orifice-calc: <stdin>: line 1: the input is GB18030, which this system cannot read (its C library has "
      "no GB18030 converter)\n");
}

// --bom: the byte-order mark first and CR LF after every line, what Excel
// and WPS need; otherwise the same output.
TEST(OrificeCalcBatch, BomForExcel) {
  const std::string input = FileOf({"编号", "page", "size", "first", "velocity"},
                                   [](std::size_t row, std::size_t) { return "XHL-" + std::to_string(row); });
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "CSV");
    std::vector<std::string> args = {"batch"};
    if (json) args.insert(args.begin(), "--json");
    const RunResult plain = RunCalc(args, input);
    args.insert(args.begin(), "--bom");
    const RunResult bom = RunCalc(args, input);
    ASSERT_EQ(bom.status, 0);
    ASSERT_EQ(bom.out.substr(0, 3), "\xEF\xBB\xBF");
    std::string expected = plain.out;
    if (json) expected = std::regex_replace(expected, std::regex("\n"), "\r\n");
    EXPECT_EQ(bom.out.substr(3), expected);
    EXPECT_EQ(std::regex_replace(bom.out, std::regex("\r\n"), "").find('\n'), std::string::npos)
        << "every line ends in CR LF";
  }
}

// The calculation sheet: every row and its figures, every text from the
// input escaped, the head block as given.
TEST(OrificeCalcSheet, EveryRowAndItsFigures) {
  const std::string input =
      FileOf({"编号", "page", "size", "first", "velocity"},
             [](std::size_t row, std::size_t) { return "XHL-" + std::to_string(row + 1) + " 3F"; });
  const RunResult run = RunCalc(
      {"sheet", "--fire-codes", "--project", "某住宅楼", "--designer=张工", "--date", "2026-12-16", "-"},
      input);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string& html = run.out;
  EXPECT_EQ(html.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(html.substr(html.size() - 9), "</html>\r\n");
  for (const char* text :
       {"某住宅楼", "张工", "2026-12-16", "orifice-calc " ORIFICE_VERSION, "XHL-1 3F", "XHL-4 3F",
        "d = 18.20 毫米", "H = 2367.59 千帕", "241.59 米水柱", "输入数据[要减的水压]有误，请重新输入!",
        "无计算结果", "1.75", "1.1", "1.175", "9.8", "GB 50084-2017", "GB 50974-2014",
        "《建筑给水排水设计手册》", "不符合：孔径18.20毫米小于20毫米"}) {
    EXPECT_NE(html.find(text), std::string::npos) << text;
  }
  // Each report as the window writes it, line breaks kept.
  EXPECT_NE(
      html.find("<pre>" + ReportText(CalcPage::Bore, ReportEchoes({"DN65", "20", "1.0"}, {"18.20", "", ""})) +
                "</pre>"),
      std::string::npos);
  // The checker's line is left to sign; no fire codes, no verdict.
  EXPECT_NE(html.find("<th>校对</th><td><span class=\"blank\"></span>"), std::string::npos);
  const RunResult plain = RunCalc({"sheet", "--date", "2026-12-16"}, input);
  EXPECT_EQ(plain.out.find("消防规范校核"), std::string::npos);
  EXPECT_EQ(plain.out.find("GB 50084-2017"), std::string::npos);
  // Without --date, today's.
  const RunResult today = RunCalc({"sheet"}, input);
  EXPECT_NE(today.out.find("<th>日期</th><td>" + TodaysDate() + "</td>"), std::string::npos);
}

TEST(OrificeCalcSheet, InputShowsAsTypedAndRunsNothing) {
  const std::string hostile = "<script>alert(1)</script>&amp;\"'\xE2\x80\xA8\x1B[31m";
  const std::string escaped =
      "&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp;&quot;&#39;\xE2\x80\xA8\xE2\x90\x9B[31m";
  std::string input;
  AppendCsvRecord(input, {hostile, "page", "size", "first", "velocity"});
  AppendCsvRecord(input, {hostile, "bore", hostile, "20", "1.0"});
  AppendCsvRecord(input, {hostile, "loss", "DN65", hostile, "1.0"});
  AppendCsvRecord(input, {hostile, "bore", "DN65", "20", hostile});
  const RunResult run = RunCalc(
      {"sheet", "--project", hostile, "--designer", hostile, "--checker", hostile, "--date", hostile}, input);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string lower = run.out;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(lower.find("<script"), std::string::npos);
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
  std::size_t shown = 0;
  for (std::size_t at = run.out.find(escaped); at != std::string::npos; at = run.out.find(escaped, at + 1))
    ++shown;
  // The header's name once, the head's four, each row's own column in the
  // summary and its heading, and the three texts in their cells.
  EXPECT_GE(shown, 1u + 4u + 3u * 2u + 3u);
}

// Rows with no result are listed, never dropped; a malformed file ends the
// sheet with its message, and the command fails as batch does.
TEST(OrificeCalcSheet, MalformedFileEndsTheSheet) {
  const std::string input = "page,size,first,velocity\nbore,DN65,20,1.0\nloss,DN65,\"10,1.0\n";
  const RunResult run = RunCalc({"sheet", "--date", "2026-12-16"}, input);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "orifice-calc: <stdin>: line 3: a quoted field is never closed\n");
  EXPECT_NE(run.out.find("d = 18.20 毫米"), std::string::npos);
  // The sheet is Chinese to its last line.
  const std::size_t message = run.out.find("<p class=\"as-typed\">第3行：引号中的字段没有结束引号</p>");
  EXPECT_NE(message, std::string::npos);
  EXPECT_GT(message, run.out.find("第1项"));
  EXPECT_EQ(run.out.substr(run.out.size() - 9), "</html>\r\n");

  // Across A4 when asked, upright otherwise.
  const RunResult across = RunCalc({"sheet", "--landscape"}, "page,size,first,velocity\nbore,DN65,20,1.0\n");
  EXPECT_EQ(across.status, 0);
  EXPECT_NE(across.out.find("@page { size: A4 landscape;"), std::string::npos);
  EXPECT_NE(across.out.find("max-width: 262mm;"), std::string::npos);
  EXPECT_NE(run.out.find("@page { size: A4;"), std::string::npos);

  const RunResult header = RunCalc({"sheet"}, "page,size,head,velocity\n");
  EXPECT_EQ(header.status, 2);
  EXPECT_NE(header.out.find("第1行：表头缺少列first（须有page、size、first、velocity四列，顺序不限）"),
            std::string::npos);
}

// In a Chinese locale the file commands say what is wrong in Chinese; in
// any other, in English.
TEST(OrificeCalcBatch, MessagesInTheLocalesLanguage) {
  const std::string input = "page,size,first,velocity\nbore,DN65,20,1.0\nloss,DN65,\"10,1.0\n";
  const RunResult zh = RunCalc({"batch"}, input, "zh_CN.UTF-8");
  EXPECT_EQ(zh.status, 2);
  EXPECT_EQ(zh.err, "orifice-calc：<stdin>：第3行：引号中的字段没有结束引号\n");
  const RunResult en = RunCalc({"batch"}, input, "en_US.UTF-8");
  EXPECT_EQ(en.err, "orifice-calc: <stdin>: line 3: a quoted field is never closed\n");
  const RunResult riser =
      RunCalc({"riser", "--basis", "gb50974", "--supply", "x", "--at", "0", "--riser-inner", "106",
               "--riser-flow", "10", "--c", "120", "--local", "0.2"},
              "", "zh_CN.UTF-8");
  EXPECT_EQ(riser.status, 2);
  EXPECT_EQ(riser.err, "orifice-calc：供水点动压（--supply）不是数：\"x\"\n");
}

// The sheet's size follows its rows (1,000 and 2,000 rows), and it holds at
// most kMaxSheetRows rows.
TEST(OrificeCalcSheet, GrowsWithItsRows) {
  const auto rows = [](std::size_t count) {
    std::string text = "tag,page,size,first,velocity\n";
    for (std::size_t i = 0; i < count; ++i) {
      text += 'P';
      text += std::to_string(i);
      text += ",bore,DN65,20,1.0\n";
    }
    return text;
  };
  const RunResult thousand = RunCalc({"sheet", "--date", "d"}, rows(1000));
  const RunResult twoThousand = RunCalc({"sheet", "--date", "d"}, rows(2000));
  ASSERT_EQ(thousand.status, 0);
  ASSERT_EQ(twoThousand.status, 0);
  EXPECT_NE(thousand.out.find("<tr><td>1000</td><td class=\"as-typed own\"><bdi>P999</bdi></td>"),
            std::string::npos);
  const double perRow = static_cast<double>(twoThousand.out.size() - thousand.out.size()) / 1000.0;
  EXPECT_NEAR(static_cast<double>(thousand.out.size()), perRow * 1000.0, perRow * 1000.0 * 0.1);

  const RunResult over = RunCalc({"sheet", "--date", "d"}, rows(kMaxSheetRows + 1));
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(over.err, "orifice-calc: <stdin>: line " + std::to_string(kMaxSheetRows + 2) +
                          ": a calculation sheet holds at most 10000 rows (split the file)\n");

  // Rows of the widest kind: 60 own columns of 4 KiB of quotes, each shown
  // six times as long in the report's heading (the summary shows three of
  // them). Far fewer of them fill the sheet's bytes; the row that would pass
  // them is refused, and the sheet before it ends whole.
  std::string wide;
  for (int column = 0; column < 60; ++column) {
    wide += 'c';  // (GCC 12 warns wrongly of "c" + std::to_string(...))
    wide += std::to_string(column);
    wide += ',';
  }
  wide += "page,size,first,velocity\n";
  const std::string quotes = "\"" + std::string(2 * kMaxBatchFieldBytes, '"') + "\"";
  std::string wideRow;
  for (int column = 0; column < 60; ++column) wideRow += quotes + ",";
  wideRow += "bore,DN65,20,1.0\n";
  for (int row = 0; row < 30; ++row) wide += wideRow;
  const RunResult full = RunCalc({"sheet", "--date", "d"}, wide);
  EXPECT_EQ(full.status, 2);
  std::size_t line = 0;
  ASSERT_EQ(std::sscanf(full.err.c_str(),
                        "orifice-calc: <stdin>: line %zu: a calculation sheet holds at most 32 MiB", &line),
            1)
      << full.err;
  EXPECT_GT(line, 2u);
  EXPECT_LT(line, 32u);
  EXPECT_LE(full.out.size(), kMaxSheetRowBytes + 64 * 1024);
  EXPECT_NE(full.out.find("<h3>第" + std::to_string(line - 2) + "项"), std::string::npos);
  EXPECT_EQ(full.out.find("<h3>第" + std::to_string(line - 1) + "项"), std::string::npos);
  EXPECT_EQ(full.out.substr(full.out.size() - 9), "</html>\r\n");
}

// The riser of outlets every 3 m from 0 to 45 m, DN65 branches of inner
// diameter 68 mm at 5 L/s, fed with 0.90 MPa at -5 m.
std::string RiserFile(bool comma) {
  std::string text = "楼层,elevation,size,inner,flow\n";
  for (int z = 0; z <= 45; z += 3) {
    text +=
        std::to_string(z / 3 + 1) + "F," + std::to_string(z) + ",DN65,68," + (comma ? "\"5,0\"" : "5") + "\n";
  }
  return text;
}

TEST(OrificeCalcRiser, TheRiserFromTheTopDownInEachForm) {
  const std::vector<std::string> riser{
      "riser", "--supply", "0.90", "--at",    "-5",  "--riser-inner", "106",     "--riser-flow",
      "10",    "--c",      "120",  "--local", "0.2", "--basis",       "gb50974", "--fire-codes"};
  const RunResult csv = RunCalc(riser, RiserFile(false));
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = csv.out.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(csv.out.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 17U);
  EXPECT_EQ(lines[1].rfind("16F,45,DN65,68,5,50.00,0.008,0.002,0.390,none,", 0), 0U) << lines[1];
  EXPECT_EQ(lines[16].rfind("1F,0,DN65,68,5,5.00,0.001,0.000,0.849,reduce,34.90,plate,20.41,19.41,1.38,", 0),
            0U)
      << lines[16];

  // The same riser in a German locale: its decimal comma in and out.
  std::vector<std::string> comma = riser;
  comma[2] = "0,90";
  comma[12] = "0,2";
  const RunResult de = RunCalc(comma, RiserFile(true), "de_DE.UTF-8");
  ASSERT_EQ(de.status, 0) << de.err;
  EXPECT_NE(
      de.out.find("\r\n1F,0,DN65,68,\"5,0\",\"5,00\",\"0,001\",\"0,000\",\"0,849\",reduce,\"34,90\",plate,"
                  "\"20,41\""),
      std::string::npos)
      << de.out;

  std::vector<std::string> json = riser;
  json.emplace_back("--json");
  const RunResult j = RunCalc(json, RiserFile(false));
  ASSERT_EQ(j.status, 0) << j.err;
  EXPECT_EQ(std::count(j.out.begin(), j.out.end(), '\n'), 16);
  EXPECT_EQ(j.out.rfind("{\"row\":16,\"line\":17,\"columns\":{\"楼层\":\"16F\",", 0), 0U)
      << j.out.substr(0, 80);

  std::vector<std::string> sheet = riser;
  for (const char* word : {"--sheet", "--project", "某住宅楼", "--date", "2027-01-05"})
    sheet.emplace_back(word);
  const RunResult doc = RunCalc(sheet, RiserFile(false));
  ASSERT_EQ(doc.status, 0) << doc.err;
  EXPECT_NE(doc.out.find("<title>立管减压计算书 — 某住宅楼</title>"), std::string::npos);
  EXPECT_EQ(doc.out.substr(doc.out.size() - 9), "</html>\r\n");
}

}  // namespace
}  // namespace orifice::cli
