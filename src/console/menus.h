// The menu bar on the top row and the pull-down engine, over the menu tables of
// menu_table.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/menu_table.h"

struct MenuColours {
  std::uint8_t text;        // foreground of the items
  std::uint8_t background;  // background of the bar and the pull-downs
  std::uint8_t hotLetter;   // foreground of the hot letters
  std::uint8_t selection;   // background of the selected item
};

// Draws the bar on screen row 1 with item `selected` highlighted (0: none); leaves
// the window set to the top row.
void DrawMenuBar(const MenuTable& items, const MenuColours& colours, int selected);

// Shows the pull-down with its top-left frame corner at (left, top) and lets the user
// choose. Returns false with key = the chosen item's hot letter (upper case) or 27
// for Esc; true with key = the scan code of an extended key listed in `exitKeys`
// (at most 20 scan codes). The window is the pull-down's inside afterwards; the
// cursor shape found on entry is given back.
bool PullDown(const MenuTable& items, std::string_view mask, std::string_view exitKeys,
              int left, int top, const MenuColours& colours, std::uint8_t& key);
