// SPDX-License-Identifier: MIT
#include "ui/window/window_font.hpp"

#include <QStringList>

namespace orifice::ui {

QString WindowFontFace() {
  static const QString face = [] {
    QString name = QStringLiteral("宋体");
    QFont::insertSubstitutions(name,
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    return name;
  }();
  return face;
}

QFont WindowFont() {
  QFont font(WindowFontFace());
  font.setPixelSize(kWindowFontPixels);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

}  // namespace orifice::ui
