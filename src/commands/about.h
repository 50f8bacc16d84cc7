// The About box under the menu bar's last title: the author credit, the release
// date and the panel's main keys, over a shaded bar that travels while the box waits.
#pragma once

#include <cstdint>

// The bar's 19 shades, light to full block and back, as the box first shows them.
inline constexpr int AboutBarLength = 19;
extern const char AboutBarShades[AboutBarLength + 1];

// Milliseconds between two steps of the bar.
inline constexpr int AboutBarStep = 60;

// Shows the box until a key is pressed, and gives the screen and window back. The
// key is consumed. Returns the scan code of an extended key that is one of the menu
// bar's exit keys, so that the bar moves on from here as from a pull-down; 0 for
// every other key, which closes the bar.
std::uint8_t ShowAbout();
