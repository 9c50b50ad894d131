// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>

class QTimer;

namespace orifice::ui {

// The box that reports a faulty input field: title "Error", the error
// icon, the message and one "OK" button centred below it, which Enter, Esc,
// Space and the close box all press. Its outer frame opens in the middle of
// the screen that shows its parent (not over the parent), and Ctrl+C copies
// its title, message and button as plain text.
class InputErrorBox : public QMessageBox {
  Q_OBJECT

 public:
  InputErrorBox(const QString& message, QWidget* parent);

  // What Ctrl+C puts on the clipboard.
  QString copyText() const;

  // Shows the box modally and returns when it has been closed.
  static void Show(const QString& message, QWidget* parent);

  // Closes the box with `result`; on Wayland once no frame of it is in
  // flight (see ui/platform/frame_settle.hpp).
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Moves the box so that its outer frame is centred on the screen.
  void centreOnScreen();
  // The window manager tells the frame's margins only after the box is
  // mapped, no event says when, and it may still place the box itself: for
  // a second after it is shown the box looks at its frame and centres it
  // again while it is off the middle. Then it is left where the user puts it.
  void keepFrameCentred();
  QTimer* frameWatch_ = nullptr;
  int frameWatchTicks_ = 0;
};

}  // namespace orifice::ui
