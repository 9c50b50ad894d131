// SPDX-License-Identifier: MIT
// Qt's own texts in the system's language: the program installs Qt's
// translation for QLocale::system() at start, so that under a Chinese
// locale the number fields' and output texts' context menus and the tab
// bar's scroll buttons are Chinese, as the window's own texts are. Run with
// LC_ALL=zh_CN.UTF-8 (QLocale reads the variable; the C library's locale
// need not be installed).

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "ui/editors/number_field.hpp"
#include "ui/platform/qt_translations.hpp"
#include "window_fixture.hpp"

namespace {

// A menu entry's caption as read: without its access key ("撤销(&U)",
// "&Undo") and the shortcut after a tab.
QString Caption(const QAction* action) {
  QString text = action->text().section(u'\t', 0, 0);
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(u'&');
  return text;
}

// The captions of `menu`'s entries by their object names.
QMap<QString, QString> Captions(const QMenu& menu) {
  QMap<QString, QString> captions;
  for (const QAction* action : menu.actions()) {
    if (!action->isSeparator()) captions.insert(action->objectName(), Caption(action));
  }
  return captions;
}

// A translator that InstallQtTranslations installed, removed and deleted
// when the case ends, however it ends.
struct Installed {
  explicit Installed(QTranslator* installed) : translator(installed) {}
  ~Installed() {
    if (translator == nullptr) return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

  QTranslator* translator;
};

bool ChineseInstalled() {
  return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_zh_CN.qm"));
}

}  // namespace

class QtTranslationsTest : public QObject {
  Q_OBJECT

  // The captions that Qt's Chinese translation gives both editors' menus
  // (Qt 6.4's spells Undo 撤消, the older form of 撤销).
  const QMap<QString, QString> chinese_ = {
      {QStringLiteral("edit-undo"), QStringLiteral("撤消")},
      {QStringLiteral("edit-redo"), QStringLiteral("重做")},
      {QStringLiteral("edit-cut"), QStringLiteral("剪切")},
      {QStringLiteral("edit-copy"), QStringLiteral("复制")},
      {QStringLiteral("edit-paste"), QStringLiteral("粘贴")},
      {QStringLiteral("edit-delete"), QStringLiteral("删除")},
      {QStringLiteral("select-all"), QStringLiteral("全选")},
  };

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    if (!ChineseInstalled()) {
      SKIP_UNLESS_CI(
          "Qt's Chinese translation (qtbase_zh_CN.qm, package qt6-translations-l10n) is not installed");
    }
  }

  // What the program does at start, under LC_ALL=zh_CN.UTF-8: the menus of
  // a number field and of an output text, and the tab bar's hidden scroll
  // buttons, in Chinese.
  void theSystemLanguageChoosesQtsTexts() {
    QCOMPARE(QLocale::system().name(), QStringLiteral("zh_CN"));
    const Installed installed(orifice::ui::InstallQtTranslations(*QCoreApplication::instance()));
    QVERIFY(installed.translator != nullptr);
    const std::unique_ptr<Tmorvane> window = ShowMainWindow();
    window->Edit2->setText(QStringLiteral("20"));
    const std::unique_ptr<QMenu> field(window->Edit2->createStandardContextMenu());
    QMap<QString, QString> expected = chinese_;
    expected[QStringLiteral("edit-select-all")] = expected.take(QStringLiteral("select-all"));
    QCOMPARE(Captions(*field), expected);

    const std::unique_ptr<QMenu> memo(window->Memo1->createStandardContextMenu());
    QCOMPARE(Captions(*memo), chinese_);

    QStringList scrollButtons;
    for (const QAbstractButton* button : window->MyPage->tabBar()->findChildren<QAbstractButton*>()) {
      scrollButtons << button->accessibleName();
    }
    scrollButtons.sort();
    QCOMPARE(scrollButtons, (QStringList{QStringLiteral("向右滚动"), QStringLiteral("向左滚动")}));
  }

  // Another language gives Qt's texts in that language, or Qt's English
  // where Qt has none: the system's language chooses, not a fixed one.
  void eachLanguageItsOwnTexts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("undo");
    QTest::newRow("Chinese, Simplified") << "zh_CN"
                                         << "撤消";
    QTest::newRow("Chinese, Traditional") << "zh_TW"
                                          << "復原";
    QTest::newRow("German") << "de_DE"
                            << "Rückgängig";
    QTest::newRow("English") << "en_US"
                             << "Undo";
    QTest::newRow("the C locale") << "C"
                                  << "Undo";
  }
  void eachLanguageItsOwnTexts() {
    QFETCH(QString, locale);
    QFETCH(QString, undo);
    const Installed installed(
        orifice::ui::InstallQtTranslations(*QCoreApplication::instance(), QLocale(locale)));
    orifice::ui::NumberField field(nullptr);
    field.setText(QStringLiteral("20"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QCOMPARE(Caption(menu->actions().first()), undo);
  }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
