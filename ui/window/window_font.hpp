// SPDX-License-Identifier: MIT
#pragma once

// The window's face: "宋体" with 12-pixel characters. No Linux desktop has a
// face of that name, so it stands for a Song-style CJK face whose Latin
// glyphs are narrow enough for "(米/秒)" to end inside its page.

#include <QFont>
#include <QString>

namespace orifice::ui {

inline constexpr int kWindowFontPixels = 12;

// The face's name, with its stand-ins registered on first use.
QString WindowFontFace();

// The window's font: the face at kWindowFontPixels, normal weight, upright.
QFont WindowFont();

}  // namespace orifice::ui
