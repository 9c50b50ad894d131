// SPDX-License-Identifier: MIT
// The window's behaviour: Calculate and its outcomes, the input-error box,
// the Enter/Esc routing, the key filter of the number fields, the site link,
// closing, the locale and the last guard against escaping faults.

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDrag>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "calc/calculate.hpp"
#include "calc/number_text.hpp"
#include "ui/editors/number_field.hpp"
#include "ui/platform/fault_report.hpp"
#include "ui/site_settings.hpp"
#include "ui/window/input_error_box.hpp"
#include "ui/window/status_bar.hpp"
#include "window_fixture.hpp"

namespace {

// The reports for the inputs that the window shows at start, line by line
// (the window shows each CR LF of a report as a line break).
const QString kBoreReport = QStringLiteral(
    "已知：\n"
    "(1)选用管径：DN65；\n"
    "(2)要减的水压：20(米)；\n"
    "(3)流速：1.0(米/秒)；\n"
    "\n"
    "计算结果：\n"
    "调压孔板的孔径：d=18.20(毫米)；\n"
    "\n"
    "计算依据：《建筑给水排水设计手册》；\n");
const QString kHeadLossReport = QStringLiteral(
    "已知：\n"
    "(1)选用管径：DN65；\n"
    "(2)调压孔板的孔径：10(毫米)；\n"
    "(3)流速：1.0(米/秒)\n"
    "\n"
    "计算结果：\n"
    "水头损失：H=2367.59(千帕)=241.59(米水柱)。\n"
    "\n"
    "计算依据：《建筑给水排水设计手册》；\n"
    "1米水柱约等于9.8千帕。\n");

const QString kHeadMessage = QStringLiteral("输入数据[要减的水压]有误，请重新输入!");

// What a message box looked like while it was open.
struct SeenBox {
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  bool modal = false;
  bool centredOnScreen = false;
  bool okCentred = false;  // the OK button's middle is the box's middle
  QString focusedBefore;   // the main window's focus control while the box was open
};

// Watches for the next modal message box, notes what it shows and closes it
// with the given action. Bounded: gives up after two seconds.
class BoxWatcher : public QObject {
 public:
  using Closer = std::function<void(QMessageBox*)>;

  explicit BoxWatcher(Closer closer) : closer_(std::move(closer)) {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(5);
  }
  const SeenBox& box() const { return seen_; }

 private:
  void poll() {
    if (++polls_ > 400) {
      timer_.stop();
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    // The box places itself on the platform's terms, which may take a few
    // event-loop turns; it is judged once centred or after 300 ms.
    const QRect screen = box->screen()->geometry();
    const bool centred = (box->geometry().center() - screen.center()).manhattanLength() <= 2;
    if (!centred && ++settlingPolls_ < 60) {
      return;
    }
    timer_.stop();
    seen_.seen = true;
    seen_.title = box->windowTitle();
    seen_.text = box->text();
    seen_.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen_.buttons << b->text();
    seen_.modal = box->isModal();
    seen_.centredOnScreen = centred;
    if (QAbstractButton* ok = box->buttons().value(0)) {
      const int middle = ok->mapTo(box, ok->rect().center()).x();
      seen_.okCentred = std::abs(middle - box->rect().center().x()) <= 2;
    }
    if (morvane != nullptr && morvane->focusWidget() != nullptr) {
      seen_.focusedBefore = morvane->focusWidget()->objectName();
    }
    closer_(box);
  }

  Closer closer_;
  QTimer timer_;
  SeenBox seen_;
  int polls_ = 0;
  int settlingPolls_ = 0;
};

// Ways to close a box.
void CloseByKey(QMessageBox* box, Qt::Key key, const QString& text) {
  QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
  QTest::sendKeyEvent(QTest::Click, target, key, text, Qt::NoModifier);
}
BoxWatcher::Closer CloserFor(const QString& how) {
  return [how](QMessageBox* box) {
    if (how == QLatin1String("Esc"))
      CloseByKey(box, Qt::Key_Escape, QStringLiteral("\x1b"));
    else if (how == QLatin1String("Enter"))
      CloseByKey(box, Qt::Key_Return, QStringLiteral("\r"));
    else if (how == QLatin1String("Space"))
      CloseByKey(box, Qt::Key_Space, QStringLiteral(" "));
    else if (how == QLatin1String("OK click"))
      QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
    else
      box->close();  // the close box
  };
}

// Receives the addresses that the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

// An object whose event handler fails, for the last guard.
class FailingObject : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("simulated fault");
    return QObject::event(event);
  }
};

// The X11 text of the keys used below.
QString TextOf(int key, Qt::KeyboardModifiers mods) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QStringLiteral("\r");
    case Qt::Key_Escape:
      return QStringLiteral("\x1b");
    case Qt::Key_Space:
      return QStringLiteral(" ");
    default:
      break;
  }
  (void)mods;
  return {};
}

}  // namespace

// Runs the steps of a gesture row (see field_gestures) on `target`, a
// number field or a QLineEdit; `find` names the window's controls.
void RunGestures(QWidget* target, const QStringList& steps, const std::function<QWidget*(QString)>& find) {
  auto* const field = qobject_cast<orifice::ui::NumberField*>(target);
  // A point given as "@N" (character N), "X" (pixels) or a control's name
  // (its middle, in the target's coordinates: the button is held there).
  auto pointOf = [&](const QString& where) {
    const int middle = target->height() / 2;
    if (where.startsWith(u'@')) {
      const QRect character = field != nullptr ? field->characterRect(where.mid(1).toInt()) : QRect();
      return QPoint(character.left() + 1, middle);
    }
    bool isNumber = false;
    const int x = where.toInt(&isNumber);
    if (isNumber) return QPoint(x, middle);
    QWidget* const other = find(where);
    return other != nullptr ? other->mapTo(target->window(), other->rect().center()) -
                                  target->mapTo(target->window(), QPoint())
                            : QPoint(target->width() / 2, middle);
  };
  for (const QString& step : steps) {
    const QString verb = step.section(u' ', 0, 0);
    const QString rest = step.section(u' ', 1);
    QWidget* const focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : target;
    if (verb == QLatin1String("focus")) {
      // The reason of a click: the window selects nothing then.
      target->setFocus(Qt::MouseFocusReason);
    } else if (verb == QLatin1String("click")) {
      QWidget* const other = find(rest);
      QTest::mouseClick(other != nullptr ? other : target, Qt::LeftButton);
    } else if (verb == QLatin1String("key")) {
      // With the text that X11 gives these keys.
      const QKeyCombination keys = QKeySequence::fromString(rest)[0];
      QString typed;
      if (keys.key() == Qt::Key_Backspace) {
        typed = QStringLiteral("\b");
      } else if ((keys.keyboardModifiers() & Qt::ControlModifier) && keys.key() >= Qt::Key_A &&
                 keys.key() <= Qt::Key_Z) {
        typed = QChar(keys.key() - Qt::Key_A + 1);
      }
      QTest::sendKeyEvent(QTest::Click, focused, keys.key(), typed, keys.keyboardModifiers());
    } else if (verb == QLatin1String("paste")) {
      QApplication::clipboard()->setText(rest);
      QTest::keyClick(focused, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (verb == QLatin1String("type")) {
      QTest::keyClicks(focused, rest);
    } else if (verb == QLatin1String("press")) {
      QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, pointOf(rest));
    } else if (verb == QLatin1String("move")) {
      // A drag that the move might start runs an event loop of its own
      // until a release that comes only after the move: cancel it.
      QTimer guard;
      guard.setSingleShot(true);
      QObject::connect(&guard, &QTimer::timeout, [] { QDrag::cancel(); });
      guard.start(1000);
      QTest::mouseMove(target, pointOf(rest));
    } else if (verb == QLatin1String("menu")) {
      // An entry of the field's context menu, by its object name.
      std::unique_ptr<QMenu> menu(field != nullptr
                                      ? field->createStandardContextMenu()
                                      : static_cast<QLineEdit*>(target)->createStandardContextMenu());
      QAction* const action = menu->findChild<QAction*>(rest);
      QVERIFY2(action != nullptr, qPrintable(rest));
      action->trigger();
    } else if (verb == QLatin1String("release")) {
      QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, pointOf(rest));
    } else {
      QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
    }
    // Painted between steps, as on a screen: a QLineEdit scrolls when painted.
    target->repaint();
  }
}

class WindowEventsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<Tmorvane> window_;
  std::unique_ptr<QSignalSpy> closed_;

  QWidget* control(const QString& name) const {
    if (name == QLatin1String("tabs")) return window_->MyPage->tabBar();
    return window_->findChild<QWidget*>(name);
  }
  void press(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(key), text, mods);
  }

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Orifice"));
  }
  void init() {
    window_ = ShowMainWindow();
    closed_ = std::make_unique<QSignalSpy>(window_.get(), &Tmorvane::closed);
  }
  void cleanup() {
    closed_.reset();
    window_.reset();
  }

  // --- Calculate -------------------------------------------------------------

  void enter_at_start_fills_the_bore_memo() {
    QCOMPARE(FocusName(*window_), QStringLiteral("BitBtn1"));
    press(window_->focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCOMPARE(window_->Memo1->toPlainText(), kBoreReport);
    // The same text that the Calculate command gives, with its CR LF pairs
    // shown as line breaks and one more line break at the end.
    const orifice::CalcOutcome outcome = orifice::CalculateBorePage("DN65", "20", "1.0");
    QCOMPARE(outcome.kind, orifice::CalcOutcome::Report);
    QCOMPARE(QString::fromStdString(outcome.reportText + "\r\n").replace("\r\n", "\n"), kBoreReport);
    QVERIFY(window_->Memo2->toPlainText().isEmpty());
    QCOMPARE(FocusName(*window_), QStringLiteral("BitBtn1"));
    QCOMPARE(closed_->count(), 0);
  }

  void second_calculate_replaces_the_report() {
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    window_->Memo1->appendPlainText(QStringLiteral("typed by the user"));
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    QCOMPARE(window_->Memo1->toPlainText(), kBoreReport);
  }

  void head_loss_page_writes_only_its_memo() {
    window_->Memo1->setPlainText(QStringLiteral("kept"));
    window_->MyPage->setCurrentIndex(1);
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    QCOMPARE(window_->Memo2->toPlainText(), kHeadLossReport);
    QCOMPARE(window_->Memo1->toPlainText(), QStringLiteral("kept"));
  }

  void zero_velocity_changes_nothing() {
    window_->Edit3->setText(QStringLiteral("0"));
    window_->Memo1->setPlainText(QStringLiteral("before"));
    window_->Edit3->setFocus();
    window_->Edit3->setCursorPosition(1);
    BoxWatcher watcher(CloserFor(QStringLiteral("Esc")));
    press(window_->Edit3, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QTest::qWait(100);
    QVERIFY(!watcher.box().seen);
    QCOMPARE(window_->Memo1->toPlainText(), QStringLiteral("before"));
    QCOMPARE(window_->Edit3->text(), QStringLiteral("0"));
    QCOMPARE(FocusName(*window_), QStringLiteral("Edit3"));
    QCOMPARE(window_->Edit3->cursorPosition(), 1);
    QCOMPARE(closed_->count(), 0);
  }

  void input_error_box_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("click, OK") << "click"
                               << "OK click";
    QTest::newRow("click, Esc") << "click"
                                << "Esc";
    QTest::newRow("click, Space") << "click"
                                  << "Space";
    QTest::newRow("Enter in Edit2, Enter") << "enter"
                                           << "Enter";
    QTest::newRow("Enter in Edit2, Esc") << "enter"
                                         << "Esc";
    QTest::newRow("Enter in Edit2, close box") << "enter"
                                               << "close box";
  }
  void input_error_box() {
    QFETCH(QString, route);
    QFETCH(QString, closeBy);
    window_->Edit2->setText(QStringLiteral("1..2"));
    window_->Memo1->setPlainText(QStringLiteral("previous"));
    BoxWatcher watcher(CloserFor(closeBy));
    if (route == QLatin1String("click")) {
      QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    } else {
      window_->Edit2->setFocus();
      window_->Edit2->setSelection(1, 2);  // ".." selected, caret after it
      press(window_->Edit2, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    const SeenBox& box = watcher.box();
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, kHeadMessage);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(box.modal);
    QVERIFY(box.centredOnScreen);
    QVERIFY(box.okCentred);

    // The box has gone, the window stays, the inputs and output are as they were.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(closed_->count(), 0);
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->Edit2->text(), QStringLiteral("1..2"));
    QCOMPARE(window_->Memo1->toPlainText(), QStringLiteral("previous"));
    // The focus is in the faulty field: all of it selected when it came from
    // the button, the caret and selection untouched when it was there.
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(*window_), QStringLiteral("Edit2"), kHangLimitMs);
    if (route == QLatin1String("click")) {
      QCOMPARE(window_->Edit2->selectedText(), QStringLiteral("1..2"));
    } else {
      QCOMPARE(window_->Edit2->selectionStart(), 1);
      QCOMPARE(window_->Edit2->selectedText(), QStringLiteral(".."));
    }
    // Once the window is active again the selection is still as left. (The
    // offscreen platform does not give the activation back by itself.)
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get(), kHangLimitMs));
    QCOMPARE(window_->Edit2->hasFocus(), true);
    QCOMPARE(window_->Edit2->selectedText(),
             route == QLatin1String("click") ? QStringLiteral("1..2") : QStringLiteral(".."));
  }

  void velocity_error_goes_to_the_velocity_field() {
    window_->MyPage->setCurrentIndex(1);
    window_->Edit4->setText(QStringLiteral("abc"));
    window_->BitBtn1->setFocus();
    BoxWatcher watcher(CloserFor(QStringLiteral("Enter")));
    press(window_->BitBtn1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QVERIFY(watcher.box().seen);
    QCOMPARE(watcher.box().text, QString::fromUtf8(orifice::kVelocityErrorMessage.data(),
                                                   qsizetype(orifice::kVelocityErrorMessage.size())));
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(*window_), QStringLiteral("Edit4"), kHangLimitMs);
    QCOMPARE(window_->Edit4->selectedText(), QStringLiteral("abc"));
  }

  void input_error_box_copies_as_plain_text() {
    orifice::ui::InputErrorBox box(kHeadMessage, window_.get());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kHangLimitMs));
    QApplication::clipboard()->clear();
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    const QString rule = QStringLiteral("---------------------------\n");
    QCOMPARE(QApplication::clipboard()->text(),
             rule + "Error\n" + rule + kHeadMessage + "\n" + rule + "OK\n" + rule);
    QVERIFY(box.isVisible());  // copying does not close it
  }

  // --- Enter and Esc ---------------------------------------------------------

  void enter_and_esc_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("outcome");  // calculate, exit, line break, nothing
    const int none = Qt::NoModifier;
    for (const char* field : {"Edit2", "Edit3", "tabs", "ComboBox1", "BitBtn1"}) {
      QTest::addRow("%s Enter", field) << field << int(Qt::Key_Return) << none << "calculate";
      QTest::addRow("%s Esc", field) << field << int(Qt::Key_Escape) << none << "exit";
    }
    QTest::newRow("Edit2 keypad Enter")
        << "Edit2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "calculate";
    QTest::newRow("BitBtn1 Space") << "BitBtn1" << int(Qt::Key_Space) << none << "calculate";
    QTest::newRow("BitBtn2 Enter") << "BitBtn2" << int(Qt::Key_Return) << none << "exit";
    QTest::newRow("BitBtn2 Esc") << "BitBtn2" << int(Qt::Key_Escape) << none << "exit";
    QTest::newRow("BitBtn2 Space") << "BitBtn2" << int(Qt::Key_Space) << none << "exit";
    QTest::newRow("Memo1 Enter") << "Memo1" << int(Qt::Key_Return) << none << "line break";
    QTest::newRow("Memo1 Esc") << "Memo1" << int(Qt::Key_Escape) << none << "nothing";
    QTest::newRow("Edit2 Shift+Enter")
        << "Edit2" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "nothing";
    QTest::newRow("Edit2 Ctrl+Enter")
        << "Edit2" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "nothing";
    QTest::newRow("Edit2 Shift+Esc") << "Edit2" << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << "nothing";
    QTest::newRow("BitBtn1 Shift+Enter")
        << "BitBtn1" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "nothing";
    QTest::newRow("BitBtn2 Ctrl+Enter")
        << "BitBtn2" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "nothing";
    QTest::newRow("tabs Alt+Esc") << "tabs" << int(Qt::Key_Escape) << int(Qt::AltModifier) << "nothing";
  }
  void enter_and_esc() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, outcome);
    QWidget* target = control(focus);
    QVERIFY(target != nullptr);
    target->setFocus();
    QCOMPARE(FocusName(*window_), focus);
    const QString edit2Before = window_->Edit2->text();

    press(target, key, Qt::KeyboardModifiers(mods), TextOf(key, Qt::KeyboardModifiers(mods)));

    const bool calculated = window_->Memo1->toPlainText() == kBoreReport;
    QCOMPARE(calculated, outcome == QLatin1String("calculate"));
    QCOMPARE(closed_->count(), outcome == QLatin1String("exit") ? 1 : 0);
    QCOMPARE(window_->isVisible(), outcome != QLatin1String("exit"));
    if (outcome == QLatin1String("line break")) {
      QCOMPARE(window_->Memo1->toPlainText(), QStringLiteral("\n"));
    } else if (!calculated) {
      QVERIFY(window_->Memo1->toPlainText().isEmpty());
    }
    // No character follows a key that a button took or that the filter dropped,
    // and Enter and Esc never move the focus.
    QCOMPARE(window_->Edit2->text(), edit2Before);
    if (outcome != QLatin1String("exit")) {
      QCOMPARE(FocusName(*window_), focus);
    }
  }

  void open_size_list_takes_enter_and_esc_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
  }
  void open_size_list_takes_enter_and_esc() {
    QFETCH(int, key);
    window_->ComboBox1->setFocus();
    window_->ComboBox1->showPopup();
    QTRY_VERIFY_WITH_TIMEOUT(window_->ComboBox1->view()->isVisible(), kHangLimitMs);
    press(window_->ComboBox1->view(), key, Qt::NoModifier, TextOf(key, Qt::NoModifier));
    QTRY_VERIFY_WITH_TIMEOUT(!window_->ComboBox1->view()->isVisible(), kHangLimitMs);
    QVERIFY(window_->Memo1->toPlainText().isEmpty());
    QCOMPARE(closed_->count(), 0);
    QCOMPARE(window_->ComboBox1->currentText(), QStringLiteral("DN65"));
  }

  void default_look_follows_the_focus_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("secondIsDefault");
    QTest::newRow("BitBtn1") << "BitBtn1" << false;
    QTest::newRow("BitBtn2") << "BitBtn2" << true;
    QTest::newRow("a field") << "Edit3" << false;
    QTest::newRow("the memo") << "Memo1" << false;
  }
  void default_look_follows_the_focus() {
    QFETCH(QString, focus);
    QFETCH(bool, secondIsDefault);
    window_->BitBtn2->setFocus();  // start away from the default
    control(focus)->setFocus();
    QCOMPARE(window_->activeButton(), secondIsDefault ? window_->BitBtn2 : window_->BitBtn1);
    QCOMPARE(window_->BitBtn2->isDefault(), secondIsDefault);
    QCOMPARE(window_->BitBtn1->isDefault(), !secondIsDefault);
  }

  // --- The key filter --------------------------------------------------------

  void key_filter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("text");  // as X11 delivers it
    QTest::addColumn<int>("cursor");    // caret before the key; -1: whole text selected
    QTest::addColumn<QString>("expected");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("digit") << int(Qt::Key_5) << none << "5" << 2 << "205";
    QTest::newRow("point") << int(Qt::Key_Period) << none << "." << 2 << "20.";
    QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << "7" << 2 << "207";
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << 2 << "20";
    QTest::newRow("exponent e") << int(Qt::Key_E) << none << "e" << 2 << "20";
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << 2 << "20";
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << "," << 2 << "20";
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << 2 << "20";
    QTest::newRow("Chinese character") << int(Qt::Key_unknown) << none << "米" << 2 << "20";
    QTest::newRow("full-width digit") << int(Qt::Key_unknown) << none << "５" << 2 << "20";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << 2 << "2";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "\x7f" << 0 << "0";
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "\x01" << 1 << "20";
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << "\x18" << -1 << "20";
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << "\x16" << 2 << "20";
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << "\x1a" << 2 << "20";
    QTest::newRow("Shift+Insert pastes unfiltered") << int(Qt::Key_Insert) << shift << "" << 2 << "20x-1";
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << shift << "\r" << 2 << "20";
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << ctrl << "\r" << 2 << "20";
  }
  void key_filter() {
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, expected);
    QApplication::clipboard()->setText(QStringLiteral("x-1"));
    for (orifice::ui::NumberField* field : {window_->Edit2, window_->Edit3, window_->Edit1, window_->Edit4}) {
      window_->MyPage->setCurrentIndex(window_->TabSheet1->isAncestorOf(field) ? 0 : 1);
      field->setText(QStringLiteral("20"));
      field->setFocus();
      if (cursor < 0) {
        field->selectAll();
      } else {
        field->setCursorPosition(cursor);
      }
      press(field, key, Qt::KeyboardModifiers(mods), text);
      QCOMPARE(field->text(), expected);
    }
    // Ctrl+V really was a paste shortcut here: the clipboard held text.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x-1"));
    QVERIFY(window_->Memo1->toPlainText().isEmpty());
    QCOMPARE(closed_->count(), 0);
  }

  void input_method_text_is_filtered_data() {
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits pass") << "15"
                                 << "2015";
    QTest::newRow("Chinese dropped") << "米"
                                     << "20";
    QTest::newRow("ideographic full stop dropped") << "。"
                                                   << "20";
    QTest::newRow("mixed: only digits and points kept") << "1米.5"
                                                        << "201.5";
  }
  void input_method_text_is_filtered() {
    QFETCH(QString, commit);
    QFETCH(QString, expected);
    window_->Edit2->setFocus();
    window_->Edit2->setCursorPosition(2);
    QInputMethodEvent event;
    event.setCommitString(commit);
    QCoreApplication::sendEvent(window_->Edit2, &event);
    QCOMPARE(window_->Edit2->text(), expected);
  }

  void number_typed_in_full_and_arrows_work() {
    window_->Edit3->setFocus();
    window_->Edit3->clear();
    QTest::keyClicks(window_->Edit3, QStringLiteral("1x.5"));
    QCOMPARE(window_->Edit3->text(), QStringLiteral("1.5"));
    QTest::keyClick(window_->Edit3, Qt::Key_Home);
    QCOMPARE(window_->Edit3->cursorPosition(), 0);
    QTest::keyClick(window_->Edit3, Qt::Key_Right);
    QTest::keyClicks(window_->Edit3, QStringLiteral("2"));
    QCOMPARE(window_->Edit3->text(), QStringLiteral("12.5"));
    QTest::keyClick(window_->Edit3, Qt::Key_End);
    QCOMPARE(window_->Edit3->cursorPosition(), 4);
  }

  // The number fields hold texts of any length, and the report echoes them whole.
  void long_number_reaches_the_report() {
    const QString head = QStringLiteral("20.") + QString(39997, u'0');
    QApplication::clipboard()->setText(head);
    window_->Edit2->setFocus();
    window_->Edit2->selectAll();
    press(window_->Edit2, Qt::Key_Insert, Qt::ShiftModifier, QString());
    QCOMPARE(window_->Edit2->text().size(), 40000);
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    QVERIFY(
        window_->Memo1->text().contains(QStringLiteral("(2)要减的水压：") + head + QStringLiteral("(米)")));
    QVERIFY(window_->Memo1->toPlainText().contains(QStringLiteral("d=18.20(毫米)")));
  }

  // A paste far larger than anything typed goes in whole by every path, in
  // place of the selection or at the caret (a drop: at the drop point, here
  // the field's left edge), and can be undone as a small one can (its step
  // keeps only the text it replaced, not a copy of the paste).
  void large_paste_into_a_number_field_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("caret");  // -1: the whole text selected
    QTest::addColumn<int>("characters");
    for (const char* path : {"Shift+Insert", "menu", "drop"}) {
      QTest::addRow("%s over the whole text", path) << path << -1 << 1000000;
      QTest::addRow("%s at the caret", path) << path << 1 << 1000000;
      QTest::addRow("%s, small", path) << path << 1 << 3;
    }
  }
  void large_paste_into_a_number_field() {
    QFETCH(QString, path);
    QFETCH(int, caret);
    QFETCH(int, characters);
    const QString pasted(characters, u'7');
    orifice::ui::NumberField* const field = window_->Edit2;
    QApplication::clipboard()->setText(pasted);
    field->setFocus();
    field->setText(QStringLiteral("20"));
    if (caret < 0) {
      field->selectAll();
    } else {
      field->setCursorPosition(caret);
    }
    if (path == QLatin1String("Shift+Insert")) {
      press(field, Qt::Key_Insert, Qt::ShiftModifier, QString());
    } else if (path == QLatin1String("menu")) {
      QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  field->mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(field, &menuEvent);
      QMenu* menu = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr,
                               kHangLimitMs);
      QAction* paste = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0).remove(u'&') == QLatin1String("Paste")) paste = action;
      }
      QVERIFY(paste != nullptr);
      paste->trigger();
      menu->close();
    } else {
      QMimeData dragged;
      dragged.setText(pasted);
      const QPoint at(1, field->height() / 2);
      QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(field, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(field, &move);
      QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(field, &drop);
    }
    const bool drop = path == QLatin1String("drop");
    const int at = drop ? 0 : caret < 0 ? 0 : caret;
    const QString expected = QStringLiteral("20").replace(at, caret < 0 && !drop ? 2 : 0, pasted);
    QCOMPARE(field->text().size(), expected.size());
    QVERIFY(field->text() == expected);
    QCOMPARE(field->cursorPosition(), at + characters);
    // Every paste can be undone, a large one too: the value pasted over by
    // mistake comes back, and Redo pastes it again.
    QVERIFY(field->isUndoAvailable());
    field->undo();
    QCOMPARE(field->text(), QStringLiteral("20"));
    if (caret < 0 && !drop) QCOMPARE(field->selectedText(), QStringLiteral("20"));
    field->redo();
    QVERIFY(field->text() == expected);
  }

  // A field lays out only the characters around what it shows: a text of a
  // million characters looks exactly like its shown part alone, with the
  // caret at either end, after the keys that take it there.
  void long_text_shows_as_its_shown_part_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("atEnd");
    for (const char* kind : {"digits", "chinese"}) {
      QTest::addRow("%s, caret at the end", kind) << kind << true;
      QTest::addRow("%s, caret at the start", kind) << kind << false;
    }
  }
  void long_text_shows_as_its_shown_part() {
    QFETCH(QString, kind);
    QFETCH(bool, atEnd);
    auto text = [&](qsizetype size) {
      QString made;
      for (qsizetype i = 0; i < size; ++i) made += kind == QLatin1String("digits") ? u'7' : u'米';
      return made;
    };
    orifice::ui::NumberField* const field = window_->Edit2;
    field->setFocus();
    const auto look = [&](qsizetype size) {
      field->setText(text(size));
      press(field, atEnd ? Qt::Key_Home : Qt::Key_End, Qt::NoModifier, QString());
      press(field, atEnd ? Qt::Key_End : Qt::Key_Home, Qt::NoModifier, QString());
      return field->grab().toImage();
    };
    const QImage shortLook = look(60);
    const QImage longLook = look(1000000);
    QCOMPARE(field->cursorPosition(), atEnd ? 1000000 : 0);
    QVERIFY(longLook == shortLook);
    QVERIFY(longLook != look(0));
  }

  // Keys that move and edit in a field, with texts of several kinds of
  // characters: a character is what shows as one, a word ends at a point.
  void field_keys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<QString>("selected");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const QString accented = QStringLiteral("1e\u0301\u0302");  // e with two marks
    const QString emoji = QStringLiteral("1\U0001F600");        // a surrogate pair
    QTest::newRow("Right") << "12.5" << 1 << int(Qt::Key_Right) << none << "12.5" << 2 << "";
    QTest::newRow("Left at the start") << "12.5" << 0 << int(Qt::Key_Left) << none << "12.5" << 0 << "";
    QTest::newRow("Right over marks") << accented << 1 << int(Qt::Key_Right) << none << accented << 4 << "";
    QTest::newRow("Left over marks") << accented << 4 << int(Qt::Key_Left) << none << accented << 1 << "";
    QTest::newRow("Right over a pair") << emoji << 1 << int(Qt::Key_Right) << none << emoji << 3 << "";
    QTest::newRow("Shift+Right") << "12.5" << 1 << int(Qt::Key_Right) << shift << "12.5" << 2 << "2";
    QTest::newRow("Shift+End") << "12.5" << 1 << int(Qt::Key_End) << shift << "12.5" << 4 << "2.5";
    QTest::newRow("Shift+Home") << "12.5" << 3 << int(Qt::Key_Home) << shift << "12.5" << 0 << "12.";
    QTest::newRow("Ctrl+Right stops at the point")
        << "12.5" << 0 << int(Qt::Key_Right) << ctrl << "12.5" << 2 << "";
    QTest::newRow("Ctrl+Right over the point")
        << "12.5" << 2 << int(Qt::Key_Right) << ctrl << "12.5" << 3 << "";
    QTest::newRow("Ctrl+Right over spaces") << "1 2" << 0 << int(Qt::Key_Right) << ctrl << "1 2" << 2 << "";
    QTest::newRow("Ctrl+Left") << "12.5" << 4 << int(Qt::Key_Left) << ctrl << "12.5" << 3 << "";
    QTest::newRow("Ctrl+Shift+Left") << "12.5" << 2 << int(Qt::Key_Left) << (ctrl | shift) << "12.5" << 0
                                     << "12";
    QTest::newRow("Backspace") << "12.5" << 2 << int(Qt::Key_Backspace) << none << "1.5" << 1 << "";
    QTest::newRow("Backspace takes the last mark")
        << accented << 4 << int(Qt::Key_Backspace) << none << QStringLiteral("1e\u0301") << 3 << "";
    QTest::newRow("Backspace takes a whole pair")
        << emoji << 3 << int(Qt::Key_Backspace) << none << "1" << 1 << "";
    QTest::newRow("Delete takes the marks too")
        << accented << 1 << int(Qt::Key_Delete) << none << "1" << 1 << "";
    QTest::newRow("Delete at the end") << "12" << 2 << int(Qt::Key_Delete) << none << "12" << 2 << "";
    QTest::newRow("Ctrl+Backspace") << "12.5" << 4 << int(Qt::Key_Backspace) << ctrl << "12." << 3 << "";
    QTest::newRow("Ctrl+Delete") << "12.5" << 0 << int(Qt::Key_Delete) << ctrl << ".5" << 0 << "";
  }
  void field_keys() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    QFETCH(QString, selected);
    orifice::ui::NumberField* const field = window_->Edit2;
    field->setFocus();
    field->setText(text);
    field->setCursorPosition(caret);
    press(field, key, Qt::KeyboardModifiers(mods), QString());
    QCOMPARE(field->text(), expected);
    QCOMPARE(field->cursorPosition(), expectedCaret);
    QCOMPARE(field->selectedText(), selected);
  }

  // Typed characters undo together, and so do deleted ones; a move of the
  // caret ends the step.
  void field_undo_steps() {
    orifice::ui::NumberField* const field = window_->Edit2;
    field->setFocus();
    field->setText(QStringLiteral("20"));
    QVERIFY(!field->isUndoAvailable());
    QTest::keyClicks(field, QStringLiteral("34"));
    press(field, Qt::Key_Left, Qt::NoModifier, QString());
    QTest::keyClicks(field, QStringLiteral("5"));
    QCOMPARE(field->text(), QStringLiteral("20354"));
    field->undo();
    QCOMPARE(field->text(), QStringLiteral("2034"));
    QCOMPARE(field->cursorPosition(), 3);
    field->undo();
    QCOMPARE(field->text(), QStringLiteral("20"));
    QVERIFY(!field->isUndoAvailable());
    field->redo();
    QCOMPARE(field->text(), QStringLiteral("2034"));
    press(field, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    press(field, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCOMPARE(field->text(), QStringLiteral("20"));
    QVERIFY(!field->isRedoAvailable());
    field->undo();
    QCOMPARE(field->text(), QStringLiteral("2034"));
  }

  // The mouse: a click puts the caret between characters, a double click
  // selects a word, a drag selects what it passes.
  void field_mouse() {
    orifice::ui::NumberField* const field = window_->Edit2;
    field->setText(QStringLiteral("12.5"));
    const QRect first = field->characterRect(0);
    const QRect last = field->characterRect(3);
    QVERIFY(!first.isNull() && !last.isNull() && first.left() < last.left());
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(last.left() + 1, last.center().y()));
    QCOMPARE(field->cursorPosition(), 3);
    QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, first.center());
    QCOMPARE(field->selectedText(), QStringLiteral("12"));
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(last.left() + 1, last.center().y()),
                      QApplication::doubleClickInterval() + 10);
    QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, QPoint(first.left(), first.center().y()));
    QTest::mouseMove(field, QPoint(last.left() + 1, last.center().y()));
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, QPoint(last.left() + 1, last.center().y()));
    QCOMPARE(field->selectedText(), QStringLiteral("12."));
    // A third click soon after a double click selects the whole text.
    QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, first.center(), 10);
    QCOMPARE(field->selectedText(), QStringLiteral("12.5"));
    // A pasted line break shows as a space: the text stays one line.
    field->setText(QStringLiteral("1\n2\u20283"));
    QCOMPARE(field->characterRect(4).top(), field->characterRect(0).top());
    QVERIFY(field->characterRect(4).left() > field->characterRect(2).left());
  }

  // An input method's text being composed shows in the field without being
  // part of its text until committed.
  void field_input_method_composition() {
    orifice::ui::NumberField* const field = window_->Edit2;
    field->setFocus();
    field->setText(QStringLiteral("20"));
    const QImage before = field->grab().toImage();
    QInputMethodEvent composing(QStringLiteral("5"), {});
    QCoreApplication::sendEvent(field, &composing);
    QCOMPARE(field->text(), QStringLiteral("20"));
    QVERIFY(field->grab().toImage() != before);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("5"));
    QCoreApplication::sendEvent(field, &committed);
    QCOMPARE(field->text(), QStringLiteral("205"));
    QCOMPARE(field->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("205"));
    QCOMPARE(field->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
  }

  // A screen reader reads and edits a field as it does a line editor.
  void field_accessibility() {
    orifice::ui::NumberField* const field = window_->Edit2;
    field->setText(QStringLiteral("12.5"));
    field->setSelection(1, 2);
    QAccessibleInterface* const access = QAccessible::queryAccessibleInterface(field);
    QVERIFY(access != nullptr);
    QCOMPARE(access->role(), QAccessible::EditableText);
    QCOMPARE(access->text(QAccessible::Value), QStringLiteral("12.5"));
    QAccessibleTextInterface* const text = access->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), 4);
    QCOMPARE(text->text(1, 3), QStringLiteral("2."));
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(1, 3));
    QVERIFY(text->characterRect(0).isValid());
    QAccessibleEditableTextInterface* const editable = access->editableTextInterface();
    QVERIFY(editable != nullptr);
    editable->replaceText(0, 2, QStringLiteral("7"));
    QCOMPARE(field->text(), QStringLiteral("7.5"));

    // Around an offset in a long text, the same answers as in a short text
    // that ends alike, at offsets moved by the difference.
    const QString tail = QStringLiteral(" 9 23.5 4");
    const QString head = QString(1000000, u'9');
    struct Answer {
      QString text;
      int start = 0;
      int end = 0;
    };
    auto ask = [&](int offset, QAccessible::TextBoundaryType type) {
      Answer answer;
      answer.text = text->textAtOffset(offset, type, &answer.start, &answer.end);
      return answer;
    };
    for (const auto type : {QAccessible::CharBoundary, QAccessible::WordBoundary}) {
      for (const int offset : {3, 5, 6, -1}) {
        field->setText(tail);
        const Answer near = ask(offset, type);
        field->setText(head + tail);
        const Answer far = ask(offset < 0 ? offset : offset + 1000000, type);
        const auto moved = [](int at) { return at < 0 ? at : at + 1000000; };
        QCOMPARE(far.text, near.text);
        QCOMPARE(far.start, moved(near.start));
        QCOMPARE(far.end, moved(near.end));
      }
    }
  }

  // Gestures on the number fields, as Qt's line editor answers them: the
  // field's text, caret, selection and X11's primary selection after each
  // (the primary selection where the platform has one; "-" is what it held
  // before). The steps:
  //   focus                 the row's field takes the focus as by a click (no selection)
  //   click NAME            a click on the middle of a control
  //   key KEYS              keys as QKeySequence writes them, to the focused control
  //   paste TEXT            TEXT on the clipboard, then Shift+Insert
  //   type TEXT             typed characters
  //   press @N | press X    the left button down on character N, or at X pixels
  //   move NAME | move X    the mouse (button held) onto a control's middle, or to X pixels
  //   release NAME | release X
  //   menu NAME             the entry of the context menu with that object name
  // A row whose expected selection is "=QLineEdit" expects what a QLineEdit
  // of the same size, font and text selects after the same steps; a row of
  // keys whose meaning differs between platforms (x11Keys) expects X11's
  // answer on X11 and a QLineEdit's answer elsewhere (the offscreen
  // platform has Windows's key bindings).
  void field_gestures_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");  // the field's text before the steps
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<bool>("x11Keys");
    const QString digits = QStringLiteral("0123456789").repeated(6);
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    // A press inside the selection starts a new selection, and a move into
    // another field drags nothing there.
    row("drag from inside the selection")
        << "Edit2"
        << "20" << QStringList{"click Edit3", "key Shift+Tab", "press @1", "move Edit3", "release Edit3"}
        << "20" << 2 << "0"
        << "0" << false;
    row("press inside the selection and release")
        << "Edit2"
        << "12.5" << QStringList{"focus", "menu edit-select-all", "press @1", "release @1"} << "12.5" << 1
        << ""
        << "12.5" << false;
    // Keyboard selections become the primary selection, as mouse ones do.
    row("Shift+Left") << "Edit2"
                      << "12.5" << QStringList{"focus", "key Shift+Left"} << "12.5" << 3 << "5"
                      << "5" << false;
    row("Shift+Home") << "Edit2"
                      << "12.5" << QStringList{"focus", "key Shift+Home"} << "12.5" << 0 << "12.5"
                      << "12.5" << false;
    row("Shift+End") << "Edit2"
                     << "12.5" << QStringList{"focus", "key Home", "key Shift+End"} << "12.5" << 4 << "12.5"
                     << "12.5" << false;
    row("Ctrl+Shift+Left") << "Edit2"
                           << "12.5" << QStringList{"focus", "key Ctrl+Shift+Left"} << "12.5" << 3 << "5"
                           << "5" << false;
    row("Ctrl+Shift+Right") << "Edit2"
                            << "12.5" << QStringList{"focus", "key Home", "key Ctrl+Shift+Right"} << "12.5"
                            << 2 << "12"
                            << "12" << false;
    row("Select All") << "Edit2"
                      << "12.5" << QStringList{"focus", "menu edit-select-all"} << "12.5" << 4 << "12.5"
                      << "12.5" << false;
    row("whole text on Tab") << "Edit3"
                             << "3.5" << QStringList{"click Edit2", "key Tab"} << "3.5" << 3 << "3.5"
                             << "3.5" << false;
    row("mouse selection") << "Edit2"
                           << "12.5" << QStringList{"focus", "press @0", "move @2", "release @2"} << "12.5"
                           << 2 << "12"
                           << "12" << false;
    row("no selection leaves the primary selection")
        << "Edit2"
        << "12.5" << QStringList{"focus", "key Left"} << "12.5" << 3 << ""
        << "-" << false;
    // A tab: the caret and the last character stay in view.
    row("tab, then typing at the end")
        << "Edit2"
        << "" << QStringList{"focus", "paste 20\t1.5", "key End", "type 1234"} << "20\t1.51234" << 10 << ""
        << "-" << false;
    // A right-to-left text runs right to left.
    row("right-to-left text") << "Edit2"
                              << "" << QStringList{"focus", "paste " + hebrew} << hebrew << 4 << ""
                              << "-" << false;
    // In a right-to-left text the arrows move on screen as they point, as in
    // Qt's line editor: Left goes on in the text, Right back.
    const QString hebrewWords = hebrew + u' ' + hebrew;
    for (const char* keys : {"Left", "Right", "Shift+Left", "Shift+Right", "Ctrl+Left", "Ctrl+Right",
                             "Ctrl+Shift+Left", "Ctrl+Shift+Right"}) {
      for (const char* from : {"Home", "End"}) {
        QTest::addRow("right-to-left text, %s from %s", keys, from)
            << "Edit2" << hebrewWords
            << QStringList{"focus", QStringLiteral("key ") + from, QStringLiteral("key ") + keys,
                           QStringLiteral("key ") + keys}
            << "" << 0 << "=QLineEdit"
            << "=QLineEdit" << false;
      }
    }
    // With a selection, Right goes to its end and Left to its start in the
    // text, whatever its direction, as Qt's line editor does on X11.
    row("right-to-left text, Left with a selection")
        << "Edit2" << hebrewWords << QStringList{"focus", "key Home", "key Shift+End", "key Left"}
        << hebrewWords << 0 << "" << hebrewWords << false;
    row("right-to-left text, Right with a selection")
        << "Edit2" << hebrewWords << QStringList{"focus", "key Home", "key Shift+End", "key Right"}
        << hebrewWords << 9 << "" << hebrewWords << false;
    // Dragging past an edge selects as far as the pointer went.
    row("drag past the left edge") << "Edit2" << digits
                                   << QStringList{"focus", "press 6", "move -150", "release -150"} << digits
                                   << -1 << "=QLineEdit"
                                   << "=QLineEdit" << false;
    row("drag past the right edge") << "Edit2" << digits
                                    << QStringList{"focus", "key Home", "press 100", "move 250",
                                                   "release 250"}
                                    << digits << -1 << "=QLineEdit"
                                    << "=QLineEdit" << false;
    // Deleting a word by keys leaves the primary selection alone, as Qt's
    // line editor does; the text and caret are the line editor's.
    row("Ctrl+Backspace") << "Edit2"
                          << "12 345" << QStringList{"focus", "key Ctrl+Backspace"} << "" << 0 << "=QLineEdit"
                          << "-" << false;
    row("Ctrl+Delete") << "Edit2"
                       << "12 345" << QStringList{"focus", "key Home", "key Ctrl+Delete"} << "" << 0
                       << "=QLineEdit"
                       << "-" << false;
    // Alt+Backspace deletes a character on X11.
    row("Alt+Backspace") << "Edit2"
                         << "12.5" << QStringList{"focus", "key Alt+Backspace"} << "12." << 3 << ""
                         << "-" << true;
  }
  void field_gestures() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    QFETCH(QString, selected);
    QFETCH(QString, primary);
    QFETCH(bool, x11Keys);
    auto* const edit = qobject_cast<orifice::ui::NumberField*>(control(field));
    QVERIFY(edit != nullptr);
    QClipboard* const clipboard = QApplication::clipboard();
    const bool hasPrimary = clipboard->supportsSelection();
    edit->setText(text);
    if (hasPrimary) clipboard->setText(QStringLiteral("-"), QClipboard::Selection);
    const QStringList fieldNames{"Edit1", "Edit2", "Edit3", "Edit4"};
    QStringList before;
    for (const QString& name : fieldNames)
      before << static_cast<orifice::ui::NumberField*>(control(name))->text();

    RunGestures(edit, steps, [this](const QString& name) { return control(name); });
    const QString actualText = edit->text();
    const int actualCaret = edit->cursorPosition();
    const QString actualSelected = edit->selectedText();
    const QString actualPrimary = hasPrimary ? clipboard->text(QClipboard::Selection) : QString();
    QStringList after;
    for (const QString& name : fieldNames)
      after << static_cast<orifice::ui::NumberField*>(control(name))->text();
    // The caret shows inside the field, and with it at the end, the last
    // character is whole; the characters run in the text's direction.
    const QRect caretRect = edit->cursorRect();
    const QRect first = edit->characterRect(0);
    const QRect last = edit->characterRect(static_cast<int>(edit->text().size()) - 1);

    // What a line editor does with the same steps, where the row asks for it.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (selected == QLatin1String("=QLineEdit") || (x11Keys && !x11)) {
      QLineEdit twin(edit->parentWidget());
      twin.setFont(edit->font());
      twin.setGeometry(edit->geometry());
      twin.setText(text);
      twin.show();
      RunGestures(&twin, steps, [](const QString&) { return nullptr; });
      expected = twin.text();
      caret = twin.cursorPosition();
      selected = twin.selectedText();
      // A selection of its own, or the primary selection left alone.
      if (primary == QLatin1String("=QLineEdit"))
        primary = selected.isEmpty() ? QStringLiteral("-") : selected;
    }
    QCOMPARE(actualText, expected);
    QCOMPARE(actualCaret, caret);
    QCOMPARE(actualSelected, selected);
    if (hasPrimary) QCOMPARE(actualPrimary, primary);
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
      if (fieldNames[i] != field) QCOMPARE(after[i], before[i]);
    }
    QVERIFY2(caretRect.center().x() >= 0 && caretRect.center().x() < edit->width(),
             qPrintable(QStringLiteral("caret at x = %1").arg(caretRect.center().x())));
    if (actualCaret == actualText.size() && !actualText.isEmpty()) {
      QVERIFY(!last.isNull());
      QVERIFY2(last.left() >= 0 && last.right() < edit->width(),
               qPrintable(QStringLiteral("last character from x = %1 to %2 in a field %3 wide")
                              .arg(last.left())
                              .arg(last.right())
                              .arg(edit->width())));
    }
    if (actualText.size() >= 2 && !first.isNull() && !last.isNull()) {
      // The first character on the side where the text's direction starts.
      QCOMPARE(first.left() > last.left(), actualText.isRightToLeft());
      QCOMPARE(first.center().x() > edit->width() / 2, actualText.isRightToLeft());
    }
  }

  // A screen reader names each number field and size list after its label,
  // and finds the label through the control's "labelled by" relation; a
  // field's unit is its description. (A list's accessible name on Linux is
  // its value, "DN65": there the relation names it, elsewhere the name.)
  void field_accessible_names_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::newRow("ComboBox1") << "ComboBox1"
                               << "Label1"
                               << "管径"
                               << "";
    QTest::newRow("Edit2") << "Edit2"
                           << "Label3"
                           << "要减的水压"
                           << "米";
    QTest::newRow("Edit3") << "Edit3"
                           << "Label5"
                           << "流速"
                           << "米/秒";
    QTest::newRow("ComboBox2") << "ComboBox2"
                               << "Label6"
                               << "管径"
                               << "";
    QTest::newRow("Edit1") << "Edit1"
                           << "Label7"
                           << "调压孔板的孔径"
                           << "毫米";
    QTest::newRow("Edit4") << "Edit4"
                           << "Label9"
                           << "流速"
                           << "米/秒";
  }
  void field_accessible_names() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QAccessibleInterface* const access = QAccessible::queryAccessibleInterface(control(field));
    QVERIFY(access != nullptr);
    const bool list = access->role() == QAccessible::ComboBox;
    QCOMPARE(control(field)->accessibleName(), name);
    if (!list) {
      QCOMPARE(access->text(QAccessible::Name), name);
    }
    QCOMPARE(access->text(QAccessible::Description), unit);
    const auto labels = access->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), static_cast<QObject*>(control(label)));
    QCOMPARE(labels.first().first->text(QAccessible::Name), name + u'：');
  }

  // An input method's events on a field that holds "20" (wholly selected
  // in some rows): a preedit shows at the caret with its own caret at its
  // end, unless the event hides the caret; any input replaces the
  // selection. A commit goes through the window's key filter as typed text
  // does: digits stay, a full-width digit is dropped (and then the event
  // changes nothing, as a dropped key does).
  void field_input_method_data() {
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("cursorLength");  // a Cursor attribute at the preedit's end; -1: none
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("caretShown");
    QTest::newRow("preedit") << false << "5"
                             << "" << -1 << "20" << 2 << true;
    QTest::newRow("preedit over a selection") << true << "5"
                                              << "" << -1 << "" << 0 << true;
    QTest::newRow("preedit with a visible caret") << false << "5"
                                                  << "" << 1 << "20" << 2 << true;
    QTest::newRow("preedit with the caret hidden") << false << "5"
                                                   << "" << 0 << "20" << 2 << false;
    QTest::newRow("commit of digits") << false << ""
                                      << "15" << -1 << "2015" << 4 << true;
    QTest::newRow("commit of digits over a selection") << true << ""
                                                       << "15" << -1 << "15" << 2 << true;
    QTest::newRow("commit of a full-width digit") << false << ""
                                                  << "１" << -1 << "20" << 2 << true;
    // (The window's style shows no caret beside a selection.)
    QTest::newRow("commit of a full-width digit over a selection") << true << ""
                                                                   << "１" << -1 << "20" << 2 << false;
  }
  void field_input_method() {
    QFETCH(bool, selectAll);
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(int, cursorLength);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    QFETCH(bool, caretShown);
    orifice::ui::NumberField* const field = window_->Edit2;
    field->setFocus(Qt::MouseFocusReason);
    field->setText(QStringLiteral("20"));
    if (selectAll) field->selectAll();
    QList<QInputMethodEvent::Attribute> attributes;
    if (cursorLength >= 0) {
      attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()),
                                                 cursorLength);
    }
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit);
    QCoreApplication::sendEvent(field, &event);
    QCOMPARE(field->text(), expected);
    QCOMPARE(field->cursorPosition(), caret);
    QCOMPARE(field->inputMethodQuery(Qt::ImCursorPosition).toInt(), caret);
    // The caret is a solid column of the text's colour within its rectangle.
    const QImage image = field->grab().toImage();
    const QRect caretRect = field->cursorRect();
    const QRgb ink = field->palette().color(QPalette::Text).rgb();
    int inked = 0;
    for (int x = caretRect.left(); x <= caretRect.right(); ++x) {
      int column = 0;
      for (int y = caretRect.top(); y <= caretRect.bottom(); ++y) column += image.pixel(x, y) == ink ? 1 : 0;
      inked = std::max(inked, column);
    }
    QCOMPARE(inked >= caretRect.height() / 2, caretShown);
    if (!preedit.isEmpty()) {
      QVERIFY(!field->hasSelectedText());
      // The caret stands after the preedit: as far right of where it is
      // once the preedit ends as the preedit is wide.
      QInputMethodEvent end;
      QCoreApplication::sendEvent(field, &end);
      const int past = caretRect.center().x() - field->cursorRect().center().x();
      QVERIFY2(past >= field->fontMetrics().horizontalAdvance(preedit) - 1,
               qPrintable(QStringLiteral("the caret %1 pixels past the preedit's start").arg(past)));
    }
  }

  // A position given inside a surrogate pair goes to the pair's start.
  void field_positions_keep_pairs_whole_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");  // -1: setCursorPosition(start)
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");
    const QString pair = QStringLiteral("\U0001F600");
    QTest::newRow("caret inside the pair") << 2 << -1 << 1 << "";
    QTest::newRow("caret after the pair") << 3 << -1 << 3 << "";
    QTest::newRow("selection ending inside the pair") << 0 << 2 << 1 << "1";
    QTest::newRow("selection starting inside the pair") << 2 << 2 << 4 << pair + "2";
  }
  void field_positions_keep_pairs_whole() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, caret);
    QFETCH(QString, selected);
    orifice::ui::NumberField* const field = window_->Edit2;
    field->setText(QStringLiteral("1\U0001F6002"));
    if (length < 0) {
      field->setCursorPosition(start);
    } else {
      field->setSelection(start, length);
    }
    QCOMPARE(field->cursorPosition(), caret);
    QCOMPARE(field->selectedText(), selected);
  }

  void pasted_letters_give_the_input_error() {
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    window_->Edit2->setFocus();
    window_->Edit2->selectAll();
    press(window_->Edit2, Qt::Key_Insert, Qt::ShiftModifier, QString());
    QCOMPARE(window_->Edit2->text(), QStringLiteral("abc"));
    BoxWatcher watcher(CloserFor(QStringLiteral("Esc")));
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    QVERIFY(watcher.box().seen);
    QCOMPARE(watcher.box().text, kHeadMessage);
  }

  // --- Pastes and drops ------------------------------------------------------

  // Every paste path into the output texts and the number fields, with a
  // clipboard that holds nothing, an object with no formats at all (what an
  // X11 clipboard without owner gives), digits, or only rich text. The
  // dragged object of a drop is the same object. The control starts empty.
  void paste_into_a_control_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    const QString digits = QStringLiteral("2024.5");
    for (const char* control : {"Memo1", "Memo2", "Edit2", "Edit4"}) {
      const bool memo = QByteArray(control).startsWith("Memo");
      for (const char* path : {"Ctrl+V", "Shift+Insert", "menu", "drop"}) {
        // The number fields' key filter drops Ctrl+V's control character.
        const bool pastes = memo || QByteArray(path) != "Ctrl+V";
        for (const char* clipboard : {"cleared", "no formats", "digits", "rich text only"}) {
          const QString expected = pastes && QByteArray(clipboard) == "digits" ? digits : QString();
          QTest::addRow("%s %s %s", control, path, clipboard) << control << path << clipboard << expected;
        }
      }
    }
  }
  void paste_into_a_control() {
    QFETCH(QString, control);
    QFETCH(QString, path);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);

    auto* const data = new QMimeData;
    if (clipboard == QLatin1String("digits")) {
      data->setText(QStringLiteral("2024.5"));
    } else if (clipboard == QLatin1String("rich text only")) {
      data->setHtml(QStringLiteral("<b>7</b>"));
    }
    if (clipboard == QLatin1String("cleared")) {
      delete data;
      QApplication::clipboard()->clear();
    } else if (path != QLatin1String("drop")) {
      QApplication::clipboard()->setMimeData(data);
    }

    QWidget* const target = this->control(control);
    QVERIFY(target != nullptr);
    auto* const memo = qobject_cast<QPlainTextEdit*>(target);
    auto* const field = qobject_cast<orifice::ui::NumberField*>(target);
    window_->MyPage->setCurrentIndex(window_->MyPage->widget(1)->isAncestorOf(target) ? 1 : 0);
    target->setFocus();
    if (memo != nullptr) memo->clear();
    if (field != nullptr) field->clear();

    if (path == QLatin1String("Ctrl+V")) {
      press(target, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    } else if (path == QLatin1String("Shift+Insert")) {
      press(target, Qt::Key_Insert, Qt::ShiftModifier, QString());
    } else if (path == QLatin1String("menu")) {
      // The context menu's Paste, as the menu offers it.
      std::unique_ptr<QMenu> menu(memo != nullptr ? memo->createStandardContextMenu()
                                                  : field->createStandardContextMenu());
      for (QAction* action : menu->actions()) {
        // Both controls name their actions.
        if (action->objectName() == QLatin1String("edit-paste") && action->isEnabled()) {
          action->trigger();
        }
      }
    } else {
      std::unique_ptr<QMimeData> dragged(clipboard == QLatin1String("cleared") ? new QMimeData : data);
      QWidget* const receiver = memo != nullptr ? memo->viewport() : target;
      const QPointF at(10, 8);
      QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(receiver, &enter);
      QDragMoveEvent move(at.toPoint(), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(receiver, &move);
      QDropEvent drop(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(receiver, &drop);
    }

    const QString text = memo != nullptr ? memo->toPlainText() : field->text();
    QCOMPARE(text, expected);
  }

  // A paste far longer than any screen line still wraps at the memo's width
  // with no horizontal scrolling; a report brings word breaks back.
  void long_paste_wraps_at_the_width() {
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    QApplication::clipboard()->setText(QString(100000, u'7'));
    memo->setFocus();
    press(memo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCOMPARE(memo->text(), QString(100000, u'7'));
    QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
    const QTextLayout* layout = memo->document()->firstBlock().layout();
    QVERIFY2(layout->lineCount() > 10, qPrintable(QString::number(layout->lineCount())));
    for (int i = 0; i < layout->lineCount(); ++i) {
      QVERIFY(layout->lineAt(i).naturalTextWidth() <= memo->viewport()->width());
    }

    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    QCOMPARE(memo->toPlainText(), kBoreReport);
    QCOMPARE(memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  }

  // Lines longer than kLongestBlock are held as pieces, which the user never
  // meets: the text, what is copied and what Ctrl+Z brings back are the
  // pasted text's; no piece is longer than the limit or begins with the
  // second half of a character.
  void long_lines_go_in_as_pieces_data() {
    QTest::addColumn<QString>("before");  // the memo's text, the caret at its end
    QTest::addColumn<QString>("pasted");
    const int limit = orifice::ui::PlainTextMemo::kLongestBlock;
    QString pairs;  // a character of two halves, over every border between pieces
    for (int i = 0; i < 3 * limit; ++i) pairs += QStringLiteral("\U0001F4A7");
    QTest::newRow("digits") << QString() << QString(100000, u'7');
    QTest::newRow("Chinese") << QString() << QString(30000, u'米');
    QTest::newRow("combining marks") << QString() << u'a' + QString(20000, QChar(0x0301));
    QTest::newRow("two halves") << QString() << u'x' + pairs;
    QTest::newRow("lines, some long")
        << QString()
        << QStringLiteral("short\n") + QString(limit + 1, u'1') + QStringLiteral("\n\n") +
               QString(qsizetype{2} * limit, u'2') + QStringLiteral("\nend");
    QTest::newRow("joining a line") << QString(limit - 10, u'a')
                                    << QString(limit, u'b') + QStringLiteral("\nc");
  }
  void long_lines_go_in_as_pieces() {
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    memo->setPlainText(before);
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(pasted);
    press(memo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));

    const QString expected = before + pasted;
    QCOMPARE(memo->text(), expected);
    QVERIFY(memo->document()->blockCount() > expected.count(u'\n') + 1);
    for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
      QVERIFY2(block.length() - 1 <= orifice::ui::PlainTextMemo::kLongestBlock,
               qPrintable(QString::number(block.length())));
      QVERIFY(block.text().isEmpty() || !block.text().front().isLowSurrogate());
    }
    QCOMPARE(memo->textCursor().position(), memo->document()->characterCount() - 1);

    press(memo, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    press(memo, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QCOMPARE(QApplication::clipboard()->text(), expected);
    press(memo, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QCOMPARE(memo->text(), before);
    press(memo, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    QCOMPARE(memo->text(), expected);
  }

  // A copy of an output text's selection is its plain text alone, as the
  // memo shows it: line breaks between lines, a no-break space as a space
  // (as Qt's text editors copy it), and nothing else on the clipboard that a
  // spreadsheet would take in its place (no HTML with the window's font).
  void copy_is_plain_text_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");
    QTest::newRow("within a line") << QStringLiteral("d=22.00 mm") << 2 << 7 << QStringLiteral("22.00");
    QTest::newRow("across lines") << QStringLiteral("abc def\nghi\r\njk") << 2 << 12
                                  << QStringLiteral("c def\nghi\n");
    QTest::newRow("no-break spaces") << QStringLiteral("1\u00a02\u202f3") << 0 << 5
                                     << QStringLiteral("1 2\u202f3");
    QTest::newRow("short lines") << QStringLiteral("1234567\n").repeated(3000) << 0 << 24000
                                 << QStringLiteral("1234567\n").repeated(3000);
  }
  void copy_is_plain_text() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    memo->setFocus();
    memo->setPlainText(text);
    QTextCursor selection = memo->textCursor();
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    press(memo, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    const QMimeData* const clipboard = QApplication::clipboard()->mimeData();
    QVERIFY(clipboard != nullptr);
    QCOMPARE(clipboard->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(clipboard->text(), copied);
  }

  // A paste into an output text is one step of the undo history, unless it
  // inserts and replaces more than kLargestUndoablePaste characters
  // together: the history would keep every line of it. Then the history
  // starts again after it, and Ctrl+Z leaves the text as it is.
  void large_paste_into_an_output_text_data() {
    QTest::addColumn<bool>("shortLines");  // else one line of digits
    QTest::addColumn<int>("selected");     // characters before it selected, which the paste replaces
    QTest::addColumn<int>("pasted");
    QTest::addColumn<bool>("undoable");
    const int limit = static_cast<int>(orifice::ui::PlainTextMemo::kLargestUndoablePaste);
    QTest::newRow("short lines, at the limit") << true << 0 << limit << true;
    QTest::newRow("short lines, past the limit") << true << 0 << limit + 1 << false;
    QTest::newRow("short lines over a selection, past the limit together")
        << true << 10 << limit - 9 << false;
    QTest::newRow("one long line, past the limit") << false << 0 << limit + 1 << false;
  }
  void large_paste_into_an_output_text() {
    QFETCH(bool, shortLines);
    QFETCH(int, selected);
    QFETCH(int, pasted);
    QFETCH(bool, undoable);
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    memo->setPlainText(QString(10, u'x'));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    press(memo, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));  // a step of the history before the paste
    const QString before = memo->text();
    QTextCursor selection = memo->textCursor();
    selection.setPosition(0);
    selection.setPosition(selected, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    QString text;
    for (int i = 0; i < pasted; ++i) text += shortLines && i % 8 == 7 ? u'\n' : u'7';
    QApplication::clipboard()->setText(text);
    press(memo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));

    const QString expected = text + before.mid(selected);
    QVERIFY(memo->text() == expected);
    QCOMPARE(memo->document()->isUndoAvailable(), undoable);
    press(memo, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QVERIFY(memo->text() == (undoable ? before : expected));
  }

  // At the border between two pieces the keys act on the line's characters
  // as they would in one block, whichever of the border's two places the
  // caret is in; typing past the limit cuts again, and Ctrl+Z undoes the key
  // and its cut together.
  void keys_at_a_piece_border_act_on_the_line_data() {
    QTest::addColumn<bool>("atPieceStart");  // else at the end of the piece before
    QTest::addColumn<QString>("keys");  // Left, Right, CtrlLeft, CtrlRight, Back, Del, Enter, ShiftLeft, Copy
    QTest::addColumn<QString>("expected");  // the text after the keys and typing "X"
    const int limit = orifice::ui::PlainTextMemo::kLongestBlock;
    const QString a(limit, u'a');
    const QString b(limit, u'b');
    for (const bool start : {true, false}) {
      const char* const place = start ? "piece start" : "piece end";
      QTest::newRow(qPrintable(QStringLiteral("Left, %1").arg(place)))
          << start << "Left" << a.left(limit - 1) + u'X' + u'a' + b;
      QTest::newRow(qPrintable(QStringLiteral("Right, %1").arg(place)))
          << start << "Right" << a + u'b' + u'X' + b.mid(1);
      QTest::newRow(qPrintable(QStringLiteral("Backspace, %1").arg(place)))
          << start << "Back" << a.left(limit - 1) + u'X' + b;
      QTest::newRow(qPrintable(QStringLiteral("Delete, %1").arg(place)))
          << start << "Del" << a + u'X' + b.mid(1);
      QTest::newRow(qPrintable(QStringLiteral("Enter, %1").arg(place)))
          << start << "Enter" << a + u'\n' + u'X' + b;
      QTest::newRow(qPrintable(QStringLiteral("Shift+Left and copy, %1").arg(place)))
          << start << "ShiftLeft Copy" << a.left(limit - 1) + u'X' + b;
      // A word that runs over the border ends, for the word keys, at the
      // border; they never stop on it.
      QTest::newRow(qPrintable(QStringLiteral("Ctrl+Left, %1").arg(place)))
          << start << "CtrlLeft" << u'X' + a + b;
      QTest::newRow(qPrintable(QStringLiteral("Ctrl+Right, %1").arg(place)))
          << start << "CtrlRight" << a + b + u'X';
    }
  }
  void keys_at_a_piece_border_act_on_the_line() {
    QFETCH(bool, atPieceStart);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    const int limit = orifice::ui::PlainTextMemo::kLongestBlock;
    memo->clear();
    memo->setFocus();
    QApplication::clipboard()->setText(QString(limit, u'a') + QString(limit, u'b'));  // two full pieces
    press(memo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCOMPARE(memo->document()->blockCount(), 2);
    QTextCursor caret = memo->textCursor();
    caret.setPosition(atPieceStart ? limit + 1 : limit);
    memo->setTextCursor(caret);

    for (const QString& key : keys.split(u' ')) {
      if (key == QLatin1String("Left")) press(memo, Qt::Key_Left, Qt::NoModifier, {});
      if (key == QLatin1String("Right")) press(memo, Qt::Key_Right, Qt::NoModifier, {});
      if (key == QLatin1String("Back")) press(memo, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
      if (key == QLatin1String("Del")) press(memo, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
      if (key == QLatin1String("Enter")) press(memo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      if (key == QLatin1String("ShiftLeft")) press(memo, Qt::Key_Left, Qt::ShiftModifier, {});
      if (key == QLatin1String("CtrlLeft")) press(memo, Qt::Key_Left, Qt::ControlModifier, {});
      if (key == QLatin1String("CtrlRight")) press(memo, Qt::Key_Right, Qt::ControlModifier, {});
      if (key == QLatin1String("Copy")) {
        press(memo, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a"));
      }
    }
    press(memo, Qt::Key_X, Qt::ShiftModifier, QStringLiteral("X"));
    QCOMPARE(memo->text(), expected);
    for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
      QVERIFY(block.length() - 1 <= limit);
    }
    // The copy of the whole text has its line break only where Enter put one.
    press(memo, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    press(memo, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QCOMPARE(QApplication::clipboard()->text(), expected);
  }

  void typing_past_the_limit_cuts_and_undoes_as_one() {
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    const int limit = orifice::ui::PlainTextMemo::kLongestBlock;
    memo->clear();
    memo->setFocus();
    QApplication::clipboard()->setText(QString(limit - 1, u'7'));
    press(memo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCOMPARE(memo->document()->blockCount(), 1);
    for (int i = 0; i < 2; ++i) press(memo, Qt::Key_8, Qt::NoModifier, QStringLiteral("8"));
    QCOMPARE(memo->text(), QString(limit - 1, u'7') + QStringLiteral("88"));
    QCOMPARE(memo->document()->blockCount(), 2);
    QCOMPARE(memo->document()->firstBlock().length() - 1, (limit + 1) / 2);  // halves, room to type on
    press(memo, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QCOMPARE(memo->document()->blockCount(), 1);
    QVERIFY(memo->text().startsWith(QString(limit - 1, u'7')));
    QVERIFY(memo->text().size() <= limit);
  }

  // Backspace or Delete joining two lines into one too long: the joined line
  // is cut into pieces in the same step of the history as the key.
  void joining_two_long_lines_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("atSecondLine");  // the caret at the second line's start, else the first's end
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << true;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false;
  }
  void joining_two_long_lines() {
    QFETCH(int, key);
    QFETCH(bool, atSecondLine);
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    const int limit = orifice::ui::PlainTextMemo::kLongestBlock;
    const QString lines = QString(limit - 1, u'a') + u'\n' + QString(limit - 1, u'b');
    memo->clear();
    memo->setFocus();
    QApplication::clipboard()->setText(lines);
    press(memo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCOMPARE(memo->document()->blockCount(), 2);
    QTextCursor caret = memo->textCursor();
    caret.setPosition(atSecondLine ? limit : limit - 1);
    memo->setTextCursor(caret);
    press(memo, key, Qt::NoModifier,
          key == Qt::Key_Backspace ? QStringLiteral("\b") : QStringLiteral("\x7f"));
    QCOMPARE(memo->text(), QString(limit - 1, u'a') + QString(limit - 1, u'b'));
    QCOMPARE(memo->document()->blockCount(), 2);
    press(memo, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QCOMPARE(memo->text(), lines);
  }

  // A report that repeats a long field text holds its long line as pieces
  // and starts a history of its own.
  void report_with_a_long_echo_goes_in_as_pieces() {
    const QString head =
        QStringLiteral("20.") + QString(qsizetype{3} * orifice::ui::PlainTextMemo::kLongestBlock, u'0');
    window_->Edit2->setText(head);
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    QString expected = kBoreReport;
    expected.replace(QStringLiteral("水压：20(米)"),
                     QStringLiteral("水压：") + head + QStringLiteral("(米)"));
    QCOMPARE(memo->text(), expected);
    QVERIFY(memo->document()->blockCount() > expected.count(u'\n') + 1);
    for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
      QVERIFY(block.length() - 1 <= orifice::ui::PlainTextMemo::kLongestBlock);
    }
    QVERIFY(!memo->document()->isUndoAvailable());
    QCOMPARE(memo->textCursor().position(), 0);
  }

  // A long run with no place where a line may break is never laid out with
  // word breaks: Qt's search for a word break through the rest of such a
  // line, for each screen line, made every keystroke and report take
  // seconds. Runs joined by no-break spaces are such runs too; Chinese and
  // spaced words break anywhere between words and keep word breaks. A
  // report replaces the text without laying the old one out again.
  void long_runs_are_never_laid_out_by_word_breaks_data() {
    QTest::addColumn<QString>("joint");  // between runs of 1,000 digits
    QTest::addColumn<bool>("unbreakable");
    QTest::newRow("digits only") << QString(u'7') << true;
    QTest::newRow("no-break spaces") << QStringLiteral("\u00A0") << true;
    QTest::newRow("figure spaces") << QStringLiteral("\u2007") << true;
    QTest::newRow("narrow no-break spaces") << QStringLiteral("\u202F") << true;
    QTest::newRow("spaces") << QStringLiteral(" ") << false;
    QTest::newRow("Chinese") << QStringLiteral("米") << false;
  }
  void long_runs_are_never_laid_out_by_word_breaks() {
    QFETCH(QString, joint);
    QFETCH(bool, unbreakable);
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    QString text;
    for (int run = 0; run < 100; ++run) text += QString(1000, u'7') + joint;

    // Every block that the output text lays out, with the wrapping it had then.
    QStringList wordBrokenLongRuns;
    auto* const layout = qobject_cast<QPlainTextDocumentLayout*>(memo->document()->documentLayout());
    QVERIFY(layout != nullptr);
    const QString kind = QTest::currentDataTag();
    connect(layout, &QPlainTextDocumentLayout::updateBlock, memo, [&](const QTextBlock& block) {
      const bool longRun = block.length() > orifice::ui::PlainTextMemo::kLongestWrappedRun && unbreakable &&
                           block.text().contains(QString(1000, u'7'));
      if (longRun && memo->wordWrapMode() != QTextOption::WrapAnywhere) wordBrokenLongRuns << kind;
    });

    QApplication::clipboard()->setText(text);
    memo->setFocus();
    press(memo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCOMPARE(memo->text(), QString(text).replace(QChar(QChar::Nbsp), u' '));  // as toPlainText() writes it
    QCOMPARE(memo->wordWrapMode(),
             unbreakable ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    press(memo, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    QCOMPARE(memo->toPlainText(), kBoreReport);
    QCOMPARE(memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    disconnect(layout, &QPlainTextDocumentLayout::updateBlock, memo, nullptr);
    QVERIFY2(wordBrokenLongRuns.isEmpty(), "a long run was laid out with word breaks");
  }

  // A run grown by typing, one character at a time, switches the wrapping as
  // soon as it passes the limit, in whichever line it grows.
  void typed_run_switches_the_wrapping() {
    orifice::ui::PlainTextMemo* const memo = window_->Memo1;
    memo->setPlainText(QStringLiteral("first line\n") +
                       QString(orifice::ui::PlainTextMemo::kLongestWrappedRun, u'7') +
                       QStringLiteral("\nlast line"));
    QCOMPARE(memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setFocus();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(20);  // inside the run
    memo->setTextCursor(cursor);
    press(memo, Qt::Key_A, Qt::NoModifier, QStringLiteral("\u00A0"));
    QCOMPARE(memo->wordWrapMode(), QTextOption::WrapAnywhere);
  }

  // --- The site link ---------------------------------------------------------

  void status_bar_link_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("opened");
    QTest::newRow("left click on panel 1") << "left 1" << 1;
    QTest::newRow("left click on panel 2") << "left 2" << 1;
    QTest::newRow("press released outside") << "outside" << 0;
    QTest::newRow("right click") << "right" << 0;
    QTest::newRow("Enter and Space") << "keys" << 0;
    QTest::newRow("a screen reader's press on the link") << "access link" << 1;
    QTest::newRow("a screen reader's press on the slogan") << "access slogan" << 0;
  }
  void status_bar_link() {
    QFETCH(QString, gesture);
    QFETCH(int, opened);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    orifice::ui::PanelStatusBar* bar = window_->StatusBar1;
    const QPoint inFirst = bar->panelRect(0).center();
    const QPoint inSecond = bar->panelRect(1).center() - QPoint(40, 0);
    if (gesture == QLatin1String("left 1")) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, inFirst);
    } else if (gesture == QLatin1String("left 2")) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, inSecond);
    } else if (gesture == QLatin1String("outside")) {
      QTest::mousePress(bar, Qt::LeftButton, {}, inFirst);
      QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(inFirst.x(), -40));
    } else if (gesture == QLatin1String("right")) {
      QTest::mouseClick(bar, Qt::RightButton, {}, inFirst);
    } else if (gesture.startsWith(QLatin1String("access"))) {
      QAccessibleInterface* const access = QAccessible::queryAccessibleInterface(bar);
      QVERIFY(access != nullptr && access->childCount() >= 2);
      QAccessibleInterface* const panel = access->child(gesture.endsWith(QLatin1String("link")) ? 0 : 1);
      QAccessibleActionInterface* const actions = panel->actionInterface();
      if (actions != nullptr) {
        for (const QString& action : actions->actionNames()) actions->doAction(action);
      }
    } else {
      press(window_->BitBtn2, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
      QVERIFY(!bar->hasFocus());
      press(bar, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.opened.size(), opened);
    if (opened > 0) {
      QCOMPARE(catcher.opened.first(), QUrl(QString::fromUtf8(orifice::ui::kSiteAddress)));
    }
    QCOMPARE(closed_->count(), 0);
  }

  // A screen reader sees the bar's two panels by their texts: the site's link
  // (with the press action, above) and the slogan, each where it is drawn.
  void status_bar_accessible_panels() {
    orifice::ui::PanelStatusBar* const bar = window_->StatusBar1;
    QAccessibleInterface* const access = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(access != nullptr);
    QCOMPARE(access->role(), QAccessible::StatusBar);
    QVERIFY(access->childCount() >= 2);
    const struct {
      QAccessible::Role role;
      QString name;
      bool action;
    } panels[] = {
        {QAccessible::Link, QString::fromUtf8(orifice::ui::kSitePanelText).trimmed(), true},
        {QAccessible::StaticText, QString::fromUtf8(orifice::ui::kSloganPanelText).trimmed(), false},
    };
    for (int i = 0; i < 2; ++i) {
      QAccessibleInterface* const panel = access->child(i);
      QVERIFY(panel != nullptr && panel->isValid());
      QCOMPARE(panel->role(), panels[i].role);
      QVERIFY(!panels[i].name.isEmpty());
      QCOMPARE(panel->text(QAccessible::Name), panels[i].name);
      QCOMPARE(panel->actionInterface() != nullptr, panels[i].action);
      QCOMPARE(panel->state().linked, panels[i].action);
      QVERIFY(!panel->state().invisible);
      QCOMPARE(panel->parent(), access);
      QCOMPARE(access->indexOfChild(panel), i);
      const QRect drawn(bar->mapToGlobal(bar->panelRect(i).topLeft()), bar->panelRect(i).size());
      QCOMPARE(panel->rect(), drawn);
      QCOMPARE(access->childAt(drawn.center().x(), drawn.center().y()), panel);
    }
    QCOMPARE(access->child(0)->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
  }

  // --- Closing, the locale, escaping faults -----------------------------------

  void closing_routes_data() {
    QTest::addColumn<QString>("route");
    QTest::newRow("Exit clicked") << "click";
    QTest::newRow("close box") << "close";
  }
  void closing_routes() {
    QFETCH(QString, route);
    if (route == QLatin1String("click")) {
      QTest::mouseClick(window_->BitBtn2, Qt::LeftButton);
    } else {
      QVERIFY(window_->close());
    }
    QCOMPARE(closed_->count(), 1);
    QVERIFY(!window_->isVisible());
  }

  void locale_change_rereads_the_separator() {
    if (orifice::DecimalSeparatorOfLocale("de_DE.UTF-8") != ',') {
      SKIP_UNLESS_CI("the de_DE.UTF-8 locale is not installed");
    }
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "de_DE.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(window_.get(), &change);
    const char separator = orifice::DecimalSeparator();
    window_->Edit3->setText(QStringLiteral("1,0"));
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    const QString report = window_->Memo1->toPlainText();
    qputenv("LC_ALL", saved);
    QCoreApplication::sendEvent(window_.get(), &change);
    QCOMPARE(separator, ',');
    QVERIFY2(report.contains(QStringLiteral("d=18,20")), qPrintable(report));
    QCOMPARE(orifice::DecimalSeparator(), '.');
  }

  // Under a locale that writes numbers with a comma, the fields take and
  // show the comma where the point would be: typed decimals read as typed,
  // and the start values calculate. Nothing changes where it is a point.
  void comma_locale_data() {
    QTest::addColumn<QString>("typed");  // into the velocity field, emptied first; "" keeps the start text
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("result");
    QTest::newRow("start values") << ""
                                  << "1,0"
                                  << "d=18,20";
    QTest::newRow("typed comma") << "1,5"
                                 << "1,5"
                                 << "d=22,00";
    QTest::newRow("typed point is dropped") << "1.5"
                                            << "15"
                                            << "d=52,29";
  }
  void comma_locale() {
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, result);
    if (orifice::DecimalSeparatorOfLocale("de_DE.UTF-8") != ',') {
      SKIP_UNLESS_CI("the de_DE.UTF-8 locale is not installed");
    }
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "de_DE.UTF-8");
    orifice::ReadDecimalSeparator();
    window_.reset();
    window_ = ShowMainWindow();
    orifice::ui::NumberField* const velocity = window_->Edit3;
    const QString startText = velocity->text();
    const QString edit4Start = window_->Edit4->text();
    if (!typed.isEmpty()) {
      velocity->setFocus();
      velocity->clear();
      for (QChar c : typed)
        press(velocity,
              c == u'.'   ? Qt::Key_Period
              : c == u',' ? Qt::Key_Comma
                          : Qt::Key_1 + (c.unicode() - u'1'),
              Qt::NoModifier, QString(c));
    }
    BoxWatcher watcher(CloserFor(QStringLiteral("Esc")));
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    const QString fieldText = velocity->text();
    const QString report = window_->Memo1->toPlainText();
    qputenv("LC_ALL", saved);
    orifice::ReadDecimalSeparator();
    QCOMPARE(startText, QStringLiteral("1,0"));
    QCOMPARE(edit4Start, QStringLiteral("1,0"));
    QCOMPARE(fieldText, field);
    QVERIFY2(!watcher.box().seen, qPrintable(watcher.box().text));
    QVERIFY2(report.contains(result), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("(3)流速：") + field + QStringLiteral("(米/秒)")),
             qPrintable(report));
  }

  void escaping_fault_is_shown_and_the_program_goes_on_data() {
    QTest::addColumn<bool>("throughEventLoop");
    QTest::newRow("guarded handler") << false;
    QTest::newRow("event delivery") << true;
  }
  void escaping_fault_is_shown_and_the_program_goes_on() {
    QFETCH(bool, throughEventLoop);
    BoxWatcher watcher(CloserFor(QStringLiteral("Enter")));
    if (throughEventLoop) {
      FailingObject failing;
      QEvent event(QEvent::User);
      QCoreApplication::sendEvent(&failing, &event);
    } else {
      orifice::ui::RunGuarded([] { throw std::runtime_error("simulated fault"); });
    }
    QVERIFY(watcher.box().seen);
    QCOMPARE(watcher.box().title, QStringLiteral("Orifice"));
    QCOMPARE(watcher.box().text, QStringLiteral("simulated fault"));
    QCOMPARE(watcher.box().icon, QMessageBox::Critical);
    QCOMPARE(watcher.box().buttons.size(), 1);
    // The program carries on.
    QTest::mouseClick(window_->BitBtn1, Qt::LeftButton);
    QCOMPARE(window_->Memo1->toPlainText(), kBoreReport);
  }
};

int main(int argc, char** argv) {
  // The program's own application object, with its guard around every event.
  orifice::ui::OrificeApplication application(argc, argv);
  WindowEventsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_events_test.moc"
