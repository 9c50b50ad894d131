// SPDX-License-Identifier: MIT
#pragma once

// The calculation sheet (计算书) that a drawing reviewer asks for: one HTML
// document, in Simplified Chinese, with the project's head block, the method,
// a table of every plate of a batch file with its result and, plate by plate,
// the report as the window writes it. It is self-contained (UTF-8, its style
// inline, no script, nothing fetched) and laid out to print on A4.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.hpp"
#include "formats/batch.hpp"

namespace orifice::formats {

// A sheet holds at most this many plates: a building's worth many times
// over.
inline constexpr std::size_t kMaxSheetRows = 10000;
// And at most this many bytes of their rows (the summary's and the reports'
// HTML): 10,000 plain rows take about 7 MB, but a row may carry 60 own
// columns of 4 KiB, escaped and shown twice. The sheet is written whole at
// the end, so this bounds its memory: the rows, then the document made of
// them, a little more than twice this.
inline constexpr std::size_t kMaxSheetRowBytes = std::size_t{32} << 20;

// What the head block says, and whether the fire codes are checked.
struct SheetHead {
  std::string project;   // empty: a line to write it on
  std::string designer;  // 设计; empty: a line to sign on
  std::string checker;   // 校对; empty: a line to sign on
  std::string date;      // as given, e.g. "2026-12-16"
  bool fireCodes = false;
  bool landscape = false;  // A4 across, for a file of many columns
};

// `orifice-calc sheet`: reads a batch file (batch.hpp: the header names the
// columns, the engineer's own among them; UTF-8 or GB18030 as `options`
// say) and writes its sheet to `out`, whole, once the input has ended. Every
// row is in it: a report, an input error with its message, or no result. A
// malformed file (or a stop signal) ends the sheet with the message, which
// also goes to `err` as the batch writes it. Returns what RunBatchRows
// returns: 0, 2 for malformed input, a failed write or no memory, 128 + the
// signal (whenever it came, the final write too; the message says how many
// rows the sheet holds and, when the output took no more, how many of the
// document's bytes went out: it is then not whole). A file of more than
// kMaxSheetRows rows, or whose rows pass kMaxSheetRowBytes, is malformed at
// the row that passes it. Every text from the input is escaped: it shows as
// typed and can add no markup.
int RunSheet(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err, const SheetHead& head,
             const BatchOptions& options) noexcept;

// The sheet of one page's texts, as its Calculate command answers them (the
// web page's showing report).
std::string SingleSheet(CalcPage page, const PageTexts& texts, const SheetHead& head, char separator);

// The same on the fire codes' basis (calc/code_basis.hpp).
std::string SingleCodeSheet(CalcPage page, const CodePageTexts& texts, const SheetHead& head, char separator);

// The pieces that the riser's sheet (riser.hpp) shares with this one: the
// document's opening up to its head block, under the heading given; the
// method's paragraphs; the fire-code verdict in a few words ("符合", or
// "不符合：" and the broken limits' figures; "—" without sentences).
void AppendSheetOpening(std::string& out, std::string_view heading, const SheetHead& head);
enum class SheetPart { Precision, CodeMethod, WayOutMethod, FireCodesMethod };
std::string_view SheetText(SheetPart part) noexcept;
void AppendFireCodeVerdict(std::string& out, const std::vector<std::string>& sentences);

// Today's date in the local time zone, as "2026-12-16".
std::string TodaysDate();

// Appends `text` to `out` for HTML text content: &, <, >, " and ' as
// character references; C0 controls (but tab, LF and CR) and DEL as their
// control pictures (U+2400 ...), since HTML cannot show them.
void AppendHtmlText(std::string& out, std::string_view text);

}  // namespace orifice::formats
