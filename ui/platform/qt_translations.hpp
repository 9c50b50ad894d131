// SPDX-License-Identifier: MIT
#pragma once

// Qt's own texts in the user's language: the number fields' and output
// texts' context menus (Undo, Copy, Paste, Select All...) and the tab bar's
// scroll buttons. The window's own texts are Chinese in the program and
// never go through a translator.

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace orifice::ui {

// Installs in `application` Qt's translation of its base texts ("qtbase")
// for `locale` (by default the system's, as LC_ALL, LC_MESSAGES and LANG
// tell), read from Qt's translations folder (QLibraryInfo's; on Debian the
// package qt6-translations-l10n). Returns the translator, owned by the
// application, or nullptr when Qt has no translation for that language or
// the files are not installed: Qt's English texts then stay. Does not throw.
QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale = QLocale::system());

}  // namespace orifice::ui
