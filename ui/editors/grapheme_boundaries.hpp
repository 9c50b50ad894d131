// SPDX-License-Identifier: MIT
#pragma once

// The edit model's character boundaries, found by Qt's Unicode rules
// (QTextBoundaryFinder): the boundaries that Qt's own text layout draws and
// steps by.

#include "edit_model/line_edit_model.hpp"

namespace orifice::ui {

class QtGraphemeBoundaries final : public edit::GraphemeBoundaries {
 public:
  std::optional<edit::Position> next(std::u16string_view stretch, edit::Position position) const override;
  std::optional<edit::Position> previous(std::u16string_view stretch, edit::Position position) const override;

  // One for every model: it holds no state.
  static const QtGraphemeBoundaries& instance();
};

}  // namespace orifice::ui
