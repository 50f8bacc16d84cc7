// The menu bar on the top screen row: its titles, its keys and the colours of every
// menu of the program. The panel draws the bar after a refresh and the commands'
// boxes answer with its exit keys, so it lives below them; the loop that runs the
// pull-downs is the shell's (shell/menu_bar_loop.h).
#pragma once

#include <cstdint>

#include "console/menus.h"

// The bar's titles, the exit keys of every pull-down, and the colours of all menus.
extern const MenuTable MenuBarItems;
extern const char MenuExitKeys[9];  // Left, Right, Alt+F, Alt+D, Alt+R, Alt+S, Alt+M, Alt+A
extern const MenuColours ProgramMenuColours;

// Titles are numbered 1..6 in bar order: Files, Directories, Drive, Display, Macro,
// About. BarKeys[t - 1] is the scan code of title t's Alt letter.
inline constexpr int MenuTitles = 6;
extern const std::uint8_t BarKeys[MenuTitles];

// The title whose Alt letter has `scanCode`; 0 for any other code.
int BarTitleOf(std::uint8_t scanCode);

// Draws the bar with title `item` (1..6) highlighted, 0 for none; the window state
// is kept.
void ShowMenuBar(int item);
