// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>

namespace orifice::ui {

// The box that reports a faulty number field: title "Error", the error
// icon, the message and one "OK" button, which Enter, Esc, Space and the
// close box all press. It opens in the middle of the screen that shows its
// parent (not over the parent), and Ctrl+C copies its title, message and
// button as plain text.
class InputErrorBox : public QMessageBox {
  Q_OBJECT

 public:
  InputErrorBox(const QString& message, QWidget* parent);

  // What Ctrl+C puts on the clipboard.
  QString copyText() const;

  // Shows the box modally and returns when it has been closed.
  static void Show(const QString& message, QWidget* parent);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace orifice::ui
