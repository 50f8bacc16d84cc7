/*
 * One table serves both directions, searched by its small or its capital column, so the two byte
 * functions undo each other for the accented and Greek letters. The text functions map a copy byte
 * by byte, so the length never changes and a byte without a partner passes through.
 */
#include "platform/text/letter_case.h"

namespace {

// The pairs of code page 437 beyond ASCII, small letter first: u-umlaut, e-acute,
// a-umlaut, a-ring, c-cedilla, ae, o-umlaut, n-tilde, sigma and phi.
struct CasePair {
  std::uint8_t small;
  std::uint8_t capital;
};
constexpr CasePair Pairs[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80},
    {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}, {0xE5, 0xE4}, {0xED, 0xE8},
};

}  // namespace

std::uint8_t UpperAsciiLetter(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

std::uint8_t UpperCase(std::uint8_t c) {
  // ASCII never reaches the table: 61h becomes 41h here, while 82h is looked up below and gives
  // 90h.
  if (c < 0x80) return UpperAsciiLetter(c);
  for (const CasePair& pair : Pairs) {
    if (pair.small == c) return pair.capital;
  }
  return c;
}

std::uint8_t LowerCase(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
  for (const CasePair& pair : Pairs) {
    if (pair.capital == c) return pair.small;
  }
  return c;
}

std::string UpperCaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperCase(static_cast<std::uint8_t>(c)));
  return out;
}

std::string LowerCaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerCase(static_cast<std::uint8_t>(c)));
  return out;
}
