#include "core/menu_bar.h"

#include "console/screen.h"

namespace {

MenuTable BarTable() {
  MenuTable table;
  const char* titles[] = {"(F)iles", "(D)irectories", "D(r)ive", "Di(s)play",
                          "(M)acro", "(A)bout",       "$$ STOP $$"};
  int slot = 0;
  for (const char* title : titles) table.items[slot++] = title;
  return table;
}

}  // namespace

const MenuTable MenuBarItems = BarTable();
const char MenuExitKeys[9] = {0x4B, 0x4D, 0x21, 0x20, 0x13, 0x1F, 0x32, 0x1E, 0};
const MenuColours ProgramMenuColours = {15, 1, 12, 3};
const std::uint8_t BarKeys[MenuTitles] = {0x21, 0x20, 0x13, 0x1F, 0x32, 0x1E};

int BarTitleOf(std::uint8_t scanCode) {
  for (int title = 1; title <= MenuTitles; ++title) {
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
