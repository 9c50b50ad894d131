// SPDX-License-Identifier: MIT
#include "formats/calc_sheet.hpp"

#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "calc/fire_codes.hpp"
#include "formats/messages.hpp"

#ifndef ORIFICE_VERSION
#error "ORIFICE_VERSION must be defined by the build"
#endif

namespace orifice::formats {
namespace {

// The document's own texts. The style is the sheet's only decoration; the
// fonts are the systems' own Song faces (Windows, macOS, Noto on Linux).
constexpr std::string_view kDocumentStart =
    "<!DOCTYPE html>\r\n"
    "<html lang=\"zh-CN\">\r\n"
    "<head>\r\n"
    "<meta charset=\"utf-8\">\r\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
    "'unsafe-inline'\">\r\n"
    "<meta name=\"generator\" content=\"orifice-calc " ORIFICE_VERSION "\">\r\n";

constexpr std::string_view kStyle =
    "<style>\r\n"
    "@page { size: A4; margin: 18mm 15mm 20mm 20mm;\r\n"
    "  @bottom-center { content: \"第 \" counter(page) \" 页，共 \" counter(pages) \" 页\"; font-size: 9pt; "
    "} }\r\n"
    "body { font-family: \"SimSun\", \"宋体\", \"Songti SC\", \"Noto Serif CJK SC\", \"Source Han Serif "
    "SC\",\r\n"
    "  \"Noto Sans CJK SC\", serif; font-size: 10.5pt; line-height: 1.5; margin: 0 auto; max-width: 180mm; "
    "}\r\n"
    "h1 { font-size: 18pt; text-align: center; margin: 0 0 8pt; letter-spacing: 0.3em; }\r\n"
    "h2 { font-size: 13pt; margin: 14pt 0 6pt; break-after: avoid; }\r\n"
    "h3 { font-size: 11pt; margin: 10pt 0 4pt; break-after: avoid; }\r\n"
    "table { border-collapse: collapse; width: 100%; }\r\n"
    "th, td { border: 0.75pt solid #000; padding: 2pt 4pt; vertical-align: top; text-align: left; }\r\n"
    "thead { display: table-header-group; }\r\n"
    "tr, h3, .keep { break-inside: avoid; }\r\n"
    ".as-typed, pre { white-space: pre-wrap; overflow-wrap: break-word; }\r\n"
    ".summary { font-size: 9.5pt; }\r\n"
    ".summary th { word-break: keep-all; }\r\n"
    ".summary .own { width: 4em; overflow-wrap: anywhere; }\r\n"
    ".summary .result { min-width: 8em; }\r\n"
    ".summary .verdict { min-width: 12em; }\r\n"
    ".figure { white-space: nowrap; }\r\n"
    ".known { min-width: 5em; }\r\n"
    "pre { font-family: inherit; margin: 0 0 4pt; }\r\n"
    ".blank { display: inline-block; min-width: 10em; border-bottom: 0.75pt solid #000; }\r\n"
    ".formula { margin: 4pt 0 4pt 2em; }\r\n"
    ".fault { color: #a00000; }\r\n"
    ".head th { width: 5em; }\r\n"
    "</style>\r\n"
    "</head>\r\n"
    "<body>\r\n";

constexpr std::string_view kMethod =
    "<section>\r\n"
    "<h2>一、计算方法</h2>\r\n"
    "<p>孔板的局部阻力系数按《建筑给水排水设计手册》的公式计算：</p>\r\n"
    "<p class=\"formula\">ξ = [1.75 × (D/d)² × (1.1 − (d/D)²) / (1.175 − (d/D)²) − 1]²</p>\r\n"
    "<p>水流通过孔板的水头损失（千帕）：</p>\r\n"
    "<p class=\"formula\">H = 10 × ξ × v² / (2 × 9.8)</p>\r\n"
    "<p>由要减的水压求孔径时，取所需的阻力系数 r = 2 × 9.8 × (10h) / (10v²)，令 c = √r + 1，"
    "x = (d/D)² 取方程 c·x² − (1.175c + 1.75)·x + 1.75 × 1.1 = 0 的较小根，则 d = D·√x。</p>\r\n"
    "<table>\r\n"
    "<thead><tr><th>符号</th><th>含义</th><th>单位</th></tr></thead>\r\n"
    "<tbody>\r\n"
    "<tr><td>D</td><td>管径，取公称直径（如DN65）的数值</td><td>毫米</td></tr>\r\n"
    "<tr><td>d</td><td>调压孔板的孔径</td><td>毫米</td></tr>\r\n"
    "<tr><td>v</td><td>管内流速</td><td>米/秒</td></tr>\r\n"
    "<tr><td>ξ</td><td>孔板的局部阻力系数（对管内流速水头）</td><td>—</td></tr>\r\n"
    "<tr><td>h</td><td>要减的水压</td><td>米水柱</td></tr>\r\n"
    "<tr><td>H</td><td>水流通过孔板的水头损失</td><td>千帕</td></tr>\r\n"
    "</tbody>\r\n"
    "</table>\r\n"
    "<p>单位换算：要减的水压按1米水柱等于10千帕换算为千帕；水头损失换算为米水柱时按1米水柱等于9.8千帕。</"
    "p>\r\n";

constexpr std::string_view kPrecision =
    "<p>每一步运算均按IEEE "
    "754双扩展精度（64位有效位）进行，结果保留两位小数，与计算程序窗口中的报告逐位相同。</p>\r\n";

// The fire codes' own method, for the rows calculated on it.
constexpr std::string_view kCodeMethod =
    "<p>计算依据为gb50974的各项，按GB 50974-2014《消防给水及消火栓系统技术规范》第10.3.3条"
    "（GB 50084-2017第9.3.3条同式）计算：</p>\r\n"
    "<p class=\"formula\">Hk = 0.01 × ζ1 × Vk² / (2g)（MPa），ζ1 = [1.75 × (di/dk)² × (1.1 − (dk/di)²) / "
    "(1.175 − (dk/di)²) − 1]²</p>\r\n"
    "<p>其中 di 为管道的内径，dk 为孔板孔口的计算内径，取孔口直径减1毫米；Vk 为孔板后管道内水的平均流速，"
    "给出流量 q（升/秒）时 Vk = 4q / (π di²)；g 取9.81米/秒²。由要减的水压 h（米水柱，Hk = 0.01h）求孔径时，"
    "r = 2g × h / Vk²，同上取较小根得 dk = di·√x，孔径 d = dk + 1毫米。条文公式在公开文本中为图片，"
    "本式由条文所列符号与单位复原。孔口直径不小于设置管段直径30%的校核，按管道内径 di 计。</p>\r\n";

constexpr std::string_view kWayOutMethod =
    "<p>按GB "
    "50974-2014计算的孔板不符合第10.3.1条时，先按第10.3.2条、第10.3.4条试设节流管：直径取上游管段内径的1/2，"
    "计算内径 dg 取其减1毫米，管内平均流速 Vg = Vk × (di/dg)²，"
    "水头损失 Hg = 0.01 × ζ2 × Vg² / (2g) + 0.0000107 × Vg² × Lj / dg^1.3（MPa，dg 以米计，ζ2 = 0.7），"
    "由要减的水压求长度 Lj；Vg 不应大于20米/秒、Lj 不宜小于1米。节流管不适用时，按第10.3.5条改设减压阀"
    "（消火栓栓口也可采用减压稳压消火栓）。第10.3.4条的公式在公开文本中为图片，本式由条文所列符号与单位复原，"
    "其第二项为原喷淋规范的管道沿程损失 i = 0.0000107 × V² / dj^1.3（MPa/米）。dg^1.3 "
    "以只用整数运算的幂函数计算，"
    "各平台结果逐位相同。</p>\r\n";

constexpr std::string_view kCodeCitations =
    "<li>GB 50974-2014《消防给水及消火栓系统技术规范》第10.3.3条</li>\r\n"
    "<li>GB 50084-2017《自动喷水灭火系统设计规范》第9.3.3条</li>\r\n";

constexpr std::string_view kFireCodesMethod =
    "<p>消防规范校核：GB 50084-2017第9.3.1条和GB 50974-2014第10.3.1条规定，孔口直径不应小于20毫米，"
    "且不应小于设置管段直径的30%；减压孔板应设在直径不小于50毫米的水平直管段上。"
    "孔径与管径按计算结果（或输入的孔径）的精确十进制数值比较；其余规定须另行确认。</p>\r\n";

// The engineer's own columns that the summary shows (the first ones, such
// as 编号, 楼层, 立管); every own column is in each row's heading.
constexpr std::size_t kSummaryOwnColumns = 3;

// The summary's columns after the engineer's own.
constexpr std::string_view kSummaryColumns =
    "<th>管径</th><th>已知</th><th>流速<br>(米/秒)</th><th class=\"result\">计算结果</th>";

constexpr std::string_view kFireCodesCitations =
    "<li>GB 50084-2017《自动喷水灭火系统设计规范》第9.3.1条</li>\r\n"
    "<li>GB 50974-2014《消防给水及消火栓系统技术规范》第10.3.1条</li>\r\n";

void AppendHtmlLine(std::string& out, std::string_view open, std::string_view text, std::string_view close) {
  out += open;
  AppendHtmlText(out, text);
  out += close;
}

// A value of the head block: the text, or a line to write it on.
void AppendHeadValue(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "<span class=\"blank\"></span>";
  } else {
    AppendHtmlText(out, text);
  }
}

// The verdict of the fire-code check in a few words: the figures each broken
// limit's sentence states before its "：", or that none is broken. The last
// sentence is always the reminder.
}  // namespace

void AppendFireCodeVerdict(std::string& out, const std::vector<std::string>& sentences) {
  if (sentences.empty()) {
    out += "—";
    return;
  }
  if (sentences.size() == 1) {
    out += "符合";
    return;
  }
  out += "<span class=\"fault\">不符合：";
  for (std::size_t i = 0; i + 1 < sentences.size(); ++i) {
    const std::string_view sentence = sentences[i];
    if (i > 0) out += "；";
    AppendHtmlText(out, sentence.substr(0, sentence.find("：")));
  }
  out += "</span>";
}

void AppendSheetOpening(std::string& out, std::string_view heading, const SheetHead& head) {
  out += kDocumentStart;
  AppendHtmlLine(out, "<title>", heading, "");
  if (!head.project.empty()) AppendHtmlLine(out, " — ", head.project, "");
  out += "</title>\r\n";
  if (head.landscape) {
    // A4 across: the page's width less its margins.
    std::string style(kStyle);
    style.replace(style.find("size: A4;"), 9, "size: A4 landscape;");
    style.replace(style.find("max-width: 180mm;"), 17, "max-width: 262mm;");
    out += style;
  } else {
    out += kStyle;
  }
  AppendHtmlLine(out, "<header>\r\n<h1>", heading,
                 "</h1>\r\n<table class=\"head\">\r\n<tr><th>工程名称</th><td colspan=\"3\">");
  AppendHeadValue(out, head.project);
  out += "</td></tr>\r\n<tr><th>设计</th><td>";
  AppendHeadValue(out, head.designer);
  out += "</td><th>校对</th><td>";
  AppendHeadValue(out, head.checker);
  out += "</td></tr>\r\n<tr><th>日期</th><td>";
  AppendHeadValue(out, head.date);
  out += "</td><th>计算程序</th><td>减压孔板的计算 orifice-calc " ORIFICE_VERSION
         "</td></tr>\r\n"
         "</table>\r\n</header>\r\n";
}

std::string_view SheetText(SheetPart part) noexcept {
  switch (part) {
    case SheetPart::Precision:
      return kPrecision;
    case SheetPart::CodeMethod:
      return kCodeMethod;
    case SheetPart::WayOutMethod:
      return kWayOutMethod;
    case SheetPart::FireCodesMethod:
      return kFireCodesMethod;
  }
  return {};
}

namespace {

// Collects the rows and writes the document when the input has ended.
class SheetWriter final : public BatchSink {
 public:
  explicit SheetWriter(const SheetHead& head) : head_(head) {}

  void Header(std::string&, const std::vector<std::string>& header, const BatchColumns& columns) override {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (columns.IsOwn(i)) ownColumns_.emplace_back(i, header[i]);
    }
  }

  std::string Row(std::string&, const BatchRow& row) override {
    if (row.number > kMaxSheetRows) {
      return "a calculation sheet holds at most " + std::to_string(kMaxSheetRows) + " rows (split the file)";
    }
    const std::size_t summaryBefore = summary_.size(), detailsBefore = details_.size();
    AppendSummary(row);
    AppendDetails(row);
    if (summary_.size() + details_.size() > kMaxSheetRowBytes) {  // the row is not kept
      summary_.resize(summaryBefore);
      details_.resize(detailsBefore);
      return "a calculation sheet holds at most " + std::to_string(kMaxSheetRowBytes >> 20) +
             " MiB of rows, and this row would pass that (split the file, or shorten its own columns)";
    }
    return {};
  }

  bool StreamsRows() const override { return false; }

  void End(std::string& out, std::string_view problem) override {
    AppendSheetOpening(out, "减压孔板计算书", head_);
    if (manualRows_ || !codeRows_) out += kMethod;
    if (codeRows_) {
      if (!manualRows_) out += "<section>\r\n<h2>一、计算方法</h2>\r\n";
      out += kCodeMethod;
    }
    out += kPrecision;
    if (head_.fireCodes) out += kFireCodesMethod;
    if (deviceRows_ != 0) out += kWayOutMethod;
    out += "</section>\r\n";

    out += "<section>\r\n<h2>二、计算汇总</h2>\r\n<table class=\"summary\">\r\n<thead><tr><th>序号</th>";
    for (std::size_t k = 0; k < ownColumns_.size() && k < kSummaryOwnColumns; ++k) {
      AppendHtmlLine(out, "<th class=\"as-typed own\"><bdi>", ownColumns_[k].second, "</bdi></th>");
    }
    out += kSummaryColumns;
    if (head_.fireCodes) out += "<th class=\"verdict\">消防规范校核</th>";
    out += "</tr></thead>\r\n<tbody>\r\n";
    out += summary_;
    out += "</tbody>\r\n</table>\r\n";
    if (summary_.empty()) out += "<p>文件中没有计算行。</p>\r\n";
    if (ownColumns_.size() > kSummaryOwnColumns) {
      // The table keeps to the page's width: the other own columns are in
      // each row's heading below.
      out += "<p>表中列出文件的前" + std::to_string(kSummaryOwnColumns) + "个自有列，其余（";
      for (std::size_t k = kSummaryOwnColumns; k < ownColumns_.size(); ++k) {
        if (k > kSummaryOwnColumns) out += "、";
        AppendHtmlLine(out, "<bdi>", ownColumns_[k].second, "</bdi>");
      }
      out += "）见各项计算。</p>\r\n";
    }
    out += "</section>\r\n";

    if (!details_.empty()) {
      out += "<section>\r\n<h2>三、逐项计算</h2>\r\n";
      out += details_;
      out += "</section>\r\n";
    }
    if (!problem.empty()) {
      out += "<section class=\"fault\">\r\n<h2>输入文件有误，计算到此为止</h2>\r\n";
      AppendHtmlLine(out, "<p class=\"as-typed\">", Localized(problem, Language::Chinese), "</p>\r\n");
      out += "</section>\r\n";
    }
    out += "<section>\r\n<h2>";
    out += details_.empty() ? "三" : "四";
    out += "、计算依据</h2>\r\n<ol>\r\n";
    if (manualRows_ || !codeRows_) out += "<li>《建筑给水排水设计手册》</li>\r\n";
    if (codeRows_) out += kCodeCitations;
    if (deviceRows_ != 0) {
      out +=
          "<li>GB "
          "50974-2014《消防给水及消火栓系统技术规范》第10.3.2条、第10.3.4条、第10.3.5条、第7.4.12条</li>\r\n";
    }
    if (head_.fireCodes) out += kFireCodesCitations;
    out += "</ol>\r\n</section>\r\n</body>\r\n</html>\r\n";
  }

 private:
  // The summary's result cell's content: the figure, the error or no result.
  void AppendResult(const BatchRow& row) {
    const CalcResults& found = *row.found;
    const bool bore = row.page == CalcPage::Bore;
    switch (found.kind) {
      case CalcOutcome::Report:
        if (row.code != nullptr) {
          if (bore) {
            AppendHtmlLine(summary_, "孔径 <span class=\"figure\">d = ", row.code->boreMm, " 毫米</span>");
            AppendHtmlLine(summary_, "（dk = ", row.code->calculationBoreMm, " 毫米）");
          } else {
            AppendHtmlLine(summary_, "水头损失 <span class=\"figure\">Hk = ", row.code->lossMPa,
                           " MPa</span>");
            AppendHtmlLine(summary_, " = <span class=\"figure\">", row.code->lossKPa, " 千帕</span>");
          }
          summary_ += "<br>GB 50974-2014第10.3.3条";
        } else if (bore) {
          AppendHtmlLine(summary_, "孔径 <span class=\"figure\">d = ", found.results.boreMm, " 毫米</span>");
        } else {
          AppendHtmlLine(summary_, "水头损失 <span class=\"figure\">H = ", found.results.lossKPa,
                         " 千帕</span>");
          AppendHtmlLine(summary_, " = <span class=\"figure\">", found.results.lossMetres, " 米水柱</span>");
        }
        break;
      case CalcOutcome::InputError:
        AppendHtmlLine(summary_, "<span class=\"fault\">", found.message, "</span>");
        break;
      case CalcOutcome::NoChange:
        summary_ += "<span class=\"fault\">无计算结果（这组数据无法计算）</span>";
        break;
    }
  }

  void AppendSummary(const BatchRow& row) {
    const bool bore = row.page == CalcPage::Bore;
    if (row.code != nullptr) {
      ++codeRows_;
    } else {
      ++manualRows_;
    }
    summary_ += "<tr><td>";
    summary_ += std::to_string(row.number);
    summary_ += "</td>";
    for (std::size_t k = 0; k < ownColumns_.size() && k < kSummaryOwnColumns; ++k) {
      AppendHtmlLine(summary_, "<td class=\"as-typed own\"><bdi>", (*row.fields)[ownColumns_[k].first],
                     "</bdi></td>");
    }
    const CodePageTexts* codeTexts = row.codeTexts;
    AppendHtmlLine(summary_, "<td class=\"as-typed\">", row.texts.size, "");
    if (codeTexts != nullptr && !codeTexts->inner.empty()) {
      AppendHtmlLine(summary_, "<br>di = ", codeTexts->inner, " 毫米");
    }
    summary_ += "</td>";
    AppendHtmlLine(summary_, bore ? "<td class=\"as-typed known\">h = " : "<td class=\"as-typed known\">d = ",
                   row.texts.first, bore ? " 米</td>" : " 毫米</td>");
    if (codeTexts != nullptr && codeTexts->flow) {
      AppendHtmlLine(summary_, "<td class=\"as-typed\">q = ", *codeTexts->flow, " 升/秒");
      if (!row.code->velocity.empty()) AppendHtmlLine(summary_, "<br>Vk = ", row.code->velocity, "");
      summary_ += "</td><td class=\"result\">";
    } else {
      AppendHtmlLine(summary_, "<td class=\"as-typed\">", row.texts.velocity, "</td><td class=\"result\">");
    }
    AppendResult(row);
    summary_ += "</td>";
    if (row.fireCodes != nullptr) {
      summary_ += "<td class=\"verdict\">";
      AppendFireCodeVerdict(summary_, *row.fireCodes);
      if (row.wayOut != nullptr && row.wayOut->device == Device::Restrictor) {
        ++deviceRows_;
        AppendHtmlLine(summary_, "<br>改设节流管：<span class=\"figure\">d = ", row.wayOut->diameterMm,
                       " 毫米</span>，");
        AppendHtmlLine(summary_, "<span class=\"figure\">Lj = ", row.wayOut->lengthM, " 米</span>");
      } else if (row.wayOut != nullptr && row.wayOut->device == Device::Valve) {
        ++deviceRows_;
        summary_ += "<br>改设减压阀";
      }
      summary_ += "</td>";
    }
    summary_ += "</tr>\r\n";
  }

  void AppendDetails(const BatchRow& row) {
    const CalcResults& found = *row.found;
    // The heading stays with the report; the sentences after it may go on
    // to the next page.
    details_ += "<article>\r\n<div class=\"keep\">\r\n<h3>第";
    details_ += std::to_string(row.number);
    details_ += "项";
    if (row.line != 0) {
      details_ += "（输入文件第";
      details_ += std::to_string(row.line);
      details_ += "行）";
    }
    for (std::size_t i = 0; i < ownColumns_.size(); ++i) {
      details_ += i == 0 ? "　" : "；";
      AppendHtmlLine(details_, "<bdi>", ownColumns_[i].second, "</bdi>：");
      AppendHtmlLine(details_, "<bdi>", (*row.fields)[ownColumns_[i].first], "</bdi>");
    }
    details_ += "</h3>\r\n";
    switch (found.kind) {
      case CalcOutcome::Report:
        AppendHtmlLine(details_, "<pre>",
                       row.code != nullptr ? CodeOutcomeOf(row.page, *row.codeTexts, *row.code).reportText
                                           : ReportText(row.page, ReportEchoes(row.texts, found.results)),
                       "</pre>\r\n");
        break;
      case CalcOutcome::InputError:
        AppendHtmlLine(details_, "<p class=\"fault\">", found.message, "</p>\r\n");
        break;
      case CalcOutcome::NoChange:
        details_ +=
            "<p class=\"fault\">这组数据无计算结果（运算无法进行，如流速为0或管径无法识别）。</p>\r\n";
        break;
    }
    details_ += "</div>\r\n";
    if (row.fireCodes != nullptr && !row.fireCodes->empty()) {
      details_ += "<ul>\r\n";
      for (const std::string& sentence : *row.fireCodes)
        AppendHtmlLine(details_, "<li>", sentence, "</li>\r\n");
      if (row.wayOut != nullptr) {
        for (const std::string& sentence : row.wayOut->sentences)
          AppendHtmlLine(details_, "<li>", sentence, "</li>\r\n");
      }
      details_ += "</ul>\r\n";
    }
    details_ += "</article>\r\n";
  }

  const SheetHead& head_;
  std::vector<std::pair<std::size_t, std::string>> ownColumns_;
  std::string summary_;
  std::string details_;
  std::size_t manualRows_ = 0, codeRows_ = 0;  // the rows of each basis, for the method and the citations
  std::size_t deviceRows_ = 0;                 // rows offered a restrictor or a valve
};

}  // namespace

void AppendHtmlText(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&#39;";
        continue;
      case '\t':
      case '\n':
      case '\r':
        out += c;
        continue;
      default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F) {  // U+2400 + c, and U+2421 for DEL: E2 90 80 ...
      const unsigned picture = byte == 0x7F ? 0x21 : byte;
      out += '\xE2';
      out += '\x90';
      out += static_cast<char>(0x80 + picture);
    } else {
      out += c;
    }
  }
}

int RunSheet(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err, const SheetHead& head,
             const BatchOptions& options) noexcept {
  BatchOptions sheetOptions = options;
  sheetOptions.fireCodes = head.fireCodes;
  SheetWriter sheet(head);
  return RunBatchRows(in, inputName, out, err, sheetOptions, sheet);
}

std::string SingleSheet(CalcPage page, const PageTexts& texts, const SheetHead& head, char separator) {
  SheetWriter sheet(head);
  const CalcResults found = CalculatePageResults(page, texts, separator);
  std::optional<std::vector<std::string>> sentences;
  if (head.fireCodes) sentences = FireCodeSentences(page, texts.size, texts.first, found, separator);
  const std::vector<std::string> fields;
  std::string out;
  sheet.Header(out, fields, BatchColumns{});
  sheet.Row(out, BatchRow{1, 0, &fields, page, texts, &found, sentences ? &*sentences : nullptr});
  sheet.End(out, {});
  return out;
}

std::string SingleCodeSheet(CalcPage page, const CodePageTexts& texts, const SheetHead& head,
                            char separator) {
  SheetWriter sheet(head);
  const CodeResults code = CalculateCodeResults(page, texts, separator);
  const CalcResults found = AsCalcResults(code);
  std::optional<std::vector<std::string>> sentences;
  // With the check, the way out when the plate may not be used, as a file's
  // sheet gives it for such a row.
  WayOut wayOut;
  if (head.fireCodes) {
    sentences = CodeFireCodeSentences(page, texts, code, separator);
    wayOut = CodeWayOut(code, *sentences, separator);
  }
  const std::vector<std::string> fields;
  std::string out;
  sheet.Header(out, fields, BatchColumns{});
  sheet.Row(out, BatchRow{1,
                          0,
                          &fields,
                          page,
                          {texts.size, texts.first, texts.velocity},
                          &found,
                          sentences ? &*sentences : nullptr,
                          &texts,
                          &code,
                          head.fireCodes ? &wayOut : nullptr});
  sheet.End(out, {});
  return out;
}

std::string TodaysDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  if (localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) {
    return {};
  }
  return text;
}

}  // namespace orifice::formats
