// The menu bar on the top screen row: its titles, and the loop that goes from one
// title's pull-down to the next until an item is chosen or Esc is pressed.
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

// Opens the title of the Alt letter `scanCode` and runs the bar until the user has
// chosen an item (its command has run by then) or pressed Esc; the bar is left
// without a highlighted title. A code that is no bar key only redraws the bar.
void RunMenuBar(std::uint8_t scanCode);
