// SPDX-License-Identifier: MIT
#include "calc/report_layout.hpp"

namespace orifice {

// Walks the page's layout once, appending each own text and then its echo, empty for Nothing.
std::string ReportText(CalcPage page, const ReportEchoes& echoes) {
  std::string text;
  text.reserve(400);
  for (const ReportPiece& piece : ReportLayout(page)) {
    text += piece.own;
    text += echoes[piece.echo];
  }
  return text;
}

}  // namespace orifice
