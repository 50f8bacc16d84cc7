#include "shell/pull_downs.h"

#include <string_view>

#include "commands/copy_files.h"
#include "commands/delete_files.h"
#include "commands/execute.h"
#include "console/menus.h"
#include "console/screen_cover.h"
#include "core/menu_bar.h"
#include "core/shell_state.h"
#include "directories/change_directory.h"
#include "panel/selection.h"
#include "shell/menu_slots.h"
#include "shell/pull_down_tables.h"

namespace {

// Shows `items` with its frame at `left` under the bar and lets the user choose.
// Whatever the pull-down covered is back on the screen before this returns, so
// the chosen command starts from the main screen (with the title still
// highlighted). True when an exit key ended it; otherwise key is the hot letter of
// the chosen item, or 27 for Esc.
bool ChooseFromPullDown(const MenuTable& items, std::string_view mask, int left,
                        std::uint8_t& key) {
  ScreenCover cover;
  return PullDown(items, mask, std::string_view(MenuExitKeys), left, PullDownTop,
                  ProgramMenuColours, key);
}

void RunFilesCommand(std::uint8_t letter) {
  switch (letter) {
    case 'C': CopyFiles(); break;
    case 'M': MenuMoveFiles(); break;
    case 'R': MenuRenameFiles(); break;
    case 'D': DeleteFiles(); break;
    case 'A': MenuChangeAttributes(); break;
    case 'S': SelectAll(); break;
    case 'U': UnselectAll(); break;
    case 'O': MenuCompareFiles(); break;
    case 'X': ExecuteProgram(); break;
    case 'V': ReverseSelection(); break;
    case 'Q': QuitRequested = true; break;
    default: break;  // Esc
  }
}

void RunDirectoriesCommand(std::uint8_t letter) {
  switch (letter) {
    case 'C': ChangeDirectory(); break;
    case 'N': MenuMakeDirectory(); break;
    case 'R': MenuRenameDirectory(); break;
    case 'D': MenuDeleteDirectory(); break;
    case 'T': MenuDeleteTree(); break;
    case 'V': MenuShowDirectoryTree(); break;
    default: break;
  }
}

void RunDriveCommand(std::uint8_t letter) {
  switch (letter) {
    case 'C': MenuSwitchDrive(); break;
    case 'I': MenuShowDriveInfo(); break;
    default: break;
  }
}

void RunDisplayCommand(std::uint8_t letter) {
  switch (letter) {
    case 'F': MenuAskFilter(); break;
    case 'S': MenuChooseSortType(); break;
    case 'D': MenuChooseDateOrSize(); break;
    default: break;
  }
}

void RunMacroCommand(std::uint8_t letter) {
  switch (letter) {
    case 'S': StartShell(); break;
    case 'P':
    case 'A': ShowComingSoon(); break;
    case 'T': MenuViewFiles(); break;
    default: break;
  }
}

// One pull-down from its choice to its command: the exit key that ended it, or 0
// once the chosen item's command (if any) has run.
std::uint8_t RunPullDown(const MenuTable& items, std::string_view mask, int left,
                         void (*runCommand)(std::uint8_t letter)) {
  std::uint8_t key = 0;
  if (ChooseFromPullDown(items, mask, left, key)) return key;
  runCommand(key);
  return 0;
}

}  // namespace

std::uint8_t RunFilesMenu() {
  return RunPullDown(FilesMenuItems, FilesMenuMask(), FilesMenuLeft, RunFilesCommand);
}

std::uint8_t RunDirectoriesMenu() {
  return RunPullDown(DirectoriesMenuItems, DirectoriesMenuMask(), DirectoriesMenuLeft,
                     RunDirectoriesCommand);
}

std::uint8_t RunDriveMenu() {
  return RunPullDown(DriveMenuItems, DriveMenuMask(), DriveMenuLeft, RunDriveCommand);
}

std::uint8_t RunDisplayMenu() {
  return RunPullDown(DisplayMenuItems, DisplayMenuMask(), DisplayMenuLeft, RunDisplayCommand);
}

std::uint8_t RunMacroMenu() {
  return RunPullDown(MacroMenuItems, MacroMenuMask(), MacroMenuLeft, RunMacroCommand);
}
