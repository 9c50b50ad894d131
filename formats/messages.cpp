// SPDX-License-Identifier: MIT
#include "formats/messages.hpp"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace orifice::formats {
namespace {

// A form of the catalogue: the English message with its variable parts
// marked, and the Chinese with {1}, {2} ... for those parts in order.
//   {n}  digits, kept
//   {s}  any text, kept
//   {m}  a message of its own, translated by the whole catalogue
//   {p}  what is wrong with a value, translated by kValueProblems
//   {r}  the lines before the current one ("lines 1-41 are")
//   {u}  a unit, or what a number stands for
//   {f}  a riser file's column
struct Form {
  std::string_view english, chinese;
};

// Longer forms of one beginning come before the shorter ones.
constexpr Form kForms[] = {
    {"line {n}: {m}", "第{1}行：{2}"},
    // The CSV reader.
    {"the input could not be read", "输入无法读取"},
    {"the input is UTF-16 (Excel's \"Unicode text\") with a character cut or unpaired: save it again as "
     "\"CSV UTF-8\" or \"CSV (逗号分隔)\"",
     "输入是UTF-16（Excel的“Unicode文本”），其中有不完整或不成对的字符：请另存为“CSV UTF-8”或“CSV "
     "(逗号分隔)”"},
    {"the input is GB18030, which this system cannot read (its C library has no GB18030 converter)",
     "输入是GB18030，本系统无法读取（其C库没有GB18030转换器）"},
    {"the input is not valid GB18030", "输入不是有效的GB18030"},
    {"this line is not GB18030, which {r}: save the whole file again in one encoding, as \"CSV (逗号分隔)\"",
     "此行不是GB18030，而{1}是：请将整个文件以同一种编码另存为“CSV (逗号分隔)”"},
    {"this line is not UTF-8, which {r} (is it pasted from a GB18030 file?): save the whole file again in "
     "one "
     "encoding, as \"CSV UTF-8\"",
     "此行不是UTF-8，而{1}是（是否从GB18030文件粘贴而来？）：请将整个文件以同一种编码另存为“CSV UTF-8”"},
    {"this line reads as GB18030, while {r} UTF-8 (is it pasted from a GB18030 file?): save the whole file "
     "again "
     "in one encoding, as \"CSV UTF-8\", or give --encoding utf-8 if the line is right as it stands",
     "此行读作GB18030，而{1}是UTF-8（是否从GB18030文件粘贴而来？）：请将整个文件以同一种编码另存为“CSV "
     "UTF-8”；若此行本身无误，请指定 --encoding utf-8"},
    {"this line is UTF-8, while {r} GB18030 (is it pasted from a UTF-8 file?): save the whole file again in "
     "one "
     "encoding, as \"CSV (逗号分隔)\", or give --encoding gb18030 if the line is right as it stands",
     "此行是UTF-8，而{1}是GB18030（是否从UTF-8文件粘贴而来？）：请将整个文件以同一种编码另存为“CSV "
     "(逗号分隔)”；若此行本身无误，请指定 --encoding gb18030"},
    {"the file is UTF-16 (Excel's \"Unicode text\"), not the encoding that --encoding names: leave "
     "--encoding "
     "out, or save it again as \"CSV UTF-8\" or \"CSV (逗号分隔)\"",
     "文件是UTF-16（Excel的“Unicode文本”），不是 --encoding 指定的编码：请去掉 --encoding，或另存为“CSV "
     "UTF-8”或“CSV (逗号分隔)”"},
    {"the input is neither UTF-8 nor GB18030: save the file again as \"CSV UTF-8\" or \"CSV (逗号分隔)\"",
     "输入既不是UTF-8也不是GB18030：请另存为“CSV UTF-8”或“CSV (逗号分隔)”"},
    {"a quoted field is never closed", "引号中的字段没有结束引号"},
    {"a field is longer than {n} bytes: {s}", "字段长于{1}字节：{2}"},
    {"a closing quote must be followed by a comma or the end of the line", "结束引号之后须是逗号或行尾"},
    {"a quote inside an unquoted field (quote the whole field)",
     "未加引号的字段中有引号（请给整个字段加引号）"},
    {"more than {n} fields", "多于{1}个字段"},
    {"a field is not valid UTF-8", "字段不是有效的UTF-8"},
    // The batch and the sheet.
    {"expected 4 fields (page,size,first,velocity), found more",
     "应有4个字段（page,size,first,velocity），实有更多"},
    {"expected 4 fields (page,size,first,velocity), found {n}",
     "应有4个字段（page,size,first,velocity），实有{1}个"},
    {"expected {n} fields (one for each column of the header), found more",
     "应有{1}个字段（表头每列一个），实有更多"},
    {"expected {n} fields (one for each column of the header), found {n}",
     "应有{1}个字段（表头每列一个），实有{2}个"},
    {"the header has more than {n} columns", "表头多于{1}列"},
    {"the header row page,size,first,velocity is missing", "缺少表头行 page,size,first,velocity"},
    {"unknown page {s} (bore or loss)", "未知的page {1}（应为bore或loss）"},
    {"the header names the column {s} twice", "表头中列{1}出现了两次"},
    {"the header has no column {s} (it needs page, size, first and velocity, in any order)",
     "表头缺少列{1}（须有page、size、first、velocity四列，顺序不限）"},
    {"a calculation sheet holds at most {n} rows (split the file)", "一份计算书最多{1}行（请拆分文件）"},
    {"a calculation sheet holds at most {n} MiB of rows, and this row would pass that (split the file, or "
     "shorten its own columns)",
     "一份计算书的各行最多{1} MiB，此行将超出（请拆分文件，或缩短自有列）"},
    {"stopped by {s} after {n} rows; the output took no more within half a second, and the {n} rows after "
     "them "
     "were not written; it ends inside row {n}",
     "因{1}停止，已写出{2}行；输出在半秒内不再接收，其后{3}行未写出；输出止于第{4}行中间"},
    {"stopped by {s} after {n} rows; the output took no more within half a second, and the {n} rows after "
     "them "
     "were not written",
     "因{1}停止，已写出{2}行；输出在半秒内不再接收，其后{3}行未写出"},
    {"stopped by {s} after {n} rows; it ends inside row {n}", "因{1}停止，已写出{2}行；输出止于第{3}行中间"},
    {"stopped by {s} after {n} rows; the output took no more within half a second, and the document ends "
     "after "
     "{n} of its {n} bytes: it is not whole",
     "因{1}停止，计算书含{2}行；输出在半秒内不再接收，文档只写出了其{4}字节中的{3}字节，不完整"},
    {"stopped by {s} after {n} rows", "因{1}停止，已写出{2}行"},
    {"the results could not be written", "结果无法写出"},
    {"out of memory", "内存不足"},
    {"warning: too little Chinese text to tell UTF-8 from GB18030 for certain; read as {s}: if the text "
     "looks "
     "wrong, give --encoding {s}",
     "提示：中文字太少，无法确定是UTF-8还是GB18030；已按{1}读入：若文字不对，请指定 --encoding {2}"},
    // The riser.
    {"the header row elevation,size,inner,flow is missing", "缺少表头行 elevation,size,inner,flow"},
    {"the header has no column {s} (a riser file needs elevation, size, inner and flow, in any order)",
     "表头缺少列{1}（立管文件须有elevation、size、inner、flow四列，顺序不限）"},
    {"a riser file holds at most {n} outlets (split the file)", "一个立管文件最多{1}个栓口（请拆分文件）"},
    {"a riser file holds at most {n} MiB of fields (shorten its own columns)",
     "一个立管文件的字段最多{1} MiB（请缩短自有列）"},
    {"stopped by signal {n} after reading {n} outlets; nothing was written",
     "因信号{1}停止，已读入{2}个栓口；未写出任何结果"},
    {"size is not a nominal size (DN15 to DN150): {s}", "管径(size)不是公称直径（DN15至DN150）：{1}"},
    {"inner: the branch's inner diameter {s} mm is larger than the riser's, {s} mm",
     "内径(inner)：支管内径{1}毫米大于立管内径{2}毫米"},
    {"{f} {p}", "{1}{2}"},
    {"--{s} ({s}) {p}", "{2}（--{1}）{3}"},
    // The web page's module: a text given to a command (a field, the file's
    // name) that is not UTF-8.
    {"the texts must be UTF-8", "文字须是UTF-8"},
};

// What is wrong with a value of the riser or of an outlet.
constexpr Form kValueProblems[] = {
    {"is empty", "为空"},
    {"is not a number: {s}", "不是数：{1}"},
    {"must be above {s} and at most {s} {u}, not {s}", "须大于{1}且不大于{2}{3}，不能是{4}"},
    {"must be at least {s} and at most {s} {u}, not {s}", "须不小于{1}且不大于{2}{3}，不能是{4}"},
    {"gives no friction: {s}", "算不出沿程损失：{1}"},
};

constexpr Form kUnits[] = {
    {"MPa (the ceiling)", "MPa（上限）"},
    {"MPa (the target)", "MPa（目标动压）"},
    {"MPa", "MPa"},
    {"mm", "毫米"},
    {"m", "米"},
    {"L/s", "升/秒"},
    {"(the Hazen-Williams coefficient)", "（海澄-威廉系数）"},
    {"(a share of the friction: 0.2 is 20 %)", "（占沿程损失的比例：0.2即20%）"},
};

constexpr Form kRiserColumns[] = {
    {"elevation", "标高(elevation)"},
    {"size", "管径(size)"},
    {"inner", "内径(inner)"},
    {"flow", "流量(flow)"},
};

std::atomic<int> styleLanguage{0};
std::atomic<bool> styleProgramName{true};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Translated(std::string_view english, const Form* forms, std::size_t count, bool& found);

// Matches `pattern` against all of `text`, the parts' Chinese into `parts`.
bool Match(std::string_view pattern, std::string_view text, std::vector<std::string>& parts) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() != '{' || pattern.size() < 3 || pattern[2] != '}') {
    const std::size_t literal = std::min(pattern.find('{', 1), pattern.size());
    if (text.substr(0, literal) != pattern.substr(0, literal)) return false;
    return Match(pattern.substr(literal), text.substr(literal), parts);
  }
  const char kind = pattern[1];
  const std::string_view rest = pattern.substr(3);
  const auto tryPart = [&](std::size_t length, std::string chinese) {
    parts.push_back(std::move(chinese));
    if (Match(rest, text.substr(length), parts)) return true;
    parts.pop_back();
    return false;
  };
  switch (kind) {
    case 'n': {
      std::size_t digits = 0;
      while (digits < text.size() && IsDigit(text[digits])) ++digits;
      return digits > 0 && tryPart(digits, std::string(text.substr(0, digits)));
    }
    case 'r': {
      if (text.substr(0, 9) == "line 1 is") return tryPart(9, "第1行");
      if (text.substr(0, 26) == "the file's other lines are") return tryPart(26, "文件的其余各行");
      if (text.substr(0, 8) != "lines 1-") return false;
      std::size_t end = 8;
      while (end < text.size() && IsDigit(text[end])) ++end;
      if (end == 8 || text.substr(end, 4) != " are") return false;
      return tryPart(end + 4, "第1至" + std::string(text.substr(8, end - 8)) + "行");
    }
    case 'u':
    case 'f': {
      const Form* table = kind == 'u' ? kUnits : kRiserColumns;
      const std::size_t count = kind == 'u' ? std::size(kUnits) : std::size(kRiserColumns);
      for (std::size_t k = 0; k < count; ++k) {
        if (text.substr(0, table[k].english.size()) == table[k].english &&
            tryPart(table[k].english.size(), std::string(table[k].chinese))) {
          return true;
        }
      }
      return false;
    }
    default:  // s, m, p: the shortest text that lets the rest match
      for (std::size_t length = 1; length <= text.size(); ++length) {
        const std::string_view part = text.substr(0, length);
        bool found = true;
        std::string chinese = kind == 's' ? std::string(part)
                              : kind == 'm'
                                  ? Translated(part, kForms, std::size(kForms), found)
                                  : Translated(part, kValueProblems, std::size(kValueProblems), found);
        if (!found) continue;
        if (tryPart(length, std::move(chinese))) return true;
      }
      return false;
  }
}

// The Chinese of `english` by the first of `forms` that matches it whole;
// `found` false, and the English, when none does.
std::string Translated(std::string_view english, const Form* forms, std::size_t count, bool& found) {
  std::vector<std::string> parts;
  for (std::size_t k = 0; k < count; ++k) {
    parts.clear();
    if (!Match(forms[k].english, english, parts)) continue;
    std::string chinese;
    const std::string_view form = forms[k].chinese;
    for (std::size_t at = 0; at < form.size(); ++at) {
      if (form[at] == '{' && at + 2 < form.size() && IsDigit(form[at + 1]) && form[at + 2] == '}') {
        const auto index = static_cast<std::size_t>(form[at + 1] - '1');
        if (index < parts.size()) chinese += parts[index];
        at += 2;
      } else {
        chinese += form[at];
      }
    }
    found = true;
    return chinese;
  }
  found = false;
  return std::string(english);
}

}  // namespace

Language LanguageOfLocale(std::string_view name) noexcept {
  return name.substr(0, 2) == "zh" ? Language::Chinese : Language::English;
}

Language LanguageOfEnvironment() noexcept {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
  }
  return Language::English;
}

void SetMessageStyle(MessageStyle style) noexcept {
  styleLanguage.store(style.language == Language::Chinese ? 1 : 0);
  styleProgramName.store(style.programName);
}

MessageStyle CurrentMessageStyle() noexcept {
  return MessageStyle{styleLanguage.load() == 1 ? Language::Chinese : Language::English,
                      styleProgramName.load()};
}

std::string Localized(std::string_view english, Language language) {
  if (language == Language::English) return std::string(english);
  bool found = false;
  return Translated(english, kForms, std::size(kForms), found);
}

void WriteMessage(std::FILE* err, std::string_view inputName, std::string_view english) noexcept {
  const MessageStyle style = CurrentMessageStyle();
  const bool chinese = style.language == Language::Chinese;
  const char* const colon = chinese ? "：" : ": ";
  std::string text;
  try {
    text = Localized(english, style.language);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "orifice-calc: %.*s%s%.*s\n", static_cast<int>(inputName.size()), inputName.data(),
                 inputName.empty() ? "" : ": ", static_cast<int>(english.size()), english.data());
    return;
  }
  if (style.programName) std::fprintf(err, "orifice-calc%s", colon);
  if (!inputName.empty()) {
    std::fprintf(err, "%.*s%s", static_cast<int>(inputName.size()), inputName.data(), colon);
  }
  std::fprintf(err, "%s\n", text.c_str());
}

}  // namespace orifice::formats
