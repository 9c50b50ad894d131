// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace orifice::ui {

// The application title shown wherever the desktop names the program apart
// from the window caption (window class, icon text): the executable's file
// name after the last "/", cut at its first ".", first character as it is
// and the rest in lower case. "/opt/ORIFICE.EXE" gives "Orifice",
// "plate.calc.exe" gives "plate". Never fails; an empty name gives "".
QString ApplicationTitle(const QString& executablePath);

}  // namespace orifice::ui
