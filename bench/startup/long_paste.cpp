// SPDX-License-Identifier: MIT
// How long the window stays busy after a long paste: into an output text and
// into a number field, of digits, Chinese, combining marks, short lines,
// and runs of digits joined by no-break spaces. For each, the paste itself, then each
// later event until the window has painted: keys typed after it, repaints
// with the control focused (the caret's blink), and a Calculate. Then the
// resident memory over rounds of a paste over the whole head field, and
// after four pastes of short lines over the whole of the bore page's output
// text, and a middle click that pastes that text, selected, into the head
// field.
//
// Usage: long_paste [CHARACTERS [KEYS [LIMIT_MS [ROUNDS]]]]
// (defaults 1000000, 5, 250, 8). Prints milliseconds per case and exits 1
// when an event took longer than LIMIT_MS or, for pastes of up to 1,000,000
// characters, the memory after the head field's rounds reached 120 MB or
// the memory after the output text's four pastes reached 150 MB, so that
// scripts can use it as a check. Larger pastes are held in memory as they
// are (a document of ten million characters takes hundreds of megabytes):
// their memory is shown, not judged.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include "ui/editors/number_field.hpp"

#include "ui/platform/fault_report.hpp"
#include "ui/window/morvaneUnit.hpp"

namespace {

// Milliseconds until the window has handled the work and painted.
double Busy(Tmorvane& window, const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  window.repaint();
  QApplication::processEvents();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

QString PasteText(const QString& kind, int characters) {
  QString text;
  text.reserve(characters);
  if (kind == QLatin1String("digits")) {
    text.fill(u'7', characters);
  } else if (kind == QLatin1String("chinese")) {
    for (int i = 0; i < characters; ++i) text += QChar(char16_t(0x4E00 + i % 0x5000));
  } else if (kind == QLatin1String("marks")) {
    // One base letter, then combining marks only.
    text += u'a';
    for (int i = 1; i < characters; ++i) text += QChar(char16_t(0x0300 + i % 0x70));
  } else if (kind == QLatin1String("lines")) {
    // Short lines: seven digits and a line break, over and over.
    for (int i = 0; i < characters; ++i) text += (i % 8 == 7) ? QChar(u'\n') : QChar(u'7');
  } else {
    // Runs of 1,000 digits joined by no-break spaces of three kinds.
    const char16_t joins[] = {u'\u00A0', u'\u2007', u'\u202F'};
    for (int i = 0; i < characters; ++i)
      text += (i % 1001 == 1000) ? QChar(joins[(i / 1001) % 3]) : QChar(u'7');
  }
  return text;
}

double ResidentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

struct Timings {
  double paste = 0;
  std::vector<double> later;  // every event after the paste
};

void Print(const char* control, const QString& kind, int characters, const Timings& t) {
  std::vector<double> later = t.later;
  std::sort(later.begin(), later.end());
  std::printf("%-6s %-7s %8d chars: paste %9.1f ms; %2zu later events: median %8.1f ms, max %8.1f ms\n",
              control, qPrintable(kind), characters, t.paste, later.size(), later[later.size() / 2],
              later.back());
  std::fflush(stdout);
}

// Calculate, with the input-error box (a field too long for a number) closed
// as soon as it shows.
void Calculate(Tmorvane& window) {
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  closer.start(0);
  window.BitBtn1->click();
}

}  // namespace

int main(int argc, char* argv[]) {
  orifice::ui::OrificeApplication application(argc, argv);
  const int characters = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int keys = argc > 2 ? std::atoi(argv[2]) : 5;
  const double limitMs = argc > 3 ? std::atof(argv[3]) : 250;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 8;

  Tmorvane window;
  morvane = &window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "long_paste: the window was not shown\n");
    return 1;
  }
  // First, in a fresh window: rounds of a paste of CHARACTERS digits over
  // the whole head field.
  QApplication::clipboard()->setText(PasteText(QStringLiteral("digits"), characters));
  window.Edit2->setFocus();
  const double before = ResidentMegabytes();
  for (int i = 0; i < rounds; ++i) {
    window.Edit2->selectAll();
    QTest::keyClick(window.Edit2, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::processEvents();
  }
  const double after = ResidentMegabytes();
  std::printf("resident memory: %.1f MB before %d pastes over the head field, %.1f MB after\n", before,
              rounds, after);

  double worst = 0;
  for (const QString kind : {"digits", "chinese", "marks", "lines", "nbsp"}) {
    const QString text = PasteText(kind, characters);
    // Into the bore page's output text, then Calculate, which replaces it.
    {
      window.MyPage->setCurrentIndex(0);
      window.Memo1->clear();
      QApplication::clipboard()->setText(text);
      window.Memo1->setFocus();
      Timings t;
      t.paste = Busy(window, [&] { QTest::keyClick(window.Memo1, Qt::Key_V, Qt::ControlModifier); });
      for (int i = 0; i < keys; ++i) {
        t.later.push_back(Busy(window, [&] { QTest::keyClick(window.Memo1, Qt::Key_1); }));
        // The caret's blink repaints the focused text.
        t.later.push_back(Busy(window, [&] { window.Memo1->viewport()->update(); }));
      }
      t.later.push_back(
          Busy(window, [&] { QTest::keyClick(window.Memo1, Qt::Key_End, Qt::ControlModifier); }));
      // Select All, which on X11 also offers the whole text as the primary
      // selection, and Ctrl+Home, which ends the selection.
      t.later.push_back(Busy(window, [&] { QTest::keyClick(window.Memo1, Qt::Key_A, Qt::ControlModifier); }));
      t.later.push_back(
          Busy(window, [&] { QTest::keyClick(window.Memo1, Qt::Key_Home, Qt::ControlModifier); }));
      t.later.push_back(Busy(window, [&] { Calculate(window); }));
      Print("Memo1", kind, characters, t);
      worst = std::max(worst, *std::max_element(t.later.begin(), t.later.end()));
    }
    // Into the head field over its whole text, with the focus kept there.
    {
      QApplication::clipboard()->setText(text);
      window.Edit2->setFocus();
      window.Edit2->selectAll();
      Timings t;
      t.paste = Busy(window, [&] { QTest::keyClick(window.Edit2, Qt::Key_Insert, Qt::ShiftModifier); });
      for (int i = 0; i < keys; ++i) {
        t.later.push_back(Busy(window, [&] { QTest::keyClick(window.Edit2, Qt::Key_1); }));
        // The caret's blink repaints the focused field.
        t.later.push_back(Busy(window, [&] { window.Edit2->update(); }));
      }
      t.later.push_back(Busy(window, [&] { QTest::keyClick(window.Edit2, Qt::Key_End); }));
      t.later.push_back(Busy(window, [&] { QTest::keyClick(window.Edit2, Qt::Key_Home); }));
      t.later.push_back(Busy(window, [&] { QTest::keyClick(window.Edit2, Qt::Key_A, Qt::ControlModifier); }));
      t.later.push_back(Busy(window, [&] { QTest::keyClick(window.Edit2, Qt::Key_Home); }));
      t.later.push_back(Busy(window, [&] { Calculate(window); }));
      Print("Edit2", kind, characters, t);
      worst = std::max(worst, *std::max_element(t.later.begin(), t.later.end()));
      window.Edit2->setText(QStringLiteral("20"));
      window.Memo1->clear();
    }
  }

  // Four pastes of short lines, each over the whole of the output text, and
  // a key after each, as a user pasting one column after another would.
  window.MyPage->setCurrentIndex(0);
  window.Memo1->clear();
  window.Memo1->setFocus();
  QApplication::clipboard()->setText(PasteText(QStringLiteral("lines"), characters));
  const double memoBefore = ResidentMegabytes();
  double memoWorst = 0;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(window.Memo1, Qt::Key_A, Qt::ControlModifier);
    const double paste = Busy(window, [&] { QTest::keyClick(window.Memo1, Qt::Key_V, Qt::ControlModifier); });
    const double key = Busy(window, [&] { QTest::keyClick(window.Memo1, Qt::Key_1); });
    std::printf("Memo1  lines paste %d over the whole text: paste %9.1f ms, the key after it %8.1f ms\n",
                i + 1, paste, key);
    memoWorst = std::max(memoWorst, key);
  }
  const double memoAfter = ResidentMegabytes();
  // The whole output text selected (on X11, the primary selection), then a
  // middle click in the head field that pastes it there.
  QTest::keyClick(window.Memo1, Qt::Key_A, Qt::ControlModifier);
  const double middle = Busy(
      window, [&] { QTest::mouseClick(window.Edit2, Qt::MiddleButton, {}, window.Edit2->rect().center()); });
  const double keyAfterMiddle = Busy(window, [&] { QTest::keyClick(window.Edit2, Qt::Key_1); });
  std::printf(
      "Edit2  the output text's selection by a middle click: paste %9.1f ms, the key after it %8.1f ms\n",
      middle, keyAfterMiddle);
  memoWorst = std::max(memoWorst, keyAfterMiddle);
  worst = std::max(worst, memoWorst);
  std::printf("resident memory: %.1f MB before 4 pastes of short lines over the output text, %.1f MB after\n",
              memoBefore, memoAfter);

  const bool memoryJudged = characters <= 1000000;
  const bool met = worst <= limitMs && (!memoryJudged || (after < 120 && memoAfter < 150));
  std::printf(
      "slowest event after a paste: %.1f ms (limit %.0f ms); memory %.1f MB after the head field's rounds "
      "(limit 120 MB), %.1f MB after the output text's pastes (limit 150 MB)%s: %s\n",
      worst, limitMs, after, memoAfter, memoryJudged ? "" : " (not judged at this size)",
      met ? "met" : "MISSED");
  return met ? 0 : 1;
}
