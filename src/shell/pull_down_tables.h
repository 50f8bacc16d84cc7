// The five pull-downs under the menu bar: the rows of their items in order, where
// each one opens, and the enabled masks that the rows give at the moment one opens.
#pragma once

#include <cstdint>
#include <span>

#include "console/menus.h"
#include "console/short_text.h"
#include "core/command_row.h"

struct PullDownMenu {
  std::span<const CommandRow* const> rows;  // its items in order, fewer than MenuSlots
  MenuTable items;                          // the rows' item texts, then the terminator
  int left;                                 // screen column of the frame's left edge
};

extern const PullDownMenu FilesMenu, DirectoriesMenu, DriveMenu, DisplayMenu, MacroMenu;

// The pull-downs of the bar's titles 1 to 5; title 6, About, has a box instead.
inline constexpr int PullDownTitles = 5;
extern const PullDownMenu* const PullDownOfTitle[PullDownTitles];

// Every pull-down hangs from row 2, right under the bar.
inline constexpr int PullDownTop = 2;

// Character i for item i: "1" enabled, "0" not.
using MenuMask = ShortText<MenuSlots>;

// The mask of `menu` now, from its rows' enabled states. A menu whose items are all
// enabled gets AllEnabledMask, one with none enabled AllDisabledMask; any other has
// one character per item.
MenuMask EnabledMask(const PullDownMenu& menu);

// The row of the first item whose hot letter is `letter`; null when none has it
// (Esc, 27, is no hot letter).
const CommandRow* RowOfHotLetter(const PullDownMenu& menu, std::uint8_t letter);
