// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader sees of a number field: an editable text with its
// caret, selection and characters, as it sees Qt's own line editor.

namespace orifice::ui {

// Makes Qt's accessibility answer for every number field; idempotent.
void InstallNumberFieldAccess();

}  // namespace orifice::ui
