// SPDX-License-Identifier: MIT
// The window as it appears: every control's place, text and start-up state,
// tab order and first focus, page turning, resizing and scrolling.

#include <algorithm>
#include <string_view>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include "calc/form_rules.hpp"
#include "ui/editors/number_field.hpp"

#include "ui/site_settings.hpp"
#include "ui/window/status_bar.hpp"
#include "window_fixture.hpp"

namespace {

QString ControlText(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* edit = qobject_cast<orifice::ui::NumberField*>(control)) return edit->text();
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
  if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText();
  if (auto* box = qobject_cast<QGroupBox*>(control)) return box->title();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
  return QStringLiteral("(no text)");
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

  std::unique_ptr<Tmorvane> window_;

  void pressTab(bool forward) {
    QTest::keyClick(window_->focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() {
    window_ = ShowMainWindow();
    // The layout is made for this client area (offscreen windows have no frame).
    window_->resize(Tmorvane::kDesignedClientSize);
    QTRY_COMPARE_WITH_TIMEOUT(window_->clientArea()->size(), Tmorvane::kDesignedClientSize, kHangLimitMs);
  }
  void cleanup() { window_.reset(); }

  void window_settings() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("减压孔板的计算"));
    QCOMPARE(window_->windowIconText(), QCoreApplication::applicationName());
    QCOMPARE(window_->objectName(), QStringLiteral("morvane"));
    QVERIFY(window_->isWindow());
    QCOMPARE(window_->font().family(), QStringLiteral("宋体"));
    QCOMPARE(window_->font().pixelSize(), 12);
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint) || !flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(window_->maximumSize().width() >= QWIDGETSIZE_MAX);  // no size limits
  }

  void frame_placement() {
    // Made fresh: the frame's top left is placed as designed, and with no
    // frame (offscreen) the client area is the full outer size.
    Tmorvane fresh;
    QCOMPARE(fresh.pos(), Tmorvane::kFramePosition);
    QCOMPARE(fresh.size(), Tmorvane::kFrameSize);
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // width or height -1: sized by the control itself
    QTest::addColumn<QString>("text");

    auto row = [](const char* name, const char* parent, QRect geometry, const QString& text) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry << text;
    };
    row("StatusBar1", "clientArea", {0, 354, 632, 19}, "(no text)");
    row("BitBtn1", "clientArea", {436, 320, 75, 25}, "计算");
    row("BitBtn2", "clientArea", {549, 320, 75, 25}, "退出");
    row("MyPage", "clientArea", {3, 8, 622, 297}, "(no text)");
    // bore page
    row("Label1", "TabSheet1", {6, 16, -1, -1}, "管径：");
    row("ComboBox1", "TabSheet1", {40, 12, 108, -1}, "DN65");
    row("Label3", "TabSheet1", {187, 16, -1, -1}, "要减的水压：");
    row("Edit2", "TabSheet1", {255, 12, 108, 20}, "20");
    row("Label4", "TabSheet1", {367, 16, -1, -1}, "(米)");
    row("Label5", "TabSheet1", {408, 16, -1, -1}, "流速：");
    row("Edit3", "TabSheet1", {442, 12, 108, 20}, "1.0");
    row("Label2", "TabSheet1", {551, 17, -1, -1}, "(米/秒)");
    row("GroupBox1", "TabSheet1", {3, 40, 608, 225}, "输出结果");
    row("Memo1", "GroupBox1", {7, 16, 594, 201}, "");
    // head-loss page
    row("Label6", "TabSheet2", {6, 16, -1, -1}, "管径：");
    row("ComboBox2", "TabSheet2", {40, 12, 108, -1}, "DN65");
    row("Label7", "TabSheet2", {163, 16, -1, -1}, "调压孔板的孔径：");
    row("Edit1", "TabSheet2", {255, 12, 108, 20}, "10");
    row("Label8", "TabSheet2", {364, 16, -1, -1}, "(毫米)");
    row("Label9", "TabSheet2", {408, 16, -1, -1}, "流速：");
    row("Edit4", "TabSheet2", {442, 12, 108, 20}, "1.0");
    row("Label11", "TabSheet2", {551, 17, -1, -1}, "(米/秒)");
    row("GroupBox2", "TabSheet2", {3, 40, 608, 225}, "输出结果");
    row("Memo2", "GroupBox2", {7, 16, 594, 201}, "");
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    auto* control = window_->findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (geometry.width() >= 0) {
      QCOMPARE(control->width(), geometry.width());
    } else {
      QCOMPARE(control->size(), control->sizeHint());  // labels fit their text
    }
    if (geometry.height() >= 0) {
      QCOMPARE(control->height(), geometry.height());
    }
    QCOMPARE(ControlText(control), text);
    // Everything but the status bar is in the window's 12-pixel face.
    if (name != QLatin1String("StatusBar1")) {
      QCOMPARE(control->font().family(), QStringLiteral("宋体"));
      QCOMPARE(control->font().pixelSize(), 12);
    }
    // Every control stays inside the client area or its page.
    QVERIFY(control->parentWidget()->rect().contains(control->geometry()));
  }

  void pages() {
    QCOMPARE(window_->MyPage->count(), 2);
    QCOMPARE(window_->MyPage->widget(0), window_->TabSheet1);
    QCOMPARE(window_->MyPage->widget(1), window_->TabSheet2);
    QCOMPARE(window_->MyPage->tabText(0), QStringLiteral("计算调压孔板的孔径"));
    QCOMPARE(window_->MyPage->tabText(1), QStringLiteral("计算水流通过孔板时的水头损失"));
    QCOMPARE(window_->MyPage->currentIndex(), 0);
    QVERIFY(window_->TabSheet1->isVisible());
    QVERIFY(!window_->TabSheet2->isVisible());
    // Each tab is as wide as its caption: the captions are shown whole.
    QCOMPARE(window_->MyPage->elideMode(), Qt::ElideNone);
    for (int i = 0; i < 2; ++i) {
      QVERIFY(window_->MyPage->tabBar()->tabRect(i).width() >=
              window_->MyPage->tabBar()->fontMetrics().horizontalAdvance(window_->MyPage->tabText(i)));
    }
  }

  void labels_end_inside_their_page() {
    // The right-most labels start at 551 on a 616-odd pixel page: with a
    // face whose parentheses are wide they would be cut at the page edge.
    for (QLabel* label : {window_->Label2, window_->Label11, window_->Label8, window_->Label4}) {
      QVERIFY2(label->geometry().right() < label->parentWidget()->width() - 2,
               qPrintable(QStringLiteral("%1 ends at %2 of %3")
                              .arg(label->objectName())
                              .arg(label->geometry().right())
                              .arg(label->parentWidget()->width())));
    }
  }

  void chinese_font_fallback() {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Serif CJK SC"))) {
      SKIP_UNLESS_CI("Noto Serif CJK SC is not installed (fonts-noto-cjk)");
    }
    QCOMPARE(QFontInfo(window_->Label3->font()).family(), QStringLiteral("Noto Serif CJK SC"));
    // Every character of the captions has a glyph in the face used.
    const QFontMetrics metrics(window_->Label3->font());
    for (const QString& text : {window_->Label3->text(), window_->Label7->text(), window_->MyPage->tabText(1),
                                window_->BitBtn2->text()}) {
      for (QChar c : text) {
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
      }
    }
  }

  void size_lists() {
    QStringList sizes;
    for (const std::string_view size : orifice::kNominalSizes) sizes << QString::fromUtf8(size);
    for (QComboBox* list : {window_->ComboBox1, window_->ComboBox2}) {
      QStringList entries;
      for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
      QCOMPARE(entries, sizes);
      QCOMPARE(list->currentIndex(), static_cast<int>(orifice::kStartSizeIndex));
      QVERIFY(!list->isEditable());
      QCOMPARE(list->maxVisibleItems(), 8);
      QCOMPARE(list->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, list), 0);
    }
  }

  void open_list_shows_eight_entries() {
    QComboBox* list = window_->ComboBox1;
    list->showPopup();
    QTRY_VERIFY_WITH_TIMEOUT(list->view()->isVisible(), kHangLimitMs);
    auto* view = list->view();
    const int rowHeight = view->sizeHintForRow(0);
    QVERIFY(rowHeight > 0);
    QCOMPARE(view->viewport()->height() / rowHeight, 8);
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    list->hidePopup();
  }

  void memos() {
    for (QPlainTextEdit* memo : {window_->Memo1, window_->Memo2}) {
      QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      QVERIFY(!memo->isReadOnly());
      QVERIFY(memo->tabChangesFocus());
      QVERIFY(memo->toPlainText().isEmpty());
    }
  }

  void buttons() {
    QVERIFY(window_->BitBtn1->isDefault());
    QVERIFY(!window_->BitBtn2->isDefault());
    for (QPushButton* button : {window_->BitBtn1, window_->BitBtn2}) {
      QCOMPARE(button->iconSize(), QSize(18, 18));
      QVERIFY(!button->icon().isNull());
      const QPixmap glyph = button->icon().pixmap(QSize(18, 18));
      QCOMPARE(glyph.size(), QSize(18, 18));
      QVERIFY(glyph.hasAlphaChannel());  // transparent background
      QVERIFY(!button->icon().pixmap(QSize(18, 18), QIcon::Disabled).isNull());
    }
    // The two glyphs are different pictures.
    QVERIFY(window_->BitBtn1->icon().pixmap(18).toImage() != window_->BitBtn2->icon().pixmap(18).toImage());
  }

  void status_bar() {
    orifice::ui::PanelStatusBar* bar = window_->StatusBar1;
    QCOMPARE(bar->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    QCOMPARE(bar->panelRect(0), QRect(0, 0, 200, 19));
    QCOMPARE(bar->panelRect(1), QRect(200, 0, 432, 19));
    // Site name, one space, the site's address (the link's host at least).
    const QString site = bar->panelText(0);
    QVERIFY(site.indexOf(u' ') > 0);
    QVERIFY(site.contains(QUrl(QString::fromUtf8(orifice::ui::kSiteAddress)).host()));
    QVERIFY(bar->panelText(1).startsWith(u' '));
    // The bar uses the desktop's font, not the window's face; only its
    // Chinese characters come from the window's Song face.
    QCOMPARE(bar->font().families().value(0), QFontInfo(QApplication::font()).family());
    QCOMPARE(bar->font().families().value(1), window_->font().family());
    QCOMPARE(bar->font().pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(bar->font().pointSizeF(), QApplication::font().pointSizeF());
    QVERIFY(bar->isSizeGripVisible());
  }

  // The window's class lists its handlers in this order after its controls.
  void handlers_in_declaration_order() {
    const QMetaObject* meta = window_->metaObject();
    QList<int> indices;
    for (const char* handler : {"StatusBar1Click(QObject*)", "BitBtn1Click(QObject*)",
                                "BitBtn2Click(QObject*)", "Edit1KeyPress(QObject*,QChar&)"}) {
      const int index = meta->indexOfMethod(handler);
      QVERIFY2(index >= 0, handler);
      indices << index;
    }
    QVERIFY(std::is_sorted(indices.begin(), indices.end()));
  }

  void first_focus() {
    QCOMPARE(FocusName(*window_), QStringLiteral("BitBtn1"));
    QVERIFY(window_->BitBtn1->hasFocus());
  }

  void tab_cycles_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("cycle");
    QTest::newRow("bore page, Tab") << 0 << true << QStringList{"BitBtn2", "tabs",      "Edit2",  "Edit3",
                                                                "Memo1",   "ComboBox1", "BitBtn1"};
    QTest::newRow("head-loss page, Tab")
        << 1 << true << QStringList{"BitBtn2", "tabs", "Memo2", "ComboBox2", "Edit1", "Edit4", "BitBtn1"};
    QTest::newRow("bore page, Shift+Tab")
        << 0 << false << QStringList{"ComboBox1", "Memo1", "Edit3", "Edit2", "tabs", "BitBtn2", "BitBtn1"};
    QTest::newRow("head-loss page, Shift+Tab")
        << 1 << false << QStringList{"Edit4", "Edit1", "ComboBox2", "Memo2", "tabs", "BitBtn2", "BitBtn1"};
  }
  void tab_cycles() {
    QFETCH(int, page);
    QFETCH(bool, forward);
    QFETCH(QStringList, cycle);
    window_->MyPage->setCurrentIndex(page);
    window_->BitBtn1->setFocus();
    QStringList visited;
    for (qsizetype i = 0; i < cycle.size(); ++i) {
      pressTab(forward);
      visited << FocusName(*window_);
    }
    QCOMPARE(visited, cycle);
  }

  void tab_selects_whole_field() {
    window_->BitBtn1->setFocus();
    for (int i = 0; i < 3; ++i) pressTab(true);
    QCOMPARE(FocusName(*window_), QStringLiteral("Edit2"));
    QCOMPARE(window_->Edit2->selectedText(), QStringLiteral("20"));
  }

  void ctrl_tab_turns_pages_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("Edit2 -> head-loss page") << "Edit2" << false << 1 << "Memo2";
    QTest::newRow("Memo1 -> head-loss page") << "Memo1" << false << 1 << "Memo2";
    QTest::newRow("ComboBox1 backward wraps") << "ComboBox1" << true << 1 << "Memo2";
    QTest::newRow("Edit4 -> bore page") << "Edit4" << false << 0 << "Edit2";
    QTest::newRow("Memo2 backward -> bore page") << "Memo2" << true << 0 << "Edit2";
    QTest::newRow("tabs keep the focus") << "tabs" << false << 1 << "tabs";
    QTest::newRow("not from the buttons") << "BitBtn1" << false << 0 << "BitBtn1";
  }
  void ctrl_tab_turns_pages() {
    QFETCH(QString, start);
    QFETCH(bool, backward);
    QFETCH(int, pageAfter);
    QFETCH(QString, focusAfter);
    QWidget* from =
        start == QLatin1String("tabs") ? window_->MyPage->tabBar() : window_->findChild<QWidget*>(start);
    QVERIFY(from != nullptr);
    window_->MyPage->setCurrentIndex(window_->TabSheet2->isAncestorOf(from) ? 1 : 0);
    from->setFocus();
    QCOMPARE(FocusName(*window_), start);
    if (backward) {
      QTest::keyClick(from, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
      QTest::keyClick(from, Qt::Key_Tab, Qt::ControlModifier);
    }
    QCOMPARE(window_->MyPage->currentIndex(), pageAfter);
    QCOMPARE(FocusName(*window_), focusAfter);
  }

  void ctrl_tab_there_and_back() {
    window_->Edit2->setFocus();
    QTest::keyClick(window_->Edit2, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(FocusName(*window_), QStringLiteral("Memo2"));
    QTest::keyClick(window_->Memo2, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window_->MyPage->currentIndex(), 0);
    QCOMPARE(FocusName(*window_), QStringLiteral("Edit2"));
    QCOMPARE(window_->Edit2->selectedText(), QStringLiteral("20"));
    // Ctrl+Tab inserts nothing anywhere.
    QCOMPARE(window_->Edit2->text(), QStringLiteral("20"));
    QVERIFY(window_->Memo2->toPlainText().isEmpty());
  }

  void scroll_bars_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("624 x 450: too narrow") << QSize(624, 450) << true << false;
    QTest::newRow("700 x 363: too low") << QSize(700, 363) << false << true;
    QTest::newRow("625 x 364: just enough") << QSize(625, 364) << false << false;
    QTest::newRow("400 x 200: both") << QSize(400, 200) << true << true;
    QTest::newRow("designed size") << Tmorvane::kDesignedClientSize << false << false;
  }
  void scroll_bars() {
    QFETCH(QSize, client);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    window_->resize(client);
    QTRY_COMPARE_WITH_TIMEOUT(window_->size(), client, kHangLimitMs);
    QScrollArea* scroller = window_->scroller();
    QCOMPARE(scroller->geometry(), QRect(QPoint(0, 0), client));
    // Qt shows and hides the bars from its event loop.
    QTRY_COMPARE_WITH_TIMEOUT(scroller->horizontalScrollBar()->isVisible(), horizontal, kHangLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(scroller->verticalScrollBar()->isVisible(), vertical, kHangLimitMs);
    QTest::qWait(20);
    QCOMPARE(scroller->horizontalScrollBar()->isVisible(), horizontal);
    QCOMPARE(scroller->verticalScrollBar()->isVisible(), vertical);

    // The status bar is part of the scrolled content, along its bottom edge
    // and at its full width, below the buttons when the window is too low.
    const QWidget* content = window_->clientArea();
    const QRect bar = window_->StatusBar1->geometry();
    QCOMPARE(bar.bottom(), content->height() - 1);
    QCOMPARE(bar.width(), content->width());
    QVERIFY(bar.top() >= window_->BitBtn1->geometry().bottom() + 1);
    QCOMPARE(content->height(), std::max(Tmorvane::kContentSize.height(), scroller->viewport()->height()));
    QCOMPARE(window_->StatusBar1->isSizeGripVisible(), !horizontal && !vertical);
    // Controls keep their places whatever the size.
    QCOMPARE(window_->BitBtn1->pos(), QPoint(436, 320));
    QCOMPARE(window_->MyPage->pos(), QPoint(3, 8));
  }

  void scrolled_content_moves_status_bar_into_view() {
    window_->resize(700, 300);
    QTRY_VERIFY_WITH_TIMEOUT(window_->scroller()->verticalScrollBar()->isVisible(), kHangLimitMs);
    QScrollBar* bar = window_->scroller()->verticalScrollBar();
    // At the top, the status bar is out of sight below the visible area.
    QVERIFY(window_->StatusBar1->mapTo(window_.get(), QPoint(0, 0)).y() >= 300);
    bar->setValue(bar->maximum());
    const int top = window_->StatusBar1->mapTo(window_.get(), QPoint(0, 0)).y();
    QCOMPARE(top + orifice::ui::PanelStatusBar::kHeight, window_->scroller()->viewport()->height());
  }

  void large_window_keeps_controls_top_left() {
    window_->resize(1200, 800);
    QTRY_COMPARE_WITH_TIMEOUT(window_->size(), QSize(1200, 800), kHangLimitMs);
    QCOMPARE(window_->StatusBar1->geometry(), QRect(0, 781, 1200, 19));
    QCOMPARE(window_->StatusBar1->panelRect(0).width(), 200);
    QCOMPARE(window_->StatusBar1->panelRect(1), QRect(200, 0, 1000, 19));
    QCOMPARE(window_->MyPage->geometry(), QRect(3, 8, 622, 297));
    QCOMPARE(window_->BitBtn2->geometry(), QRect(549, 320, 75, 25));
  }

  void hidden_page_keeps_its_contents() {
    window_->Edit1->setText(QStringLiteral("12.5"));
    window_->Memo2->setPlainText(QStringLiteral("typed"));
    window_->MyPage->setCurrentIndex(1);
    window_->MyPage->setCurrentIndex(0);
    QCOMPARE(window_->Edit1->text(), QStringLiteral("12.5"));
    QCOMPARE(window_->Memo2->toPlainText(), QStringLiteral("typed"));
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
