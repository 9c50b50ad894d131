// SPDX-License-Identifier: MIT
#pragma once

// The main window of the calculator: two calculation pages in a page control,
// the Calculate and Exit buttons and the two-panel status bar with the site
// link. Every control sits at a fixed pixel place; the object names are the
// member names.

#include <QList>
#include <QWidget>

#include "ui/editors/plain_text_memo.hpp"

class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace orifice::ui {
class NumberField;
class PanelStatusBar;
}  // namespace orifice::ui

class Tmorvane : public QWidget {
  Q_OBJECT

 public:
  // The client area that the layout is made for, and the smallest client
  // area that shows all of it without scroll bars (the page control's right
  // edge, the buttons' bottom plus the status bar).
  static constexpr QSize kDesignedClientSize{632, 373};
  static constexpr QSize kContentSize{625, 364};
  // The outer frame's place and size on the screen.
  static constexpr QPoint kFramePosition{187, 176};
  static constexpr QSize kFrameSize{640, 400};

  explicit Tmorvane(QWidget* parent = nullptr);
  ~Tmorvane() override;

  // The widget that the controls of the window sit on: it scrolls when the
  // window is smaller than kContentSize.
  QWidget* clientArea() const { return clientArea_; }
  QScrollArea* scroller() const { return scroller_; }

  // The controls, in the order of the window's layout. Their names are the
  // form's own and stay; what each holds is beside it.
  orifice::ui::PanelStatusBar* StatusBar1;  // the site link and the slogan
  QPushButton* BitBtn1;                     // 计算: Calculate on the page showing
  QPushButton* BitBtn2;                     // 退出: closes the window
  QTabWidget* MyPage;                       // the two pages
  QWidget* TabSheet1;                       // the first page: the bore from a head
  QLabel* Label1;                           // 管径： (ComboBox1's label)
  QLabel* Label3;                           // 要减的水压： (Edit2's label)
  QLabel* Label4;                           // (米), Edit2's unit
  QLabel* Label5;                           // 流速： (Edit3's label)
  orifice::ui::NumberField* Edit2;          // the head to remove, m
  orifice::ui::NumberField* Edit3;          // the velocity, m/s, on the bore page
  QGroupBox* GroupBox1;                     // 输出结果 of the bore page
  orifice::ui::PlainTextMemo* Memo1;        // the bore page's report
  QWidget* TabSheet2;                       // the second page: the loss from a bore
  QGroupBox* GroupBox2;                     // 输出结果 of the loss page
  orifice::ui::PlainTextMemo* Memo2;        // the loss page's report
  QComboBox* ComboBox1;                     // the nominal size on the bore page
  QLabel* Label2;                           // (米/秒), Edit3's unit
  QComboBox* ComboBox2;                     // the nominal size on the loss page
  QLabel* Label6;                           // 管径： (ComboBox2's label)
  QLabel* Label7;                           // 调压孔板的孔径： (Edit1's label)
  orifice::ui::NumberField* Edit1;          // the plate's bore, mm
  QLabel* Label8;                           // (毫米), Edit1's unit
  QLabel* Label9;                           // 流速： (Edit4's label)
  orifice::ui::NumberField* Edit4;          // the velocity, m/s, on the loss page
  QLabel* Label11;                          // (米/秒), Edit4's unit

  // The controls that take the focus, in the window's complete tab order;
  // Tab walks it forward and Shift+Tab backward, skipping the hidden page.
  QList<QWidget*> tabOrder() const;

  // The button that Enter presses: the focused button, else BitBtn1. It is
  // drawn as the default button.
  QPushButton* activeButton() const;

  // The event handlers, in the order the window's class has always listed
  // them. None looks at the sender it is given.
 public slots:
  // Opens the site address of the build with the desktop's default handler.
  void StatusBar1Click(QObject* Sender);
  // Calculate on the showing page and present the outcome; lets no fault out.
  void BitBtn1Click(QObject* Sender);
  // Exit: closes the main window, which ends the program.
  void BitBtn2Click(QObject* Sender);
  // The key filter of the four number fields: a character outside the
  // digits, the decimal separator (".", or the locale's, such as ",") and
  // backspace is set to 0, which drops it.
  void Edit1KeyPress(QObject* Sender, QChar& Key);

 signals:
  // The window has agreed to close; the program ends on it (tests watch it
  // instead of quitting).
  void closed();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void buildPages(QWidget* client);
  void connectHandlers();
  void placeStatusBar();
  void fitFrameToMargins();
  bool canTakeFocus(const QWidget* control) const;
  bool isOnPageControl(const QWidget* control) const;
  QWidget* firstTabStopOfPage(int pageIndex) const;
  void turnPage(int step);
  void pageShown(int pageIndex);
  bool filterControlEvent(QObject* watched, QEvent* event);
  bool filterKey(QWidget* control, QKeyEvent* key);
  // The characters of a typed or committed text that Edit1KeyPress keeps.
  QString keptByKeyFilter(orifice::ui::NumberField* field, const QString& typed);
  void showActiveButton(QWidget* focused);

  QScrollArea* scroller_ = nullptr;
  QWidget* clientArea_ = nullptr;
  // Connections to handlers of this window, cut before the window's own part
  // is destroyed so that no signal reaches a half-destroyed window.
  QList<QMetaObject::Connection> handlerConnections_;
  bool frameFitted_ = false;
};

// The one main window, made at start-up.
extern Tmorvane* morvane;
