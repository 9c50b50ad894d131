// SPDX-License-Identifier: MIT
#pragma once

// How long a window test waits for something that the event loop is to do
// (a window to become active, a list to open, a signal's request to run)
// before it calls that a hang: a minute, long enough for the sanitizer build
// on a loaded 2-core machine. Qt Test's own default, 5 s, is a speed that a
// busy machine may not have; how fast the window answers is measured by
// scripts/bench on the optimised build, not judged here.
inline constexpr int kHangLimitMs = 60'000;
