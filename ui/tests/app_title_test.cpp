// SPDX-License-Identifier: MIT
#include <QTest>

#include "ui/window/app_title.hpp"

// Checks how ApplicationTitle makes a title from a program's path; title() runs once for each row
// of title_data. Together the rows fix the rule: directories are dropped, the name is cut at its
// first full stop, its first character is kept and the rest is lowered.
class AppTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void title_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("upper-case name") << "ORIFICE.EXE"
                                     << "Orifice";
    QTest::newRow("cut at the first full stop") << "plate.calc.exe"
                                                << "plate";
    QTest::newRow("two extensions, upper case") << "ABC.DEF.EXE"
                                                << "Abc";
    QTest::newRow("mixed case") << "Calc.exe"
                                << "Calc";
    QTest::newRow("no extension") << "orifice"
                                  << "orifice";
    QTest::newRow("directories are dropped") << "/usr/local/bin/ORIFICE"
                                             << "Orifice";
    // The directories have to go before the cut: cutting the whole path at its first full stop
    // would leave "/opt/v1".
    QTest::newRow("a dotted directory does not cut") << "/opt/v1.2/PlateCalc"
                                                     << "Platecalc";
    QTest::newRow("first character kept as it is") << "xYZ.bin"
                                                   << "xyz";
    QTest::newRow("non-Latin letters are lowered too") << "ÄÖÜ.run"
                                                       << "Äöü";
    // The full stop is the name's first character, so nothing is left before it.
    QTest::newRow("name starting with a full stop") << "/tmp/.hidden"
                                                    << "";
    QTest::newRow("empty path") << ""
                                << "";
  }
  void title() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(orifice::ui::ApplicationTitle(path), title);
  }
};

// No application object is made, as the test only compares strings.
QTEST_APPLESS_MAIN(AppTitleTest)
#include "app_title_test.moc"
