// SPDX-License-Identifier: MIT
#include "ui/plain_text_memo.hpp"

#include <QMimeData>

namespace orifice::ui {

PlainTextMemo::PlainTextMemo(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextMemo::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void PlainTextMemo::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source)) {
    return;
  }
  const QString text = source->text();
  if (!text.isEmpty()) {
    insertPlainText(text);
  }
}

}  // namespace orifice::ui
