// The console's window: a rectangle of the screen.
#pragma once

#include <cstdint>

struct WindowRect {
  std::uint8_t left, top, right, bottom;  // screen coordinates, 1-based
};
