// SPDX-License-Identifier: MIT
#pragma once

// A read-only stream for tests in this process: it hands out `lines` one per
// read, and fails the reads that `fails` names (counted from 1) with `error`,
// as a disk, a pipe or a signal makes a read fail.

#include <stdio.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace orifice::formats::testing {

struct ScriptedStream {
  std::vector<std::string> lines;
  std::function<bool(int read)> fails = [](int) { return false; };
  int error = EIO;
  int reads = 0;           // the reads asked for so far
  std::size_t next = 0;    // the lines handed out so far
  std::size_t served = 0;  // their bytes

  static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
    auto* self = static_cast<ScriptedStream*>(cookie);
    if (self->fails(++self->reads)) {
      errno = self->error;
      return -1;
    }
    if (self->next == self->lines.size()) return 0;
    const std::string& line = self->lines[self->next++];
    const std::size_t n = std::min(size, line.size());
    std::memcpy(buffer, line.data(), n);
    self->served += n;
    return static_cast<ssize_t>(n);
  }

  // The stream to read; the caller closes it.
  std::FILE* Open() { return fopencookie(this, "rb", {Read, nullptr, nullptr, nullptr}); }
};

// The reads listed fail (-1 in the list: every read).
inline std::function<bool(int)> FailingReads(std::vector<int> failing) {
  return [failing = std::move(failing)](int read) {
    return std::any_of(failing.begin(), failing.end(), [read](int f) { return f == read || f == -1; });
  };
}

// `text` cut after each line end, as ScriptedStream hands lines out.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size() - 1) + 1;
    lines.push_back(text.substr(from, end - from));
    from = end;
  }
  return lines;
}

}  // namespace orifice::formats::testing
