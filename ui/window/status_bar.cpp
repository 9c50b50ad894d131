// SPDX-License-Identifier: MIT
#include "ui/window/status_bar.hpp"

#include "ui/window/status_bar_access.hpp"
#include "ui/window/window_font.hpp"

#include <qdrawutil.h>
#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>

namespace orifice::ui {

PanelStatusBar::PanelStatusBar(QString firstPanelText, QString secondPanelText, QWidget* parent)
    : QWidget(parent), texts_{std::move(firstPanelText), std::move(secondPanelText)} {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  grip_ = new QSizeGrip(this);
  grip_->setObjectName(QStringLiteral("sizeGrip"));
  takeApplicationFont();
  InstallStatusBarAccess();
}

QString PanelStatusBar::panelText(int panel) const {
  return panel == 0 || panel == 1 ? texts_[panel] : QString();
}

QRect PanelStatusBar::panelRect(int panel) const {
  // Panel edges are running sums of the widths; the last panel always
  // reaches the bar's right end.
  const int firstWidth = std::min(kFirstPanelWidth, width());
  if (panel == 0) {
    return QRect(0, 0, firstWidth, height());
  }
  return QRect(firstWidth, 0, std::max(0, width() - firstWidth), height());
}

void PanelStatusBar::press() {
  emit clicked();
}

void PanelStatusBar::setSizeGripVisible(bool visible) {
  grip_->setVisible(visible);
}

bool PanelStatusBar::isSizeGripVisible() const {
  return grip_->isVisibleTo(this);
}

void PanelStatusBar::takeApplicationFont() {
  // The bar's texts use the desktop's general font rather than the window's
  // 12-pixel face. Copying every attribute into a font of our own marks them
  // all as set, so the window's font does not propagate into the bar.
  const QFont general = QApplication::font();
  // Chinese characters, which the general font lacks, come from the window's
  // Song face: it is loaded anyway, and a second CJK face would cost the
  // program several megabytes and milliseconds at start.
  // The general family may be a generic alias ("Sans Serif"), which a list
  // of families does not resolve, so the face it stands for is named.
  const QStringList families = {QFontInfo(general).family(), WindowFontFace()};
  QFont own(families, -1, general.weight(), general.italic());
  if (general.pixelSize() > 0) {
    own.setPixelSize(general.pixelSize());
  } else {
    own.setPointSizeF(general.pointSizeF());
  }
  own.setStyleHint(general.styleHint());
  setFont(own);
}

bool PanelStatusBar::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationFontChange) {
    takeApplicationFont();
  }
  return QWidget::event(event);
}

void PanelStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().color(QPalette::ButtonText));
  for (int panel = 0; panel < 2; ++panel) {
    // Panels are separated by two pixels, as on a classic status bar.
    QRect r = panelRect(panel).adjusted(0, 2, panel == 0 ? -2 : 0, 0);
    if (r.width() <= 0) {
      continue;
    }
    qDrawShadePanel(&painter, r, palette(), /*sunken=*/true, 1);
    painter.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextSingleLine, texts_[panel]);
  }
}

void PanelStatusBar::resizeEvent(QResizeEvent*) {
  const QSize gripSize = grip_->sizeHint().boundedTo(QSize(height(), height()));
  grip_->setGeometry(width() - gripSize.width(), height() - gripSize.height(), gripSize.width(),
                     gripSize.height());
}

void PanelStatusBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The widget grabs the mouse from the press on, so the release comes here
    // wherever it happens; only a release over the bar is a click.
    leftPressed_ = true;
  }
  event->accept();
}

void PanelStatusBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->accept();
    return;
  }
  const bool wasPressed = leftPressed_;
  leftPressed_ = false;
  if (wasPressed && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  event->accept();
}

}  // namespace orifice::ui
