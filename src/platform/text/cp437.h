// Code page 437: the glyph of every byte, and the byte of a Unicode character.
//
// The table covers 00h to FFh, including the pictures of 01h-1Fh and 7Fh (smileys,
// card suits, arrows, the house), so that no byte of the screen memory ever becomes
// a control character on the terminal. 00h and FFh show as blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point shown for `byte`. Never below 20h, never 7Fh, never a C1
// control (80h-9Fh).
char32_t Cp437Glyph(std::uint8_t byte);

// The byte whose glyph is `codePoint`, or -1 when code page 437 has no such
// character. Printable ASCII maps to itself; so do the glyphs of 01h-1Fh and 7Fh.
int Cp437FromUnicode(char32_t codePoint);

// Converts a code page 437 text to UTF-8 (through Cp437Glyph, except that the bytes
// 00h-1Fh and 7Fh become the ASCII characters they are, for host file names and
// command lines: callers that show text use Cp437Glyph).
std::string Cp437ToUtf8(std::string_view text);

// Converts UTF-8 to code page 437, the inverse of Cp437ToUtf8: ASCII (controls
// included) stays itself. False when the text is not valid UTF-8 or holds a
// character code page 437 cannot show - or one of the pictures of 01h-1Fh and 7Fh,
// which Cp437ToUtf8 never gives (the output is then unspecified).
bool Utf8ToCp437(std::string_view text, std::string& out);
