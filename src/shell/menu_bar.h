// The menu bar on the top screen row and its pull-downs.
#pragma once

#include <cstdint>

#include "console/menus.h"

// The bar's titles, the exit keys of every pull-down, and the colours of all menus.
extern const MenuTable MenuBarItems;
extern const char MenuExitKeys[9];  // Left, Right, Alt+F, Alt+D, Alt+R, Alt+S, Alt+M, Alt+A
extern const MenuColours ProgramMenuColours;

// Draws the bar with title `item` (1..6) highlighted, 0 for none; the window state
// is kept.
void ShowMenuBar(int item);
