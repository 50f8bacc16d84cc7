// Letter case in code page 437: the one home of upper-casing (and of its inverse,
// for the host names of new files).
//
// The code page's own pairs count: a..z and A..Z, and the accented and Greek
// letters whose capital the code page holds (e-acute 82h and E-acute 90h, a-umlaut
// 84h and A-umlaut 8Eh, n-tilde A4h and N-tilde A5h, ...). A letter whose capital
// the code page lacks (a-grave, i-acute, sharp s, ...) has no other case and stays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The capital of `c` in code page 437; `c` itself when it has none.
std::uint8_t UpperCase(std::uint8_t c);
// The small letter of `c` in code page 437; `c` itself when it has none.
std::uint8_t LowerCase(std::uint8_t c);

// `text` with every byte upper-cased (or lower-cased) by the code page.
std::string UpperCaseText(std::string_view text);
std::string LowerCaseText(std::string_view text);

// a..z to A..Z and nothing else: for the command letters, which compare as the
// keys of the keyboard give them.
std::uint8_t UpperAsciiLetter(std::uint8_t c);
