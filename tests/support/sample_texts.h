// Contents of files that tests make and check byte for byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Bytes that differ from block to block, so a block written twice or skipped shows.
inline std::string PatternBytes(std::size_t size, unsigned seed = 1) {
  std::string bytes(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    bytes[i] = static_cast<char>(x >> 24);
  }
  return bytes;
}

// 40 lines, "line 01 of the notes" and so on, each ended by CR LF.
inline std::string Notes() {
  std::string text;
  for (int n = 1; n <= 40; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "line %02d of the notes\r\n", n);
    text += line;
  }
  return text;
}
