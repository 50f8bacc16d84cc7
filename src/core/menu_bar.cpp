/*
 * Defines the tables the menus share and draws the bar. BarTitleOf turns a scan code into a title
 * number, the same numbering by which ShowMenuBar highlights a title.
 */
#include "core/menu_bar.h"

#include "console/colours.h"
#include "console/screen.h"
#include "platform/pc/keys.h"

namespace {

MenuTable BarTable() {
  MenuTable table;
  // The closing $$ STOP $$ entry follows the six titles and has no key in BarKeys, so BarTitleOf
  // never returns its number.
  const char* titles[] = {"(F)iles", "(D)irectories", "D(r)ive", "Di(s)play",
                          "(M)acro", "(A)bout",       "$$ STOP $$"};
  int slot = 0;
  for (const char* title : titles) table.items[slot++] = title;
  return table;
}

}  // namespace

const MenuTable MenuBarItems = BarTable();
const char MenuExitKeys[9] = {Scan::Left, Scan::Right, Scan::AltF, Scan::AltD, Scan::AltR,
                              Scan::AltS, Scan::AltM,  Scan::AltA, 0};
const MenuColours ProgramMenuColours = {Colour::White, Colour::Blue, Colour::LightRed, Colour::Cyan};
const std::uint8_t BarKeys[MenuTitles] = {Scan::AltF, Scan::AltD, Scan::AltR,
                                          Scan::AltS, Scan::AltM, Scan::AltA};

int BarTitleOf(std::uint8_t scanCode) {
  for (int title = 1; title <= MenuTitles; ++title) {
    // Titles count from 1, the array from 0: AltR is BarKeys[2] and gives 3.
    if (BarKeys[title - 1] == scanCode) return title;
  }
  return 0;
}

void ShowMenuBar(int item) {
  WindowState saved;
  SaveWindowState(saved);
  DrawMenuBar(MenuBarItems, ProgramMenuColours, item);
  RestoreWindowState(saved);
}
