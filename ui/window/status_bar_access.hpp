// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader sees of the status bar: a status bar of two panels,
// the site's link (named by its text, with a press action that opens the
// site, as a click on the bar does) and the slogan (static text, named by
// its text). The bar draws its panels itself, so Qt alone would see one
// unnamed widget.

namespace orifice::ui {

// Makes Qt's accessibility answer for every PanelStatusBar; idempotent.
void InstallStatusBarAccess();

}  // namespace orifice::ui
