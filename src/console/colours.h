// The PC's 16 text colours by number, and the attribute byte built from them: bits
// 0-3 foreground, 4-6 background, 7 blink. The one home of colour numbers.
#pragma once

#include <cstdint>

namespace Colour {
inline constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5,
                     Brown = 6, LightGrey = 7, DarkGrey = 8, LightBlue = 9, LightGreen = 10,
                     LightCyan = 11, LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15;
inline constexpr std::uint8_t Blink = 0x80;
}  // namespace Colour

// The attribute of `foreground` on `background`; a background above 7 is taken
// modulo 8, as the PC does without blink.
constexpr std::uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15));
}
