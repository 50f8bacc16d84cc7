// One pass over a part of a text file read into memory: where the file's end mark
// (1Ah) is, and how many line ends (0Dh) come before it. Counting and skipping
// lines then costs one look at each byte instead of a search per line.
#pragma once

#include <cstdint>

inline constexpr char CarriageReturn = '\x0D';
inline constexpr char LineFeed = '\x0A';
inline constexpr char EndMark = '\x1A';

struct TextScan {
  std::uint32_t length;     // the bytes before the first end mark; the size when there is none
  std::uint32_t lineEnds;   // the carriage returns among those bytes
};

TextScan ScanText(const char* bytes, std::uint32_t size);
