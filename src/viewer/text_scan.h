// One pass over a part of a text file read into memory: where the file's end mark
// (1Ah) is, and how many line ends come before it. Counting and skipping lines then
// costs one look at each byte instead of a search per line.
//
// A line end is a carriage return (0Dh), or a line feed (0Ah) that does not come
// right after one: MS-DOS text ends its lines with 0Dh 0Ah (one line end) or 0Dh,
// the host's own text files with 0Ah alone.
#pragma once

#include <cstdint>

inline constexpr char CarriageReturn = '\x0D';
inline constexpr char LineFeed = '\x0A';
inline constexpr char EndMark = '\x1A';

struct TextScan {
  std::uint32_t length;     // the bytes before the first end mark; the size when there is none
  std::uint32_t lineEnds;   // the line ends among those bytes
  bool beyondAscii;         // one of those bytes is 80h or above
};

// `afterCarriageReturn`: the byte before bytes[0] (the end of the previous part of
// the file) was a carriage return, so a line feed at bytes[0] is no line end.
TextScan ScanText(const char* bytes, std::uint32_t size, bool afterCarriageReturn = false);

// A carriage return or a line feed: where a line may end.
inline bool IsLineEndByte(char c) { return c == CarriageReturn || c == LineFeed; }
