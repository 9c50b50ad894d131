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

  // The controls, in the order of the window's layout.
  orifice::ui::PanelStatusBar* StatusBar1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QTabWidget* MyPage;
  QWidget* TabSheet1;
  QLabel* Label1;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  orifice::ui::NumberField* Edit2;
  orifice::ui::NumberField* Edit3;
  QGroupBox* GroupBox1;
  orifice::ui::PlainTextMemo* Memo1;
  QWidget* TabSheet2;
  QGroupBox* GroupBox2;
  orifice::ui::PlainTextMemo* Memo2;
  QComboBox* ComboBox1;
  QLabel* Label2;
  QComboBox* ComboBox2;
  QLabel* Label6;
  QLabel* Label7;
  orifice::ui::NumberField* Edit1;
  QLabel* Label8;
  QLabel* Label9;
  orifice::ui::NumberField* Edit4;
  QLabel* Label11;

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
