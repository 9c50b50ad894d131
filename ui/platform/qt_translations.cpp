// SPDX-License-Identifier: MIT
#include "ui/platform/qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orifice::ui {

QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale) {
  auto* translator = new QTranslator(&application);
  // Tries the locale's UI languages in turn (zh-CN, zh-Hans-CN, zh...), as
  // qtbase_zh_CN.qm and the like are named.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace orifice::ui
