// Text files of today: UTF-8 in the viewer.
//
// A file whose whole text is valid UTF-8 and holds a character beyond ASCII is shown
// decoded: each character that code page 437 has, as that character, any other as
// one placeholder, so that a column is a character. Any other file shows its bytes
// as code page 437 characters, as always (pictures drawn in the code page, binary
// files). The choice is made once per file, from the whole text, while the count
// reads it (Utf8Watch); what is read later never changes it.
#pragma once

#include <cstdint>

// What the count has seen of a text so far.
struct Utf8Watch {
  bool beyondAscii;            // a character beyond ASCII was seen
  bool invalid;                // bytes that are no UTF-8 were seen
  char pending[3];             // a sequence that goes on in the next part of the text
  std::uint8_t pendingLength;
};

// Nothing seen yet.
Utf8Watch StartUtf8Watch();

// The next `size` bytes of the text. `beyondAscii` false says that none of them is 80h
// or above (the scan of the part knows), so they need no look of their own.
void WatchUtf8(Utf8Watch& watch, const char* bytes, std::uint32_t size, bool beyondAscii);

// Zeros follow (a hole of a sparse file): no sequence can go on through them.
void WatchZeros(Utf8Watch& watch);

// At the end of the text: all of it was valid UTF-8 with a character beyond ASCII.
bool IsUtf8Text(const Utf8Watch& watch);

// The character shown for one that code page 437 lacks, or for bytes that are no
// UTF-8 (in a file changed since its count): a small square.
inline constexpr char Placeholder = '\xFE';

// The bytes a line of `characters` characters may take in UTF-8.
constexpr std::uint32_t Utf8BytesFor(std::uint32_t characters) { return 4 * characters; }

// Decodes `length` bytes of a UTF-8 line into at most `capacity` code page 437
// characters at `out`, the rest dropped, and returns how many. A byte order mark is
// no character and is left out.
std::uint32_t DecodeUtf8Line(const char* bytes, std::uint32_t length, char* out, std::uint32_t capacity);
