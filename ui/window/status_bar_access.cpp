// SPDX-License-Identifier: MIT
#include "ui/window/status_bar_access.hpp"

#include <QAccessibleWidget>
#include <QPointer>
#include <array>

#include "ui/window/status_bar.hpp"

namespace orifice::ui {

namespace {

// One panel: a child of the bar's interface with no object of its own.
class PanelAccess : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PanelAccess(PanelStatusBar* bar, int panel) : bar_(bar), panel_(panel) {}

  bool isValid() const override { return !bar_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    QAccessibleInterface* const bar = parent();
    return bar != nullptr ? bar->window() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return bar_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(bar_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // The panel's text without the space that keeps it off the panel's edge.
  QString text(QAccessible::Text t) const override {
    if (bar_.isNull() || t != QAccessible::Name) return QString();
    return bar_->panelText(panel_).trimmed();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (bar_.isNull()) return QRect();
    const QRect panel = bar_->panelRect(panel_);
    return QRect(bar_->mapToGlobal(panel.topLeft()), panel.size());
  }
  QAccessible::Role role() const override { return isLink() ? QAccessible::Link : QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = bar_.isNull() || !bar_->isVisible() || bar_->panelRect(panel_).isEmpty();
    state.linked = isLink();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface && isLink() ? static_cast<QAccessibleActionInterface*>(this)
                                                            : nullptr;
  }

  // The link's one action: press, as a click on the bar.
  QStringList actionNames() const override { return isLink() ? QStringList{pressAction()} : QStringList(); }
  void doAction(const QString& name) override {
    if (isLink() && name == pressAction() && !bar_.isNull()) bar_->press();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  bool isLink() const { return panel_ == 0; }

  QPointer<PanelStatusBar> bar_;
  int panel_;
};

// The bar: its two panels first, then its own child widgets (the size grip).
class StatusBarAccess : public QAccessibleWidget {
 public:
  explicit StatusBarAccess(PanelStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {
    for (int panel = 0; panel < 2; ++panel) {
      panels_[static_cast<std::size_t>(panel)] = new PanelAccess(bar, panel);
      QAccessible::registerAccessibleInterface(panels_[static_cast<std::size_t>(panel)]);
    }
  }
  ~StatusBarAccess() override {
    for (PanelAccess* panel : panels_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(panel));
  }
  StatusBarAccess(const StatusBarAccess&) = delete;
  StatusBarAccess& operator=(const StatusBarAccess&) = delete;

  int childCount() const override { return 2 + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index == 0 || index == 1) return panels_[static_cast<std::size_t>(index)];
    return index > 1 ? QAccessibleWidget::child(index - 2) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int panel = 0; panel < 2; ++panel) {
      if (child == panels_[static_cast<std::size_t>(panel)]) return panel;
    }
    const int index = QAccessibleWidget::indexOfChild(child);
    return index >= 0 ? index + 2 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (QAccessibleInterface* const widget = QAccessibleWidget::childAt(x, y)) return widget;  // the grip
    for (PanelAccess* panel : panels_) {
      if (panel->rect().contains(x, y)) return panel;
    }
    return nullptr;
  }

 private:
  std::array<PanelAccess*, 2> panels_{};
};

QAccessibleInterface* MakeAccess(const QString& className, QObject* object) {
  if (className == QLatin1String(PanelStatusBar::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType()) {
    return new StatusBarAccess(static_cast<PanelStatusBar*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallStatusBarAccess() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeAccess);
    return true;
  }();
  (void)installed;
}

}  // namespace orifice::ui
