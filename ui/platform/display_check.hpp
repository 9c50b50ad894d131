// SPDX-License-Identifier: MIT
#pragma once

// Before the window system is opened: whether the X display that Qt would
// use answers. Qt waits for ever on an X server that accepts a connection
// and never replies, and aborts (status 134, with advice to reinstall) when
// no display it tries can be used.

#include <chrono>
#include <string>

namespace orifice::ui {

enum class XDisplayAnswer { Answers, Refuses, Silent };

// Opens a connection to the X display `name` (as DISPLAY names it) in a
// child process and waits at most `limit` for the server's reply. The
// connection is closed again; Qt opens its own.
XDisplayAnswer ProbeXDisplay(const std::string& name, std::chrono::milliseconds limit);

// How long a display may take to answer before the program gives up.
inline constexpr std::chrono::milliseconds kDisplayAnswerLimit{5000};

// Chooses the window system before the application object exists, from
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (and -platform in argv):
// with DISPLAY set and no platform chosen, X11, or Wayland when the X
// display does not answer and Wayland can be used; with X11 chosen, X11.
// Sets QT_QPA_PLATFORM for Qt as needed. Returns an empty string when Qt
// can go on, else a one-line message naming the display that cannot be
// used. `setPlatform` tells whether QT_QPA_PLATFORM was set here (to be unset
// once Qt has read it).
std::string ChooseWindowSystem(int argc, char** argv, bool& setPlatform);

}  // namespace orifice::ui
