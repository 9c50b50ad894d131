// SPDX-License-Identifier: MIT
#include "ui/editors/number_field_access.hpp"

#include <QAccessibleWidget>
#include <algorithm>

#include "ui/editors/number_field.hpp"

namespace orifice::ui {

namespace {

// Characters on each side of an offset that a screen reader's question
// about the text around it looks at.
constexpr qsizetype kAccessContext = 1024;

// A stretch of a field's text, for Qt's own answers about characters,
// words, sentences and lines around an offset: those read the whole text
// they are given, which for a field of megabytes took seconds per question.
// A sentence or line longer than the stretch is answered as far as it goes.
class TextStretch : public QAccessibleTextInterface {
 public:
  TextStretch(const QString& text, qsizetype offset, qsizetype context) {
    start_ = std::max<qsizetype>(0, offset - context);
    text_ = text.mid(start_, std::min(text.size(), offset + context) - start_);
  }
  int start() const { return static_cast<int>(start_); }

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return text_.mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(text_.size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }

 private:
  qsizetype start_ = 0;
  QString text_;
};

// Asks a stretch around the offset (the whole text for no boundary), and
// gives its answer in the field's offsets.
template <typename Ask>
QString AskAround(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end,
                  Ask ask) {
  if (offset == -1) offset = static_cast<int>(text.size());  // -1 is the text's end
  const TextStretch stretch(text, offset, type == QAccessible::NoBoundary ? text.size() : kAccessContext);
  QString answer = ask(stretch, offset - stretch.start());
  if (*start >= 0) *start += stretch.start();
  if (*end >= 0) *end += stretch.start();
  return answer;
}

class NumberFieldAccess : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
 public:
  explicit NumberFieldAccess(NumberField* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return field()->text();
    return QAccessibleWidget::text(type);
  }
  void setText(QAccessible::Text type, const QString& text) override {
    if (type == QAccessible::Value) {
      field()->setText(text);
    } else {
      QAccessibleWidget::setText(type, text);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
  }

  // The text interface.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && field()->hasSelectedText()) {
      *start = field()->selectionStart();
      *end = field()->selectionEnd();
    }
  }
  int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) field()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) field()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return field()->cursorPosition(); }
  void setCursorPosition(int position) override { field()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    const qsizetype size = field()->text().size();
    const qsizetype from = std::clamp<qsizetype>(start, 0, size);
    const qsizetype to = std::clamp<qsizetype>(end, from, size);
    return field()->text().mid(from, to - from);
  }
  int characterCount() const override { return static_cast<int>(field()->text().size()); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                           int* end) const override {
    return AskAround(field()->text(), offset, type, start, end, [&](const TextStretch& stretch, int at) {
      return stretch.textBeforeOffset(at, type, start, end);
    });
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                          int* end) const override {
    return AskAround(field()->text(), offset, type, start, end, [&](const TextStretch& stretch, int at) {
      return stretch.textAfterOffset(at, type, start, end);
    });
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    // Qt's own answer reads past the end for the word or sentence at the
    // text's end, and crashes: the one at the end is the last one.
    const int size = characterCount();
    if ((offset == -1 || offset == size) && size > 0 && type != QAccessible::CharBoundary) offset = size - 1;
    return AskAround(field()->text(), offset, type, start, end, [&](const TextStretch& stretch, int at) {
      return stretch.textAtOffset(at, type, start, end);
    });
  }
  QRect characterRect(int offset) const override {
    const QRect rect = field()->characterRect(offset);
    return rect.isNull() ? QRect() : QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = field()->mapFromGlobal(point);
    return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
  }
  void scrollToSubstring(int start, int end) override {
    field()->setCursorPosition(end);
    field()->setCursorPosition(start);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }

  // The editable text interface: edits as a paste makes them.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    field()->setSelection(start, end - start);
    field()->insert(text);
  }

 private:
  NumberField* field() const { return static_cast<NumberField*>(object()); }
};

QAccessibleInterface* MakeAccess(const QString& className, QObject* object) {
  if (className == QLatin1String(NumberField::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType()) {
    return new NumberFieldAccess(static_cast<NumberField*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallNumberFieldAccess() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeAccess);
    return true;
  }();
  (void)installed;
}

}  // namespace orifice::ui
