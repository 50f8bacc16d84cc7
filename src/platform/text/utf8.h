// The one UTF-8 decoder of the program: host names, command lines and the bytes a
// terminal sends are all read through it, so they agree on what is a character.
//
// Strict: a character is one of the well-formed sequences of Unicode (no overlong
// form, no surrogate U+D800..U+DFFF, nothing above U+10FFFF). Bytes that cannot
// begin or continue such a sequence are invalid, one byte at a time.
#pragma once

#include <cstddef>
#include <string_view>

struct Utf8Char {
  enum Status : unsigned char {
    Valid,      // `codePoint` is the character; `length` bytes (1..4) were used
    Invalid,    // the byte at the start begins no character here; skip `length` (1)
    Truncated,  // the text ends inside a sequence that is well formed so far
  };
  Status status;
  char32_t codePoint;  // meaningful when Valid
  std::size_t length;  // bytes used (Valid), to skip (Invalid), or present (Truncated)
};

// Decodes the character that starts at `text[at]` (at < text.size()).
Utf8Char DecodeUtf8(std::string_view text, std::size_t at);
