// Host texts (names, paths) in the one-line messages the programs write on the
// terminal, outside the screen: a name may hold any byte, and a control character
// or a byte that is not UTF-8 would reach the terminal as part of an escape
// sequence (a new window title, a cleared screen).
#pragma once

#include <string>
#include <string_view>

// `hostText` with each control character (C0, DEL, C1) replaced by one '?', and
// each byte that begins no UTF-8 character by one '?'; every other character is
// kept as it is.
std::string PrintableText(std::string_view hostText);
