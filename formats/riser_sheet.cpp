// SPDX-License-Identifier: MIT
// The riser's calculation sheet: the riser's data, the method with its
// formulas, clauses and assumptions, a table of every outlet from the top
// down, and each outlet's walk and plate.
#include <string>
#include <string_view>
#include <vector>

#include "formats/riser.hpp"

namespace orifice::formats {
namespace {

void Html(std::string& out, std::string_view text) {
  AppendHtmlText(out, text);
}

// A text from the file: isolated, so that a direction control in it
// cannot turn what follows it.
void Typed(std::string& out, std::string_view text) {
  out += "<bdi>";
  AppendHtmlText(out, text);
  out += "</bdi>";
}

void DataRow(std::string& out, std::string_view label, std::string_view symbol, std::string_view value,
             std::string_view unit) {
  out += "<tr><th>";
  out += label;
  out += "</th><td>";
  out += symbol;
  out += "</td><td class=\"figure\">";
  Typed(out, value);
  out += "</td><td>";
  out += unit;
  out += "</td></tr>\r\n";
}

constexpr std::string_view kWalkMethod =
    "<p>各栓口在设计流量下、任何减压装置之前的动压，自供水点沿立管推算：</p>\r\n"
    "<p class=\"formula\">P = P0 − 0.01 × (z − z0) − hf − hj，hf = i × |z − z0|，hj = k × hf</p>\r\n"
    "<p class=\"formula\">i = 2.9 × 10⁻⁷ × q^1.852 / (C^1.852 × di^4.87)（MPa/米，q 以升/秒计，di "
    "以米计）</p>\r\n"
    "<p>沿程水头损失按GB 50974-2014第10.1.2条第3款的海澄-威廉公式计算；条文公式在公开文本中为图片，"
    "本式由条文所列符号与单位复原，其系数与国际单位制的海澄-威廉公式（10.67，米与立方米/秒）"
    "换算到本式单位的2.95 × 10⁻⁷相符。局部水头损失按第10.1.6条取沿程损失的比例 k。"
    "栓口动压大于上限时，需消除的水头 h = 100 × (P − Pt)（米），Pt 为减压后的目标动压；"
    "孔板按下式由 h 求孔径，h 取表中所列两位小数的数值，以便按表复核。</p>\r\n"
    "<p>计算假定：</p>\r\n<ul>\r\n"
    "<li>按设计流量工况计算：立管自供水点至各栓口均通过设计流量 q，单位长度沿程损失 i 沿立管不变；</li>\r\n"
    "<li>立管竖直，供水点至栓口的管长取两者的标高差；低于供水点的栓口得到高差，沿程损失照计；</li>\r\n"
    "<li>1米水柱按0.01MPa换算，与规范公式（如第10.3.3条 Hk = 0.01ζ1Vk²/2g）一致，"
    "使高差与孔板所消除的水头同一尺度；按20℃水的重度计为0.00979MPa，相差约2%；</li>\r\n"
    "<li>立管至栓口的支管不计损失，孔板设在支管上，按栓口流量计算；</li>\r\n"
    "<li>每一步运算均按IEEE 754双扩展精度（64位有效位）进行，幂函数只用整数运算，各平台结果逐位相同；"
    "压力保留三位小数（MPa），长度、水头与孔径保留两位小数。</li>\r\n"
    "</ul>\r\n";

void AppendData(std::string& out, const RiserRun& run, const RiserOptions& options) {
  const RiserTexts& t = options.riser;
  const RiserSettings& s = run.settings;
  out +=
      "<section>\r\n<h2>一、立管数据</h2>\r\n<table>\r\n<thead><tr><th>项目</th><th>符号</th><th>数值</th>"
      "<th>单位</th></tr></thead>\r\n<tbody>\r\n";
  DataRow(out, "供水点的动压（设计流量下）", "P0", t.supply, "MPa");
  DataRow(out, "供水点的标高", "z0", t.at, "米");
  DataRow(out, "立管内径", "di", t.riserInner, "毫米");
  DataRow(out, "立管设计流量", "q", t.riserFlow, "升/秒");
  DataRow(out, "海澄-威廉系数", "C", t.c, "—");
  DataRow(out, "局部损失占沿程损失的比例", "k", t.local, "—");
  DataRow(out, "单位长度沿程损失（计算值）", "i", FormatDecimals(s.frictionPerMetre, 7, options.separator),
          "MPa/米");
  DataRow(out, "栓口动压上限", "Pmax", s.ceilingText, "MPa");
  DataRow(out, "减压后的目标动压", "Pt", s.targetText, "MPa");
  DataRow(out, "栓口最低动压", "Pmin", s.minimumText, "MPa");
  out += "</tbody>\r\n</table>\r\n";
  out +=
      "<p>上限0.50MPa与最低动压0.35MPa（高层建筑等场所；其他场所0.25MPa）见GB 50974-2014第7.4.12条；"
      "栓口动压大于0.70MPa时必须设置减压装置。</p>\r\n</section>\r\n";
}

void AppendMethod(std::string& out, const RiserRun& run, const RiserOptions& options) {
  out += "<section>\r\n<h2>二、计算方法</h2>\r\n";
  out += kWalkMethod;
  out += SheetText(SheetPart::CodeMethod);
  if (options.fireCodes) out += SheetText(SheetPart::FireCodesMethod);
  bool ways = false;
  for (const RiserRow& row : run.rows) ways = ways || row.outlet.wayOut.device != Device::None;
  if (ways) out += SheetText(SheetPart::WayOutMethod);
  out += "</section>\r\n";
}

// The device cell of the summary: the bore, the restrictor or the valve.
void AppendDevice(std::string& out, const RiserOutlet& o) {
  if (o.need != OutletNeed::Reduce) {
    out += "—";
    return;
  }
  switch (o.device) {
    case OutletDevice::Plate:
      out += "孔板 <span class=\"figure\">d = ";
      Html(out, o.plate.boreMm);
      out += " 毫米</span>";
      break;
    case OutletDevice::Restrictor:
      out += "节流管 <span class=\"figure\">d = ";
      Html(out, o.wayOut.diameterMm);
      out += " 毫米</span>，<span class=\"figure\">Lj = ";
      Html(out, o.wayOut.lengthM);
      out += " 米</span>";
      break;
    case OutletDevice::Valve:
      out += "减压阀（或减压稳压消火栓）";
      break;
    case OutletDevice::None:
      out += "<span class=\"fault\">";
      Html(out, o.plate.kind == CalcOutcome::InputError ? o.plate.message : "无计算结果");
      out += "</span>";
      break;
  }
}

void AppendSummary(std::string& out, const RiserRun& run, const RiserOptions& options) {
  // The short headings keep their words whole; the device and the check
  // take the width that is left.
  out +=
      "<section>\r\n<h2>三、各栓口计算汇总</h2>\r\n<table class=\"summary\">\r\n<thead><tr>"
      "<th class=\"figure\">序号</th>";
  if (run.columns.floor) out += "<th class=\"figure\">楼层</th>";
  out +=
      "<th class=\"figure\">标高<br>(米)</th><th class=\"figure\">栓口动压<br>(MPa)</th>"
      "<th class=\"figure\">是否超限</th><th "
      "class=\"figure\">需消除水头<br>(米)</th><th>孔板孔径或节流管</th>";
  if (options.fireCodes) out += "<th>校核</th>";
  out += "</tr></thead>\r\n<tbody>\r\n";
  std::size_t k = 0;
  for (const RiserRow& row : run.rows) {
    const RiserOutlet& o = row.outlet;
    out += "<tr><td>";
    out += std::to_string(++k);
    out += "</td>";
    if (run.columns.floor) {
      out += "<td class=\"as-typed\">";
      Typed(out, row.fields[*run.columns.floor]);
      out += "</td>";
    }
    out += "<td class=\"figure\">";
    Typed(out, row.fields[run.columns.elevation]);
    out += "</td><td class=\"figure\">";
    Html(out, o.pressureText);
    out += "</td><td>";
    switch (o.need) {
      case OutletNeed::None:
        out += o.belowMinimum ? "<span class=\"fault\">否，低于最低动压</span>" : "否，无需减压";
        break;
      case OutletNeed::Reduce:
        out += o.compulsory ? "是（大于0.70MPa）" : "是";
        break;
      case OutletNeed::Unreachable:
        out += "<span class=\"fault\">供水压力不足</span>";
        break;
    }
    out += "</td><td class=\"figure\">";
    if (o.headText.empty()) {
      out += "—";
    } else {
      Html(out, o.headText);
    }
    out += "</td><td>";
    AppendDevice(out, o);
    out += "</td>";
    if (options.fireCodes) {
      out += "<td>";
      AppendFireCodeVerdict(out, o.fireCodes);
      out += "</td>";
    }
    out += "</tr>\r\n";
  }
  out += "</tbody>\r\n</table>\r\n";
  if (run.rows.empty()) out += "<p>文件中没有栓口。</p>\r\n";
  out += "</section>\r\n";
}

void AppendWalk(std::string& out, const RiserRun& run, const RiserOutlet& o, const RiserOptions& options) {
  out += "<p>标高差 z − z0 = ";
  Html(out, o.riseText);
  out += " 米；沿程损失 hf = i × |z − z0| = ";
  Html(out, o.frictionText);
  out += " MPa；局部损失 hj = k × hf = ";
  Html(out, o.localText);
  out += " MPa；<br>栓口动压 P = ";
  Typed(out, options.riser.supply);
  out += " − 0.01 × (";
  Html(out, o.riseText);
  out += ") − ";
  Html(out, o.frictionText);
  out += " − ";
  Html(out, o.localText);
  out += " = <span class=\"figure\">";
  Html(out, o.pressureText);
  out += " MPa</span>。</p>\r\n";
  (void)run;
}

// An outlet's heading: its place in the list, its line and its own columns.
void AppendOutletHeading(std::string& out, const RiserRun& run, const RiserRow& row, std::size_t k) {
  out += "<article class=\"keep\">\r\n<h3>第";
  out += std::to_string(k);
  out += "个栓口（输入文件第";
  out += std::to_string(row.line);
  out += "行）";
  bool first = true;
  for (std::size_t i = 0; i < run.header.size(); ++i) {
    if (!run.columns.IsOwn(i)) continue;
    out += first ? "　" : "；";
    first = false;
    Typed(out, run.header[i]);
    out += "：";
    Typed(out, row.fields[i]);
  }
  out += "</h3>\r\n";
}

void AppendList(std::string& out, const std::vector<std::string>& first,
                const std::vector<std::string>& then) {
  out += "<ul>\r\n";
  for (const std::vector<std::string>* list : {&first, &then}) {
    for (const std::string& sentence : *list) {
      out += "<li>";
      Html(out, sentence);
      out += "</li>\r\n";
    }
  }
  out += "</ul>\r\n";
}

// The plate's report and its check, for an outlet that needs reducing.
void AppendPlate(std::string& out, const RiserOutlet& o) {
  if (o.plate.kind == CalcOutcome::Report) {
    out += "<pre>";
    Html(out, CodeOutcomeOf(CalcPage::Bore, o.PlateTexts(), o.plate).reportText);
    out += "</pre>\r\n";
  } else {
    out += "<p class=\"fault\">";
    Html(out,
         o.plate.kind == CalcOutcome::InputError ? o.plate.message : "这组数据无计算结果（运算无法进行）。");
    out += "</p>\r\n";
  }
  if (!o.fireCodes.empty()) AppendList(out, o.fireCodes, o.wayOut.sentences);
}

void AppendDetails(std::string& out, const RiserRun& run, const RiserOptions& options) {
  if (run.rows.empty()) return;
  out += "<section>\r\n<h2>四、逐个栓口计算</h2>\r\n";
  std::size_t k = 0;
  for (const RiserRow& row : run.rows) {
    const RiserOutlet& o = row.outlet;
    AppendOutletHeading(out, run, row, ++k);
    out += "<p>标高 z = ";
    Typed(out, row.fields[run.columns.elevation]);
    out += " 米，支管 ";
    Typed(out, o.size);
    out += "，内径 ";
    Typed(out, o.inner);
    out += " 毫米，栓口流量 ";
    Typed(out, o.flow);
    out += " 升/秒。</p>\r\n";
    AppendWalk(out, run, o, options);
    AppendList(out, o.notes, {});
    if (o.need == OutletNeed::Reduce) AppendPlate(out, o);
    out += "</article>\r\n";
  }
  out += "</section>\r\n";
}

}  // namespace

std::string RiserSheet(const RiserRun& run, const RiserOptions& options) {
  std::string out;
  AppendSheetOpening(out, "立管减压计算书", options.head);
  AppendData(out, run, options);
  AppendMethod(out, run, options);
  AppendSummary(out, run, options);
  AppendDetails(out, run, options);
  out += "<section>\r\n<h2>";
  out += run.rows.empty() ? "四" : "五";
  out +=
      "、计算依据</h2>\r\n<ol>\r\n"
      "<li>GB 50974-2014《消防给水及消火栓系统技术规范》第7.4.12条、第10.1.2条、第10.1.6条</li>\r\n"
      "<li>GB 50974-2014《消防给水及消火栓系统技术规范》第10.3.3条（GB 50084-2017《自动喷水灭火系统设计规范》"
      "第9.3.3条同式）</li>\r\n";
  if (options.fireCodes) {
    out += "<li>GB 50974-2014第10.3.1条、第10.3.2条、第10.3.4条、第10.3.5条；GB 50084-2017第9.3.1条</li>\r\n";
  }
  out += "</ol>\r\n</section>\r\n</body>\r\n</html>\r\n";
  return out;
}

}  // namespace orifice::formats
