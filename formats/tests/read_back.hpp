// SPDX-License-Identifier: MIT
#pragma once

// What a test wrote to a temporary stream, from its start.

#include <cstdio>
#include <string>

namespace orifice::formats::testing {

inline std::string ReadBack(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  return text;
}

}  // namespace orifice::formats::testing
