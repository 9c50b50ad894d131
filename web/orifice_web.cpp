// SPDX-License-Identifier: MIT
// The web page's way into the core: C functions that the page's script calls
// with UTF-8 texts in the module's memory. Every reading, figure, verdict,
// report, message, rule and batch row comes from calc/ and formats/; this layer only
// passes texts in and hands back the texts those wrote.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.hpp"
#include "calc/code_basis.hpp"
#include "calc/fire_codes.hpp"
#include "calc/form_rules.hpp"
#include "calc/number_text.hpp"
#include "calc/riser.hpp"
#include "formats/batch.hpp"
#include "formats/calc_sheet.hpp"
#include "formats/csv.hpp"
#include "formats/json_text.hpp"
#include "formats/messages.hpp"
#include "formats/outcome_output.hpp"
#include "formats/riser.hpp"

#define ORIFICE_EXPORT(name) __attribute__((export_name(name)))

namespace {

// The page is Chinese throughout and shows each message of the batch, the
// sheet and the riser under its own heading: the file commands write theirs
// in Chinese, without "orifice-calc" in front. Set as the module is made
// (_initialize), before the page can call any command.
[[maybe_unused]] const bool kChineseMessages = [] {
  orifice::formats::SetMessageStyle({orifice::formats::Language::Chinese, false});
  return true;
}();

// The message for texts of the page that are not UTF-8 (bytes that the
// page's encoder never makes), as the command line refuses them, on
// standard error.
void RefuseTextsNotUtf8() {
  orifice::formats::WriteMessage(stderr, {}, "the texts must be UTF-8");
  std::fflush(stderr);
}

// The text of the last answer, kept until the next call.
std::string& Answer() {
  static std::string answer;
  return answer;
}

// A page's three texts from the module's memory: the page (0 bore, 1 head
// loss) and the texts, or nothing when the page is neither or a text is not
// UTF-8.
struct PageInput {
  orifice::CalcPage page;
  orifice::PageTexts texts;
};
std::optional<PageInput> ReadPageTexts(int page, const char* size, std::size_t sizeBytes, const char* first,
                                       std::size_t firstBytes, const char* velocity,
                                       std::size_t velocityBytes) {
  if (page != 0 && page != 1) return std::nullopt;
  const PageInput input{page == 0 ? orifice::CalcPage::Bore : orifice::CalcPage::HeadLoss,
                        {{size, sizeBytes}, {first, firstBytes}, {velocity, velocityBytes}}};
  for (const std::string_view text : {input.texts.size, input.texts.first, input.texts.velocity}) {
    if (!orifice::formats::IsValidUtf8(text)) return std::nullopt;
  }
  return input;
}

// A page's texts on the fire codes' basis: the page (0 bore, 1 head loss),
// the three texts, the inner diameter and, when `hasFlow` is not 0, the
// flow; nothing when the page is neither or a text is not UTF-8. With a flow
// the velocity text is left out, as the command line leaves it out with
// `--flow`: the flow gives the velocity.
struct CodePageInput {
  orifice::CalcPage page;
  orifice::CodePageTexts texts;
};
std::optional<CodePageInput> ReadCodePageTexts(int page, int hasFlow, std::string_view size,
                                               std::string_view first, std::string_view velocity,
                                               std::string_view inner, std::string_view flow) {
  if (page != 0 && page != 1) return std::nullopt;
  for (const std::string_view text : {size, first, velocity, inner, flow}) {
    if (!orifice::formats::IsValidUtf8(text)) return std::nullopt;
  }
  CodePageInput input{page == 0 ? orifice::CalcPage::Bore : orifice::CalcPage::HeadLoss,
                      {size, first, hasFlow != 0 ? std::string_view() : velocity, inner, std::nullopt}};
  if (hasFlow != 0) input.texts.flow = flow;
  return input;
}

// The basis of a batch's rows whose basis column is empty or absent: 0 the
// manual's, 1 the fire codes' (`--basis`).
orifice::Basis BasisOf(int basis) {
  return basis == 1 ? orifice::Basis::Gb50974 : orifice::Basis::Manual;
}

// The encoding of the batch's input: 0 as its first bytes decide, 1 UTF-8,
// 2 GB18030 (`--encoding`).
orifice::formats::InputEncoding EncodingOf(int encoding) {
  switch (encoding) {
    case 1:
      return orifice::formats::InputEncoding::Utf8;
    case 2:
      return orifice::formats::InputEncoding::Gb18030;
    default:
      return orifice::formats::InputEncoding::Auto;
  }
}

// A sheet's head from the page's fields, or nothing when a text is not UTF-8.
std::optional<orifice::formats::SheetHead> ReadSheetHead(int fireCodes, std::string_view project,
                                                         std::string_view designer, std::string_view checker,
                                                         std::string_view date) {
  for (const std::string_view text : {project, designer, checker, date}) {
    if (!orifice::formats::IsValidUtf8(text)) return std::nullopt;
  }
  return orifice::formats::SheetHead{std::string(project), std::string(designer), std::string(checker),
                                     std::string(date),    fireCodes != 0,        false};
}

}  // namespace

extern "C" {

// Room for `bytes` bytes in the module's memory, for the page's texts; 0 when
// memory has run out. Give it back with orifice_free.
ORIFICE_EXPORT("orifice_alloc") void* OrificeAlloc(std::size_t bytes) {
  return std::malloc(bytes == 0 ? 1 : bytes);
}

ORIFICE_EXPORT("orifice_free") void OrificeFree(void* block) {
  std::free(block);
}

// The last answer: its first byte and its length in bytes (UTF-8).
ORIFICE_EXPORT("orifice_answer") const char* OrificeAnswer() {
  return Answer().data();
}
ORIFICE_EXPORT("orifice_answer_size") std::size_t OrificeAnswerSize() {
  return Answer().size();
}

// The decimal separator for a decimal symbol (UTF-8 at `symbol`), such as the
// browser language's: the symbol when it is one one-byte character, else '.'.
ORIFICE_EXPORT("orifice_separator") int OrificeSeparator(const char* symbol, std::size_t bytes) {
  return orifice::SeparatorOfDecimalSymbol({symbol, bytes});
}

// The Calculate command of page 0 (bore: size, head, velocity) or page 1
// (head loss: size, bore, velocity) with `separator`. The answer is the
// outcome as JSON: {"kind":"Report","reportText":...},
// {"kind":"InputError","message":...,"focusField":...} (HeadField, BoreField,
// VelocityField, or SizeField for a size that is not one of the nominal
// sizes) or {"kind":"NoChange"} (the members of `orifice-calc --json`), and
// with `fireCodes` not 0 the fire-code check's sentences of the same outcome
// last, "fireCodes":[...] (empty unless it is a report), as `--json
// --fire-codes` gives them.
// Returns 0; 1 (and no answer) when a text is not UTF-8 or the page is
// neither. A throw (out of memory) traps: the module must then be made anew.
ORIFICE_EXPORT("orifice_calculate")
int OrificeCalculate(int page, int separator, int fireCodes, const char* size, std::size_t sizeBytes,
                     const char* first, std::size_t firstBytes, const char* velocity,
                     std::size_t velocityBytes) {
  Answer().clear();
  const auto input = ReadPageTexts(page, size, sizeBytes, first, firstBytes, velocity, velocityBytes);
  if (!input) return 1;
  const char decimal = static_cast<char>(separator);
  const orifice::CalcResults found = orifice::CalculatePageResults(input->page, input->texts, decimal);
  if (fireCodes == 0) {
    Answer() = orifice::formats::OutcomeJson(input->page, input->texts, found);
    return 0;
  }
  const std::vector<std::string> sentences =
      orifice::FireCodeSentences(input->page, input->texts.size, input->texts.first, found, decimal);
  Answer() = orifice::formats::OutcomeJson(input->page, input->texts, found, std::nullopt, &sentences);
  return 0;
}

// The Calculate command on the fire codes' basis (GB 50974-2014 10.3.3):
// `orifice-calc --json [--fire-codes] --basis gb50974 --inner INNER [--flow
// FLOW] bore|loss SIZE FIRST [VELOCITY]` with `separator`, page 0 (bore) or
// 1 (head loss); the flow is given when `hasFlow` is not 0. The answer is
// the JSON object that command prints: {"kind":...,"basis":"gb50974",...}
// with "reportText", or "message" and "focusField" (InnerField, FlowField
// among them), and with `fireCodes` not 0 the check's "fireCodes":[...] and,
// when the plate may not be used, the "device" the codes offer instead.
// Returns 0; 1 (and no answer) when a text is not UTF-8 or the page is
// neither. A throw (out of memory) traps.
ORIFICE_EXPORT("orifice_calculate_code")
int OrificeCalculateCode(int page, int separator, int fireCodes, int hasFlow, const char* size,
                         std::size_t sizeBytes, const char* first, std::size_t firstBytes,
                         const char* velocity, std::size_t velocityBytes, const char* inner,
                         std::size_t innerBytes, const char* flow, std::size_t flowBytes) {
  Answer().clear();
  const auto input = ReadCodePageTexts(page, hasFlow, {size, sizeBytes}, {first, firstBytes},
                                       {velocity, velocityBytes}, {inner, innerBytes}, {flow, flowBytes});
  if (!input) return 1;
  const char decimal = static_cast<char>(separator);
  const orifice::CodeResults found = orifice::CalculateCodeResults(input->page, input->texts, decimal);
  const orifice::CalcOutcome outcome = orifice::CodeOutcomeOf(input->page, input->texts, found);
  orifice::WayOut wayOut;
  if (fireCodes == 0) {
    Answer() = orifice::formats::CodeOutcomeJson(outcome, orifice::Basis::Gb50974, nullptr, &wayOut);
    return 0;
  }
  const std::vector<std::string> sentences =
      orifice::CodeFireCodeSentences(input->page, input->texts, found, decimal);
  wayOut = orifice::CodeWayOut(found, sentences, decimal);
  Answer() = orifice::formats::CodeOutcomeJson(outcome, orifice::Basis::Gb50974, &sentences, &wayOut);
  return 0;
}

// The rules of the page's controls with `separator`: the answer is
// {"sizes":[...],"startSize":"DN65","startTexts":{"head":"20","bore":"10",
// "velocity":"1.0"},"riserDefaults":{"ceiling":"0.50","minimum":"0.35"}},
// the start texts and the riser's defaults written with the separator.
ORIFICE_EXPORT("orifice_form_rules") void OrificeFormRules(int separator) {
  const char decimal = static_cast<char>(separator);
  std::string& out = Answer();
  out = "{\"sizes\":";
  const std::vector<std::string> sizes(orifice::kNominalSizes.begin(), orifice::kNominalSizes.end());
  orifice::formats::AppendJsonStringArray(out, sizes);
  out += ",\"startSize\":";
  orifice::formats::AppendJsonString(out, orifice::kNominalSizes[orifice::kStartSizeIndex]);
  out += ",\"startTexts\":{\"head\":";
  orifice::formats::AppendJsonString(out, orifice::StartText(orifice::kStartHead, decimal));
  out += ",\"bore\":";
  orifice::formats::AppendJsonString(out, orifice::StartText(orifice::kStartBore, decimal));
  out += ",\"velocity\":";
  orifice::formats::AppendJsonString(out, orifice::StartText(orifice::kStartVelocity, decimal));
  out += "},\"riserDefaults\":{\"ceiling\":";
  orifice::formats::AppendJsonString(out, orifice::StartText(orifice::kDefaultCeiling, decimal));
  out += ",\"minimum\":";
  orifice::formats::AppendJsonString(out, orifice::StartText(orifice::kDefaultMinimum, decimal));
  out += "}}";
}

// The number fields' key filter: 1 when the typed character (a Unicode code
// point) stays in a field with `separator`, 0 when it is dropped.
ORIFICE_EXPORT("orifice_key_kept") int OrificeKeyKept(unsigned codePoint, int separator) {
  return orifice::KeptByKeyFilter(codePoint, static_cast<char>(separator)) ? 1 : 0;
}

namespace {
// The encoding the last batch, sheet or riser read its file in.
orifice::formats::BatchOptions::EncodingRead lastEncodingRead;
}  // namespace

// The encoding the last batch, sheet or riser read its file in: 0 while it
// held only ASCII, 1 UTF-8, 2 GB18030, 3 UTF-16, plus 4 when that was a guess
// on too little text.
ORIFICE_EXPORT("orifice_last_encoding") int OrificeLastEncoding() {
  using orifice::formats::InputEncoding;
  int code = 0;
  switch (lastEncodingRead.encoding) {
    case InputEncoding::Auto:
      code = 0;
      break;
    case InputEncoding::Utf8:
      code = 1;
      break;
    case InputEncoding::Gb18030:
      code = 2;
      break;
    case InputEncoding::Utf16:
      code = 3;
      break;
  }
  return code + (lastEncodingRead.guessed ? 4 : 0);
}

// `orifice-calc [--json] [--bom] [--encoding E] [--basis B] [--fire-codes]
// batch NAME` with `separator` (`basis` 0 manual, 1 gb50974, for the rows
// whose basis column is empty or absent; `fireCodes` 1 for --fire-codes):
// the CSV comes from standard input (file descriptor 0), the rows go to
// standard output (1) and a message to standard error (2), byte for byte as
// the command writes them. Returns the command's exit status.
ORIFICE_EXPORT("orifice_batch")
int OrificeBatch(int json, int separator, const char* name, std::size_t nameBytes, int bom, int encoding,
                 int basis, int fireCodes) {
  std::clearerr(stdin);
  orifice::formats::BatchOptions options;
  options.json = json != 0;
  options.fireCodes = fireCodes != 0;
  options.bom = bom != 0;
  options.encoding = EncodingOf(encoding);
  options.separator = static_cast<char>(separator);
  options.basis = BasisOf(basis);
  lastEncodingRead = {};
  options.encodingRead = &lastEncodingRead;
  const int status = orifice::formats::RunBatch(stdin, {name, nameBytes}, stdout, stderr, options);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

// `orifice-calc sheet [--fire-codes] --encoding E --basis B --project P
// --designer D --checker C --date T NAME` (`basis` as orifice_batch's), from
// standard input to standard output and standard error as orifice_batch.
// The head's texts are UTF-8 (the page's own fields). Returns the command's
// exit status; 2, with the message for texts that are not UTF-8 and nothing
// written, when a head text is not UTF-8.
ORIFICE_EXPORT("orifice_sheet")
int OrificeSheet(int fireCodes, int encoding, int separator, const char* name, std::size_t nameBytes,
                 const char* project, std::size_t projectBytes, const char* designer,
                 std::size_t designerBytes, const char* checker, std::size_t checkerBytes, const char* date,
                 std::size_t dateBytes, int basis) {
  std::clearerr(stdin);
  const auto head = ReadSheetHead(fireCodes, {project, projectBytes}, {designer, designerBytes},
                                  {checker, checkerBytes}, {date, dateBytes});
  if (!head) {
    RefuseTextsNotUtf8();
    return 2;
  }
  orifice::formats::BatchOptions options;
  options.encoding = EncodingOf(encoding);
  options.separator = static_cast<char>(separator);
  options.basis = BasisOf(basis);
  lastEncodingRead = {};
  options.encodingRead = &lastEncodingRead;
  const int status = orifice::formats::RunSheet(stdin, {name, nameBytes}, stdout, stderr, *head, options);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

// The calculation sheet of one page's texts (page 0 or 1, as
// orifice_calculate), with the head's texts: the answer is the HTML
// document. Returns 0; 1 (and no answer) when a text is not UTF-8 or the
// page is neither.
ORIFICE_EXPORT("orifice_page_sheet")
int OrificePageSheet(int page, int separator, int fireCodes, const char* size, std::size_t sizeBytes,
                     const char* first, std::size_t firstBytes, const char* velocity,
                     std::size_t velocityBytes, const char* project, std::size_t projectBytes,
                     const char* designer, std::size_t designerBytes, const char* checker,
                     std::size_t checkerBytes, const char* date, std::size_t dateBytes) {
  Answer().clear();
  const auto input = ReadPageTexts(page, size, sizeBytes, first, firstBytes, velocity, velocityBytes);
  if (!input) return 1;
  const auto head = ReadSheetHead(fireCodes, {project, projectBytes}, {designer, designerBytes},
                                  {checker, checkerBytes}, {date, dateBytes});
  if (!head) return 1;
  Answer() = orifice::formats::SingleSheet(input->page, input->texts, *head, static_cast<char>(separator));
  return 0;
}

// The calculation sheet of one page's texts on the fire codes' basis (the
// texts as orifice_calculate_code's), with the head's texts: the answer is
// the HTML document. Returns 0; 1 (and no answer) when a text is not UTF-8
// or the page is neither.
ORIFICE_EXPORT("orifice_page_code_sheet")
int OrificePageCodeSheet(int page, int separator, int fireCodes, int hasFlow, const char* size,
                         std::size_t sizeBytes, const char* first, std::size_t firstBytes,
                         const char* velocity, std::size_t velocityBytes, const char* inner,
                         std::size_t innerBytes, const char* flow, std::size_t flowBytes, const char* project,
                         std::size_t projectBytes, const char* designer, std::size_t designerBytes,
                         const char* checker, std::size_t checkerBytes, const char* date,
                         std::size_t dateBytes) {
  Answer().clear();
  const auto input = ReadCodePageTexts(page, hasFlow, {size, sizeBytes}, {first, firstBytes},
                                       {velocity, velocityBytes}, {inner, innerBytes}, {flow, flowBytes});
  if (!input) return 1;
  const auto head = ReadSheetHead(fireCodes, {project, projectBytes}, {designer, designerBytes},
                                  {checker, checkerBytes}, {date, dateBytes});
  if (!head) return 1;
  Answer() =
      orifice::formats::SingleCodeSheet(input->page, input->texts, *head, static_cast<char>(separator));
  return 0;
}

// The template of a batch file for the engineer's spreadsheet: the answer is
// its bytes (UTF-8 with a byte-order mark, CR LF).
ORIFICE_EXPORT("orifice_batch_template")
int OrificeBatchTemplate() {
  Answer() = orifice::formats::kBatchTemplate;
  return 0;
}

// `orifice-calc [--json] [--bom] riser --basis gb50974 --supply P0 --at Z0
// --riser-inner DI --riser-flow Q --c C --local K --ceiling PMAX --target PT
// --minimum PMIN [--fire-codes] --encoding E [--sheet --project P --designer D
// --checker C --date T] NAME` with `separator`: the riser file comes from
// standard input, the CSV, JSON lines or sheet (`sheet` not 0) go to standard
// output and a message to standard error, byte for byte as the command writes
// them. An empty ceiling, target or minimum takes the command's default, as
// the option left out does. The head's texts are read only for the sheet.
// Returns the command's exit status; 2, with the message for texts that are
// not UTF-8 and nothing written, when a text is not UTF-8.
ORIFICE_EXPORT("orifice_riser")
int OrificeRiser(int json, int sheet, int fireCodes, int bom, int encoding, int separator, const char* name,
                 std::size_t nameBytes, const char* supply, std::size_t supplyBytes, const char* at,
                 std::size_t atBytes, const char* riserInner, std::size_t riserInnerBytes,
                 const char* riserFlow, std::size_t riserFlowBytes, const char* c, std::size_t cBytes,
                 const char* local, std::size_t localBytes, const char* ceiling, std::size_t ceilingBytes,
                 const char* target, std::size_t targetBytes, const char* minimum, std::size_t minimumBytes,
                 const char* project, std::size_t projectBytes, const char* designer,
                 std::size_t designerBytes, const char* checker, std::size_t checkerBytes, const char* date,
                 std::size_t dateBytes) {
  std::clearerr(stdin);
  orifice::formats::RiserOptions options;
  options.riser =
      orifice::RiserTexts{{supply, supplyBytes},       {at, atBytes},         {riserInner, riserInnerBytes},
                          {riserFlow, riserFlowBytes}, {c, cBytes},           {local, localBytes},
                          {ceiling, ceilingBytes},     {target, targetBytes}, {minimum, minimumBytes}};
  const orifice::RiserTexts& t = options.riser;
  const auto head = ReadSheetHead(fireCodes, {project, projectBytes}, {designer, designerBytes},
                                  {checker, checkerBytes}, {date, dateBytes});
  bool utf8 = head.has_value() && orifice::formats::IsValidUtf8({name, nameBytes});
  for (const std::string_view text :
       {t.supply, t.at, t.riserInner, t.riserFlow, t.c, t.local, t.ceiling, t.target, t.minimum}) {
    utf8 = utf8 && orifice::formats::IsValidUtf8(text);
  }
  if (!utf8) {
    RefuseTextsNotUtf8();
    return 2;
  }
  options.json = json != 0;
  options.sheet = sheet != 0;
  options.fireCodes = fireCodes != 0;
  options.bom = bom != 0;
  options.encoding = EncodingOf(encoding);
  options.separator = static_cast<char>(separator);
  options.head = *head;
  lastEncodingRead = {};
  options.encodingRead = &lastEncodingRead;
  const int status = orifice::formats::RunRiser(stdin, {name, nameBytes}, stdout, stderr, options);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

// The template of a riser file: the answer is its bytes (UTF-8 with a
// byte-order mark, CR LF).
ORIFICE_EXPORT("orifice_riser_template")
int OrificeRiserTemplate() {
  Answer() = orifice::formats::kRiserTemplate;
  return 0;
}

}  // extern "C"
