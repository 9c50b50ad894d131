// SPDX-License-Identifier: MIT
#include "ui/number_field_access.hpp"

#include <QAccessibleWidget>
#include <algorithm>

#include "ui/number_field.hpp"

namespace orifice::ui {

namespace {

// Presents a number field to assistive technology as editable text, reading from the live widget
// and keeping no copy of its content. Once InstallNumberFieldAccess has registered the factory, Qt
// calls MakeAccess for an object whose accessible interface it needs, and interface_cast hands out
// the text and editing sides of the result. Ranges here run from a start to an exclusive end and
// are turned into the start and length that the field takes. The editing calls all end in
// replaceText.
class NumberFieldAccess : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
 public:
  explicit NumberFieldAccess(NumberField* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The casts matter: each base has its own address within the object, so a void pointer made
    // from plain `this` would be read as the wrong interface.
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
    // Both ends stay 0 for another index or without a selection, where selectionStart() would give
    // -1.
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
    // Clamping `to` against `from` keeps 0 <= from <= to <= size, so mid() never gets a negative
    // length, which it takes as the whole rest. With "12.5", (1, 3) gives "2.", (3, 1) gives an
    // empty text and (-2, 9) gives all of it.
    const qsizetype from = std::clamp<qsizetype>(start, 0, size);
    const qsizetype to = std::clamp<qsizetype>(end, from, size);
    return field()->text().mid(from, to - from);
  }
  int characterCount() const override { return static_cast<int>(field()->text().size()); }
  QRect characterRect(int offset) const override {
    const QRect rect = field()->characterRect(offset);
    return rect.isNull() ? QRect() : QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = field()->mapFromGlobal(point);
    return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
  }
  void scrollToSubstring(int start, int end) override {
    // The second move decides: the caret is left at `start`, and any selection is dropped.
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
    // insert() replaces what is selected, so on "12.5" the call (0, 2, "7") gives "7.5". An empty
    // range only places the caret, which makes the same two steps a plain insertion.
    field()->setSelection(start, end - start);
    field()->insert(text);
  }

 private:
  NumberField* field() const { return static_cast<NumberField*>(object()); }
};

QAccessibleInterface* MakeAccess(const QString& className, QObject* object) {
  // Qt also tries the names of the base classes, so a subclass of NumberField matches too. A null
  // result lets Qt go on to its other factories.
  if (className == QLatin1String(NumberField::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType()) {
    return new NumberFieldAccess(static_cast<NumberField*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallNumberFieldAccess() {
  // The static's initialiser runs once, however often this function is called.
  static const bool installed = [] {
    QAccessible::installFactory(MakeAccess);
    return true;
  }();
  (void)installed;
}

}  // namespace orifice::ui
