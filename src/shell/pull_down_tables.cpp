#include "shell/pull_down_tables.h"

#include <initializer_list>

#include "core/shell_state.h"
#include "panel/panel_state.h"
#include "platform/dos/dos.h"

namespace {

// The items in slots 1, 2, ..., then the terminator. Every table here holds fewer
// than 20 items, so the terminator always has its slot.
MenuTable MakeMenuTable(std::initializer_list<std::string_view> items) {
  MenuTable table;
  int slot = 0;
  for (std::string_view item : items) table.items[slot++] = item;
  table.items[slot] = MenuTerminator;
  return table;
}

// The free space query gives -1 for a drive that cannot be read; any count that is
// not negative means the drive answered.
bool CurrentDriveReadable() { return dos::GetDiskSpace(0).free >= 0; }

}  // namespace

const MenuTable FilesMenuItems = MakeMenuTable({
    "(C)opy              ALT+C",
    "(M)ove",
    "(R)ename",
    "(D)elete              DEL",
    "Modify (A)ttributes",
    "(S)elect all",
    "(U)nselect all",
    "C(o)mpare",
    "E(x)ecute           ENTER",
    "Re(v)erse selection     -",
    "(Q)uit                ESC",
});

const MenuTable DirectoriesMenuItems = MakeMenuTable({
    "(C)hange directory      TAB",
    "(N)ew directory",
    "(R)ename a directory",
    "(D)elete a directory",
    "Delete a (T)ree",
    "(V)iew tree",
});

const MenuTable DriveMenuItems = MakeMenuTable({
    "(C)hange drive",
    "(I)nformations...   ",
});

const MenuTable DisplayMenuItems = MakeMenuTable({
    "(F)ilter",
    "(S)ort",
    "(D)ate/Size     ",
});

const MenuTable MacroMenuItems = MakeMenuTable({
    "(S)hell",
    "-> (P)Kzip/PKunzip  ",
    "-> (A)rj",
    "(T)ext Viewer",
});

std::string_view FilesMenuMask() {
  if (FileCount == 0) return "00000000001";
  return LaunchedByLoader ? AllEnabledMask : std::string_view("11111111011");
}

std::string_view DirectoriesMenuMask() {
  return CurrentDriveReadable() ? AllEnabledMask : AllDisabledMask;
}

std::string_view DriveMenuMask() {
  return CurrentDriveReadable() ? AllEnabledMask : std::string_view("10");
}

std::string_view DisplayMenuMask() { return AllEnabledMask; }

std::string_view MacroMenuMask() {
  return FileCount > 0 ? AllEnabledMask : std::string_view("1110");
}
