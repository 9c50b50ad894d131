// SPDX-License-Identifier: MIT
#pragma once

// Hiding a window only once the compositor has answered its last frame.
//
// On Wayland, Qt 6.4 asks for a frame callback with every picture it sends
// and takes the answer on a thread of its own, where it destroys the callback
// without the lock that hiding the window takes to destroy it too. A window
// hidden in the few milliseconds while an answer is being taken is destroyed
// twice, and the program aborts (libwayland: "wl_proxy_unref: Assertion
// `proxy->refcount > 0' failed") or crashes. Later Qt releases check under
// the lock; the wait below costs them a frame at most.

#include <QtGlobal>
#include <functional>

class QWidget;

namespace orifice::ui {

// True when `window` (a top-level widget) may be hidden now: off Wayland,
// when it has no native window or is not shown, and when the wait that an
// earlier call started is over. Otherwise it stops the window painting,
// waits until no frame of it is in flight (the compositor's answer has been
// taken, or `limitMs` have passed for a compositor that does not answer a
// window it does not show), runs `retry` once in the event loop, and returns
// false; `retry` then calls what called this again, which is then true. A
// window destroyed during the wait never sees `retry`. Does not throw.
bool ReadyToHide(QWidget* window, std::function<void()> retry, int limitMs = 500);

}  // namespace orifice::ui
