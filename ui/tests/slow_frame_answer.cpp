// SPDX-License-Identifier: MIT
// Preloaded into the window by e2e_wayland.sh: makes the compositor's answer
// to a frame slow to take, so that a close request lands while Qt's Wayland
// plugin is taking it on its event thread, every time instead of once in a
// while. The answer's callback is destroyed by that thread; this waits
// 300 ms before doing so, after it has created the file SLOW_FRAME_MARK
// names, which tells the script that the moment has come.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

struct wl_proxy;

namespace {

void* Wayland() {
  // Qt's plugin loads libwayland-client privately, so RTLD_NEXT does not
  // see it; by the first destroy it is loaded.
  static void* const library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  return library;
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(Wayland(), name));
}

bool OffTheMainThread() {
  return syscall(SYS_gettid) != getpid();
}

void Mark() {
  const char* const path = std::getenv("SLOW_FRAME_MARK");
  if (path == nullptr) {
    return;
  }
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void wl_proxy_destroy(wl_proxy* proxy) {
  using Destroy = void (*)(wl_proxy*);
  using ClassOf = const char* (*)(wl_proxy*);
  static const Destroy destroy = Real<Destroy>("wl_proxy_destroy");
  static const ClassOf classOf = Real<ClassOf>("wl_proxy_get_class");
  if (destroy == nullptr || classOf == nullptr) {
    std::abort();
  }
  if (OffTheMainThread() && std::strcmp(classOf(proxy), "wl_callback") == 0) {
    Mark();
    usleep(300000);
  }
  destroy(proxy);
}
