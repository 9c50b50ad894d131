// SPDX-License-Identifier: MIT
#include "ui/editors/grapheme_boundaries.hpp"

#include <QTextBoundaryFinder>

namespace orifice::ui {

namespace {

// Finds the grapheme boundary next to a position by building a short-lived QTextBoundaryFinder for
// each call. next() and previous() differ just in the direction they pass to Step(). Positions
// count UTF-16 units from the start of the stretch.
std::optional<edit::Position> Step(std::u16string_view stretch, edit::Position position, bool forward) {
  // The finder reads the stretch in place; it copies nothing.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar*>(stretch.data()),
                             static_cast<qsizetype>(stretch.size()));
  finder.setPosition(position);
  const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
  // The finder answers -1 when no boundary lies that way, for example when asked to go back from
  // 0.
  if (found < 0) return std::nullopt;
  return found;
}

}  // namespace

std::optional<edit::Position> QtGraphemeBoundaries::next(std::u16string_view stretch,
                                                         edit::Position position) const {
  return Step(stretch, position, true);
}

std::optional<edit::Position> QtGraphemeBoundaries::previous(std::u16string_view stretch,
                                                             edit::Position position) const {
  return Step(stretch, position, false);
}

const QtGraphemeBoundaries& QtGraphemeBoundaries::instance() {
  static const QtGraphemeBoundaries boundaries;
  return boundaries;
}

}  // namespace orifice::ui
