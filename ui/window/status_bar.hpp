// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QSizeGrip;

namespace orifice::ui {

// A status bar of two panels, drawn by hand so that its geometry is exact:
// the first panel is kFirstPanelWidth pixels wide, the second runs to the
// bar's right end. Both panels are lowered and centre their text. The bar
// draws in the application's general font, not in its parent's, and follows
// changes of that font. A left press released over the bar emits clicked();
// the right button and the keyboard never do (the bar takes no focus), but a
// screen reader's press on the link panel does (press()). A screen reader
// sees the two panels by their texts (status_bar_access.hpp).
class PanelStatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFirstPanelWidth = 200;
  static constexpr int kHeight = 19;

  PanelStatusBar(QString firstPanelText, QString secondPanelText, QWidget* parent);

  QString panelText(int panel) const;
  QRect panelRect(int panel) const;

  // Emits clicked(), as a click on the bar does.
  void press();

  // The size grip at the right end, for when the bar's lower right corner is
  // the lower right corner of the window.
  void setSizeGripVisible(bool visible);
  bool isSizeGripVisible() const;

 signals:
  void clicked();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void takeApplicationFont();

  QString texts_[2];
  QSizeGrip* grip_ = nullptr;
  bool leftPressed_ = false;
};

}  // namespace orifice::ui
