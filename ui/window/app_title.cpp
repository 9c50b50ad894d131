// SPDX-License-Identifier: MIT
#include "ui/window/app_title.hpp"

namespace orifice::ui {

QString ApplicationTitle(const QString& executablePath) {
  QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
  if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
    name.truncate(dot);
  }
  if (name.isEmpty()) {
    return name;
  }
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace orifice::ui
