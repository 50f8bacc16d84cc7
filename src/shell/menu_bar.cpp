#include "shell/menu_bar.h"

#include "commands/about.h"
#include "console/screen.h"
#include "shell/pull_downs.h"

namespace {

constexpr std::uint8_t LeftScan = 0x4B, RightScan = 0x4D;

MenuTable BarTable() {
  MenuTable table;
  const char* titles[] = {"(F)iles", "(D)irectories", "D(r)ive", "Di(s)play",
                          "(M)acro", "(A)bout",       "$$ STOP $$"};
  int slot = 0;
  for (const char* title : titles) table.items[slot++] = title;
  return table;
}

// Title 6 has no pull-down: its box animates until a key and answers like one.
std::uint8_t RunTitle(int title) {
  switch (title) {
    case 1: return RunFilesMenu();
    case 2: return RunDirectoriesMenu();
    case 3: return RunDriveMenu();
    case 4: return RunDisplayMenu();
    case 5: return RunMacroMenu();
    case 6: return ShowAbout();
    default: return 0;
  }
}

// Left and Right wrap round the six titles; an Alt letter names its title; 0 (or
// anything else) closes the bar.
int NextTitle(int title, std::uint8_t key) {
  if (key == LeftScan) return title == 1 ? MenuTitles : title - 1;
  if (key == RightScan) return title == MenuTitles ? 1 : title + 1;
  return BarTitleOf(key);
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

void RunMenuBar(std::uint8_t scanCode) {
  int title = BarTitleOf(scanCode);
  while (title != 0) {
    ShowMenuBar(title);
    title = NextTitle(title, RunTitle(title));
  }
  ShowMenuBar(0);
}
