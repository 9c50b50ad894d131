// SPDX-License-Identifier: MIT
#include "ui/window/morvaneUnit.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QWindow>
#include <string_view>

#include "calc/calculate.hpp"
#include "calc/form_rules.hpp"
#include "calc/number_text.hpp"
#include "ui/editors/number_field.hpp"
#include "ui/editors/plain_text_memo.hpp"
#include "ui/platform/fault_report.hpp"
#include "ui/platform/frame_settle.hpp"
#include "ui/site_settings.hpp"
#include "ui/window/input_error_box.hpp"
#include "ui/window/status_bar.hpp"
#include "ui/window/window_font.hpp"

Tmorvane* morvane = nullptr;

// The pictures live in the window library; a static library's resources are
// registered only when asked for.
static void RegisterPictures() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(resources);
    return true;
  }();
  (void)registered;
}

namespace {

using orifice::ui::kWindowFontPixels;
using orifice::ui::PanelStatusBar;

// A number field's start text, with the separator that numbers are read and
// written with.
QString StartText(std::string_view text) {
  return QString::fromStdString(orifice::StartText(text, orifice::DecimalSeparator()));
}

// A drop-down list whose opened list shows a fixed number of entries and
// scrolls for the rest; several styles otherwise open a list of every entry.
class ScrollingListStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) {
      return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QStyle* ComboListStyle() {
  // One proxy for the whole process, owned by the application object so that
  // it outlives every window.
  static QPointer<QStyle> style;
  if (!style) {
    style = new ScrollingListStyle;
    style->setParent(qApp);
  }
  return style;
}

template <typename Control>
Control* Make(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text) {
  auto* label = Make<QLabel>(parent, name);
  label->setText(text);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(false);
  label->move(left, top);
  label->adjustSize();  // labels are as large as their text
  return label;
}

orifice::ui::NumberField* MakeEdit(QWidget* parent, const char* name, int left, int top,
                                   const QString& text) {
  auto* edit = Make<orifice::ui::NumberField>(parent, name);
  edit->setText(text);
  // One line, as high as the font's characters plus 8 pixels; the text may
  // be as long as a string can hold.
  edit->setGeometry(left, top, 108, kWindowFontPixels + 8);
  return edit;
}

// A screen reader names a number field or a size list after the label
// before it: the label's buddy gives the "labelled by" relation (by which a
// screen reader on Linux names a list, whose own name there is its value),
// and the accessible name is the label's text without its closing
// full-width colon.
void LabelField(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  QString name = label->text();
  if (name.endsWith(u'：')) name.chop(1);
  field->setAccessibleName(name);
}

// The unit after a number field, "(米)", is read as the field's description,
// without its parentheses.
void DescribeUnit(QWidget* field, const QLabel* unit) {
  QString text = unit->text();
  if (text.startsWith(u'(') && text.endsWith(u')')) text = text.mid(1, text.size() - 2);
  field->setAccessibleDescription(text);
}

QComboBox* MakeSizeList(QWidget* parent, const char* name, int left, int top) {
  auto* list = Make<QComboBox>(parent, name);
  list->setEditable(false);
  list->setStyle(ComboListStyle());
  for (const std::string_view size : orifice::kNominalSizes) {
    list->addItem(QString::fromLatin1(size.data(), static_cast<qsizetype>(size.size())));
  }
  list->setCurrentIndex(static_cast<int>(orifice::kStartSizeIndex));
  list->setMaxVisibleItems(8);
  list->setInsertPolicy(QComboBox::NoInsert);
  list->setGeometry(left, top, 108, list->sizeHint().height());
  return list;
}

orifice::ui::PlainTextMemo* MakeMemo(QGroupBox* parent, const char* name) {
  auto* memo = Make<orifice::ui::PlainTextMemo>(parent, name);
  memo->setGeometry(7, 16, 594, 201);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setTabChangesFocus(true);
  memo->setReadOnly(false);
  return memo;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name) {
  auto* box = Make<QGroupBox>(parent, name);
  box->setTitle(QStringLiteral("输出结果"));
  box->setAlignment(Qt::AlignLeft);
  box->setGeometry(3, 40, 608, 225);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

QPushButton* MakeBitmapButton(QWidget* parent, const char* name, int left, const QString& text,
                              const QString& glyph) {
  auto* button = Make<QPushButton>(parent, name);
  button->setText(text);
  button->setIcon(QIcon(glyph));
  button->setIconSize(QSize(18, 18));
  button->setGeometry(left, 320, 75, 25);
  button->setAutoDefault(false);
  return button;
}

// Shows an input error in the error box over `window`, then gives the focus
// to the control that it names on the page of these controls: a number
// field, or the size list, whose error the window never meets (the list
// offers only the nominal sizes) but which has its place all the same. The
// control that had the focus keeps its caret and selection; a number field
// that gets it from another control selects its whole text.
void ShowInputError(QWidget* window, const orifice::CalcOutcome& outcome, QComboBox* list,
                    orifice::ui::NumberField* first, orifice::ui::NumberField* velocity) {
  orifice::ui::NumberField* number = nullptr;
  switch (outcome.focusField) {
    case orifice::InputField::HeadField:
    case orifice::InputField::BoreField:
      number = first;
      break;
    case orifice::InputField::VelocityField:
      number = velocity;
      break;
    case orifice::InputField::SizeField:
    case orifice::InputField::InnerField:  // the fire codes' basis, never the window's
    case orifice::InputField::FlowField:
    case orifice::InputField::BasisField:
      break;
  }
  QWidget* const field = number != nullptr ? static_cast<QWidget*>(number) : list;
  const bool hadFocus = window->focusWidget() == field;
  orifice::ui::InputErrorBox::Show(QString::fromStdString(outcome.message), window);
  field->setFocus(Qt::OtherFocusReason);
  if (!hadFocus && number != nullptr) {
    number->selectAll();
  }
}

}  // namespace

Tmorvane::Tmorvane(QWidget* parent) : QWidget(parent) {
  RegisterPictures();
  setObjectName(QStringLiteral("morvane"));
  setWindowTitle(QStringLiteral("减压孔板的计算"));
  // The desktop names the program by its title apart from the caption.
  setWindowIconText(QCoreApplication::applicationName());
  setFont(orifice::ui::WindowFont());
  setBackgroundRole(QPalette::Window);

  scroller_ = new QScrollArea(this);
  scroller_->setObjectName(QStringLiteral("scroller"));
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setFocusPolicy(Qt::NoFocus);
  scroller_->setWidgetResizable(true);
  scroller_->setBackgroundRole(QPalette::Window);

  clientArea_ = new QWidget;
  clientArea_->setObjectName(QStringLiteral("clientArea"));
  clientArea_->setMinimumSize(kContentSize);
  clientArea_->setBackgroundRole(QPalette::Window);
  clientArea_->setAutoFillBackground(true);
  scroller_->setWidget(clientArea_);
  clientArea_->installEventFilter(this);

  buildControls();

  // Placed as designed: the frame's top left at kFramePosition. The client
  // size is made to fit the frame once the window manager tells its margins.
  move(kFramePosition);
  resize(kFrameSize);

  // The first focus: BitBtn1 is the first control in the complete tab order
  // that takes the focus (the status bar comes before it but is no tab stop).
  BitBtn1->setFocus(Qt::OtherFocusReason);
}

Tmorvane::~Tmorvane() {
  // The controls go later, with the QWidget part; hiding them moves the
  // focus and changes pages, which must no longer reach this window's handlers.
  for (const QMetaObject::Connection& connection : handlerConnections_) disconnect(connection);
  if (morvane == this) {
    morvane = nullptr;
  }
}

void Tmorvane::buildControls() {
  QWidget* const client = clientArea_;

  StatusBar1 = new PanelStatusBar(QString::fromUtf8(orifice::ui::kSitePanelText),
                                  QString::fromUtf8(orifice::ui::kSloganPanelText), client);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setGeometry(0, kDesignedClientSize.height() - PanelStatusBar::kHeight,
                          kDesignedClientSize.width(), PanelStatusBar::kHeight);

  BitBtn1 = MakeBitmapButton(client, "BitBtn1", 436, QStringLiteral("计算"),
                             QStringLiteral(":/orifice/glyph-ok.png"));
  BitBtn1->setDefault(true);
  BitBtn2 = MakeBitmapButton(client, "BitBtn2", 549, QStringLiteral("退出"),
                             QStringLiteral(":/orifice/glyph-cancel.png"));

  buildPages(client);
  connectHandlers();
}

// The page control and its two pages. The order in which the controls are
// made is their stacking order; keep it.
void Tmorvane::buildPages(QWidget* client) {
  MyPage = Make<QTabWidget>(client, "MyPage");
  MyPage->setGeometry(3, 8, 622, 297);
  MyPage->setTabPosition(QTabWidget::North);
  MyPage->setElideMode(Qt::ElideNone);
  MyPage->setUsesScrollButtons(false);
  MyPage->tabBar()->setExpanding(false);
  // A click on a tab moves the focus to the tabs, as on other desktops'
  // page controls.
  MyPage->tabBar()->setFocusPolicy(Qt::StrongFocus);

  // The bore page.
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  MyPage->addTab(TabSheet1, QStringLiteral("计算调压孔板的孔径"));
  Label1 = MakeLabel(TabSheet1, "Label1", 6, 16, QStringLiteral("管径："));
  Label3 = MakeLabel(TabSheet1, "Label3", 187, 16, QStringLiteral("要减的水压："));
  Label4 = MakeLabel(TabSheet1, "Label4", 367, 16, QStringLiteral("(米)"));
  Label5 = MakeLabel(TabSheet1, "Label5", 408, 16, QStringLiteral("流速："));
  Edit2 = MakeEdit(TabSheet1, "Edit2", 255, 12, StartText(orifice::kStartHead));
  Edit3 = MakeEdit(TabSheet1, "Edit3", 442, 12, StartText(orifice::kStartVelocity));
  GroupBox1 = MakeGroupBox(TabSheet1, "GroupBox1");
  Memo1 = MakeMemo(GroupBox1, "Memo1");

  // The head-loss page.
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  MyPage->addTab(TabSheet2, QStringLiteral("计算水流通过孔板时的水头损失"));
  GroupBox2 = MakeGroupBox(TabSheet2, "GroupBox2");
  Memo2 = MakeMemo(GroupBox2, "Memo2");

  ComboBox1 = MakeSizeList(TabSheet1, "ComboBox1", 40, 12);
  Label2 = MakeLabel(TabSheet1, "Label2", 551, 17, QStringLiteral("(米/秒)"));
  ComboBox2 = MakeSizeList(TabSheet2, "ComboBox2", 40, 12);
  Label6 = MakeLabel(TabSheet2, "Label6", 6, 16, QStringLiteral("管径："));
  Label7 = MakeLabel(TabSheet2, "Label7", 163, 16, QStringLiteral("调压孔板的孔径："));
  Edit1 = MakeEdit(TabSheet2, "Edit1", 255, 12, StartText(orifice::kStartBore));
  Label8 = MakeLabel(TabSheet2, "Label8", 364, 16, QStringLiteral("(毫米)"));
  Label9 = MakeLabel(TabSheet2, "Label9", 408, 16, QStringLiteral("流速："));
  Edit4 = MakeEdit(TabSheet2, "Edit4", 442, 12, StartText(orifice::kStartVelocity));
  Label11 = MakeLabel(TabSheet2, "Label11", 551, 17, QStringLiteral("(米/秒)"));

  LabelField(Label1, ComboBox1);
  LabelField(Label3, Edit2);
  LabelField(Label5, Edit3);
  LabelField(Label6, ComboBox2);
  LabelField(Label7, Edit1);
  LabelField(Label9, Edit4);
  DescribeUnit(Edit2, Label4);
  DescribeUnit(Edit3, Label2);
  DescribeUnit(Edit1, Label8);
  DescribeUnit(Edit4, Label11);

  MyPage->setCurrentIndex(0);
}

// The tab order, the event filter on each control, and the event bindings.
void Tmorvane::connectHandlers() {
  // Qt's own focus chain in the same order, so that anything walking it
  // (accessibility, QWidget::nextInFocusChain) agrees with Tab.
  const QList<QWidget*> order = tabOrder();
  for (qsizetype i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }

  for (QWidget* control : order) {
    control->installEventFilter(this);
  }
  handlerConnections_ = {
      connect(MyPage, &QTabWidget::currentChanged, this,
              [this](int index) { orifice::ui::RunGuarded([&] { pageShown(index); }); }),
      // The event bindings.
      connect(BitBtn1, &QPushButton::clicked, this,
              [this] { orifice::ui::RunGuarded([&] { BitBtn1Click(BitBtn1); }); }),
      connect(BitBtn2, &QPushButton::clicked, this,
              [this] { orifice::ui::RunGuarded([&] { BitBtn2Click(BitBtn2); }); }),
      connect(StatusBar1, &PanelStatusBar::clicked, this,
              [this] { orifice::ui::RunGuarded([&] { StatusBar1Click(StatusBar1); }); }),
      // The default-button look follows the focus.
      connect(qApp, &QApplication::focusChanged, this,
              [this](QWidget*, QWidget* now) { orifice::ui::RunGuarded([&] { showActiveButton(now); }); }),
  };
}

QList<QWidget*> Tmorvane::tabOrder() const {
  // The window's tab order (status bar, buttons, page control), each control
  // followed by its children in their own tab order: on the bore page the
  // head and velocity fields, the output text in its group box, then the
  // size list; on the head-loss page the output text, the size list, the
  // bore and velocity fields.
  return {BitBtn1, BitBtn2, MyPage->tabBar(), Edit2, Edit3, Memo1, ComboBox1, Memo2, ComboBox2, Edit1, Edit4};
}

bool Tmorvane::canTakeFocus(const QWidget* control) const {
  return control->isVisibleTo(this) && control->isEnabled() &&
         (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool Tmorvane::focusNextPrevChild(bool next) {
  const QList<QWidget*> order = tabOrder();
  const qsizetype count = order.size();
  const qsizetype current = order.indexOf(focusWidget());
  // From outside the order, Tab starts at its beginning and Shift+Tab at its end.
  qsizetype index = current >= 0 ? current : (next ? -1 : count);
  for (qsizetype step = 0; step < count; ++step) {
    index = ((next ? index + 1 : index - 1) % count + count) % count;
    QWidget* candidate = order[index];
    if (canTakeFocus(candidate)) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      // The window scrolls to show the control that got the focus.
      scroller_->ensureWidgetVisible(candidate, 0, 0);
      return true;
    }
  }
  return false;
}

bool Tmorvane::isOnPageControl(const QWidget* control) const {
  return control != nullptr && (control == MyPage || MyPage->isAncestorOf(control));
}

QWidget* Tmorvane::firstTabStopOfPage(int pageIndex) const {
  QWidget* const page = MyPage->widget(pageIndex);
  for (QWidget* control : tabOrder()) {
    if (page != nullptr && page->isAncestorOf(control)) {
      return control;
    }
  }
  return nullptr;
}

void Tmorvane::turnPage(int step) {
  const int count = MyPage->count();
  if (count < 2) {
    return;
  }
  MyPage->setCurrentIndex(((MyPage->currentIndex() + step) % count + count) % count);
}

void Tmorvane::pageShown(int pageIndex) {
  // Focus on the tabs stays there. Focus that was on a control of the page
  // just left (Qt has already moved it into the new page) goes to the new
  // page's first tab stop, with its text selected as on any keyboard move.
  QWidget* const focused = focusWidget();
  if (focused == MyPage->tabBar() || !isOnPageControl(focused)) {
    return;
  }
  if (QWidget* first = firstTabStopOfPage(pageIndex)) {
    first->setFocus(Qt::TabFocusReason);
  }
}

bool Tmorvane::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::LocaleChange:
      // The decimal separator follows the user's regional settings.
      orifice::ReadDecimalSeparator();
      break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowActivate:
      fitFrameToMargins();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void Tmorvane::fitFrameToMargins() {
  // The window manager reports its frame only after the window is mapped;
  // until then the window is its frame size. Once the margins are known the
  // client area shrinks so that the outer frame is kFrameSize, still at
  // kFramePosition. A platform without frames keeps the full size.
  if (frameFitted_ || !isVisible() || isMaximized() || isMinimized() || isFullScreen()) {
    return;
  }
  const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  if (margins.isNull()) {
    return;
  }
  frameFitted_ = true;
  resize(kFrameSize.width() - margins.left() - margins.right(),
         kFrameSize.height() - margins.top() - margins.bottom());
  move(kFramePosition);
}

void Tmorvane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scroller_->setGeometry(rect());
}

void Tmorvane::placeStatusBar() {
  // The status bar belongs to the scrolled content: it runs along the
  // content's bottom edge at full width, which is the window's bottom edge
  // while nothing scrolls and below the buttons while the window is too small.
  StatusBar1->setGeometry(0, clientArea_->height() - PanelStatusBar::kHeight, clientArea_->width(),
                          PanelStatusBar::kHeight);
  const QSize room = scroller_->maximumViewportSize();
  StatusBar1->setSizeGripVisible(clientArea_->width() <= room.width() &&
                                 clientArea_->height() <= room.height());
}

bool Tmorvane::eventFilter(QObject* watched, QEvent* event) {
  bool consumed = false;
  orifice::ui::RunGuarded([&] { consumed = filterControlEvent(watched, event); });
  return consumed;
}

bool Tmorvane::filterControlEvent(QObject* watched, QEvent* event) {
  if (watched == clientArea_) {
    if (event->type() == QEvent::Resize) {
      placeStatusBar();
    }
    return false;
  }
  if (event->type() == QEvent::FocusIn) {
    // A number field that gets the focus by any route but the mouse (and
    // but the window's own reactivation) selects its whole text; Qt itself
    // does this only for Tab and shortcuts.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    auto* edit = qobject_cast<orifice::ui::NumberField*>(watched);
    if (edit != nullptr && reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
      edit->selectAll();
    }
    return false;
  }
  if (event->type() == QEvent::InputMethod) {
    // Text committed by an input method (pinyin, for one) is typed text too:
    // the number fields' filter applies to each of its characters.
    auto* field = qobject_cast<orifice::ui::NumberField*>(watched);
    auto* input = static_cast<QInputMethodEvent*>(event);
    if (field == nullptr || input->commitString().isEmpty()) {
      return false;
    }
    const QString kept = keptByKeyFilter(field, input->commitString());
    if (kept == input->commitString()) {
      return false;
    }
    QInputMethodEvent filtered(input->preeditString(), input->attributes());
    filtered.setCommitString(kept, input->replacementStart(), input->replacementLength());
    QCoreApplication::sendEvent(field, &filtered);
    return true;
  }
  if (event->type() != QEvent::KeyPress) {
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  auto* control = qobject_cast<QWidget*>(watched);
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;

  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages while the focus is on the
  // tabs or on a control of the showing page.
  if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier) &&
      !(mods & Qt::AltModifier) && isOnPageControl(control)) {
    const bool backward = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
    turnPage(backward ? -1 : 1);
    return true;
  }
  return filterKey(control, key);
}

QPushButton* Tmorvane::activeButton() const {
  QWidget* const focused = focusWidget();
  return focused == BitBtn2 ? BitBtn2 : BitBtn1;
}

void Tmorvane::showActiveButton(QWidget* focused) {
  if (focused == nullptr || focused->window() != this) {
    return;  // the focus went to another window (a box); the look stays
  }
  BitBtn1->setDefault(focused != BitBtn2);
  BitBtn2->setDefault(focused == BitBtn2);
}

bool Tmorvane::filterKey(QWidget* control, QKeyEvent* key) {
  const int code = key->key();
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
  const bool escape = code == Qt::Key_Escape;
  auto* field = qobject_cast<orifice::ui::NumberField*>(control);

  if (enter || escape) {
    // The memos want both keys: Enter breaks the line, Esc does nothing.
    // (An open size list is a popup of its own and closes itself on both.)
    if (qobject_cast<QPlainTextEdit*>(control) != nullptr) {
      return false;
    }
    // Every other control leaves them to the window's buttons: Enter to the
    // active button, Esc to Exit, only with no Shift, Ctrl or Alt held, and
    // only while the button could take the focus. The focus stays put.
    if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
      QPushButton* const target = enter ? activeButton() : BitBtn2;
      if (canTakeFocus(target)) {
        target->click();
        return true;
      }
    }
    // Refused by the buttons: ordinary input. A button makes nothing of it
    // (Qt's default button would click on any Return); a number field's key
    // filter drops the character; the other controls ignore it.
    if (qobject_cast<QPushButton*>(control) != nullptr) {
      return true;
    }
  }

  if (field == nullptr) {
    return false;
  }
  // The key filter sees characters only. Tab is a dialog key; Delete yields
  // a character on X11 but is an editing key like the arrows.
  if (code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Delete) {
    return false;
  }
  const QString typed = key->text();
  if (typed.isEmpty()) {
    return false;
  }
  const QString kept = keptByKeyFilter(field, typed);
  if (kept == typed) {
    return false;
  }
  if (!kept.isEmpty()) {
    field->insert(kept);
  }
  return true;
}

QString Tmorvane::keptByKeyFilter(orifice::ui::NumberField* field, const QString& typed) {
  QString kept;
  for (QChar character : typed) {
    Edit1KeyPress(field, character);
    if (!character.isNull()) {
      kept += character;
    }
  }
  return kept;
}

void Tmorvane::Edit1KeyPress(QObject*, QChar& Key) {
  if (!orifice::KeptByKeyFilter(Key.unicode(), orifice::DecimalSeparator())) {
    Key = QChar(0);
  }
}

void Tmorvane::BitBtn1Click(QObject*) {
  try {
    // Each page's size list, first number field, velocity field and output text.
    struct PageControls {
      QComboBox* list;
      orifice::ui::NumberField* first;
      orifice::ui::NumberField* velocity;
      orifice::ui::PlainTextMemo* output;
    };
    const PageControls pages[] = {{ComboBox1, Edit2, Edit3, Memo1}, {ComboBox2, Edit1, Edit4, Memo2}};
    const int page = MyPage->currentIndex();
    if (page < 0 || page > 1) {
      return;
    }
    const auto [list, first, velocity, output] = pages[page];
    const std::string sizeText = list->currentText().toStdString();
    const std::string firstText = first->text().toStdString();
    const std::string velocityText = velocity->text().toStdString();
    const orifice::CalcOutcome outcome =
        page == 0 ? orifice::CalculateBorePage(sizeText, firstText, velocityText)
                  : orifice::CalculateHeadLossPage(sizeText, firstText, velocityText);

    switch (outcome.kind) {
      case orifice::CalcOutcome::Report: {
        // The output text becomes the report plus one line break. Qt's text
        // document holds paragraphs, so each CR LF becomes a paragraph break.
        QString text = QString::fromStdString(outcome.reportText);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        output->showText(text + u'\n');
        break;
      }
      case orifice::CalcOutcome::InputError:
        ShowInputError(this, outcome, list, first, velocity);
        break;
      case orifice::CalcOutcome::NoChange:
        break;
    }
  } catch (...) {
    // Calculate shows no message but the input-error box.
  }
}

void Tmorvane::BitBtn2Click(QObject*) {
  if (morvane != nullptr) {
    morvane->close();
  }
}

void Tmorvane::StatusBar1Click(QObject*) {
  // The address is the build's setting, never anything typed; whether the
  // desktop could open it is not looked at.
  QDesktopServices::openUrl(QUrl(QString::fromUtf8(orifice::ui::kSiteAddress), QUrl::StrictMode));
}

void Tmorvane::closeEvent(QCloseEvent* event) {
  // Nothing can veto the closing and nothing is saved. On Wayland the
  // window is hidden only once no frame of it is in flight; the close then
  // comes again.
  if (!orifice::ui::ReadyToHide(this, [this] { close(); })) {
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}
