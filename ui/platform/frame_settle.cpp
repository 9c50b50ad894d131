// SPDX-License-Identifier: MIT
#include "ui/platform/frame_settle.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace orifice::ui {
namespace {

// The property a window carries from the end of its wait to the call that
// hides it.
constexpr const char* kSettled = "orificeFrameSettled";
// ... and while it waits, so that a second request does not start a second
// wait.
constexpr const char* kSettling = "orificeFrameSettling";

// Waits for the update that Qt's Wayland plugin delivers only once the
// compositor's answer to the frame in flight has been taken (at once when
// none is in flight), then marks the window and runs the retry. Owned by the
// native window, so it goes with it.
class FrameSettle final : public QObject {
 public:
  FrameSettle(QWidget* widget, QWindow* window, std::function<void()> retry, int limitMs)
      : QObject(window), widget_(widget), retry_(std::move(retry)) {
    window->installEventFilter(this);
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, &FrameSettle::finish);
    limit_.start(limitMs);
    window->requestUpdate();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::UpdateRequest) {
      // Run after the update itself, which paints nothing: the window's
      // updates are off.
      QMetaObject::invokeMethod(this, &FrameSettle::finish, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void finish() {
    if (finished_) {
      return;
    }
    finished_ = true;
    limit_.stop();
    parent()->removeEventFilter(this);
    widget_->setProperty(kSettling, QVariant());
    widget_->setProperty(kSettled, true);
    const std::function<void()> retry = std::move(retry_);
    deleteLater();
    if (retry) {
      retry();
    }
  }

  QWidget* widget_;
  std::function<void()> retry_;
  QTimer limit_;
  bool finished_ = false;
};

}  // namespace

bool ReadyToHide(QWidget* window, std::function<void()> retry, int limitMs) {
  if (window == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    return true;
  }
  QWindow* const native = window->windowHandle();
  if (native == nullptr || !window->isVisible()) {
    return true;
  }
  if (window->property(kSettled).toBool()) {
    window->setProperty(kSettled, QVariant());
    return true;
  }
  if (!window->property(kSettling).toBool()) {
    window->setProperty(kSettling, true);
    // Nothing new is painted, so no new frame goes out before the window is
    // hidden.
    window->setUpdatesEnabled(false);
    new FrameSettle(window, native, std::move(retry), limitMs);
  }
  return false;
}

}  // namespace orifice::ui
