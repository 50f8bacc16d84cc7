/*
 * Turns fixed lists of command rows into the pull-downs under the bar, taking each item's text,
 * enabled state and hot letter from its row. The menus are built once; only the mask is worked out
 * anew, by EnabledMask at each opening. RunPullDown shows the menu with that mask, then gives the
 * chosen item's key to RowOfHotLetter to find the row to run. An item's place in its list thus
 * fixes both its slot in the menu and its character in the mask.
 */
#include "shell/pull_down_tables.h"

#include <cstddef>
#include <string_view>

#include "commands/attributes.h"
#include "commands/compare_files.h"
#include "commands/copy_files.h"
#include "commands/delete_files.h"
#include "commands/display_options.h"
#include "commands/execute.h"
#include "commands/move_files.h"
#include "commands/rename_files.h"
#include "commands/view_files.h"
#include "common/drive_choice.h"
#include "common/drive_info.h"
#include "console/menu_items.h"
#include "directories/change_directory.h"
#include "directories/delete_directory.h"
#include "directories/make_directory.h"
#include "directories/rename_directory.h"
#include "directories/tree_deletion.h"
#include "directories/tree_view.h"
#include "panel/selection.h"
#include "shell/command_rows.h"

namespace {

// The items of each pull-down, top to bottom.
constexpr const CommandRow* FilesRows[] = {
    &CopyFilesRow,        &MoveFilesRow,        &RenameFilesRow, &DeleteFilesRow,
    &ChangeAttributesRow, &SelectAllRow,        &UnselectAllRow, &CompareFilesRow,
    &ExecuteProgramRow,   &ReverseSelectionRow, &QuitRow,
};
constexpr const CommandRow* DirectoriesRows[] = {
    &ChangeDirectoryRow, &MakeDirectoryRow, &RenameDirectoryRow,
    &DeleteDirectoryRow, &DeleteTreeRow,    &ShowDirectoryTreeRow,
};
constexpr const CommandRow* DriveRows[] = {&ChangeDriveRow, &ShowDriveInfoRow};
constexpr const CommandRow* DisplayRows[] = {&ChangeFilterRow, &ChooseSortTypeRow,
                                             &ChooseDateOrSizeRow};
constexpr const CommandRow* MacroRows[] = {&StartShellRow, &ZipArchiverRow, &ArjArchiverRow,
                                           &ViewFilesRow};

// The span in the result only points at `rows`, so the array must outlive the menu, as the lists
// above do. With the three Display rows, slots 0 to 2 take the texts and slot 3 the terminator.
template <std::size_t Count>
PullDownMenu MakePullDown(const CommandRow* const (&rows)[Count], int left) {
  static_assert(Count < MenuSlots, "the terminator needs a slot of its own");
  PullDownMenu menu{rows, {}, left};
  std::size_t slot = 0;
  for (const CommandRow* row : rows) menu.items.items[slot++] = row->item;
  menu.items.items[slot] = MenuTerminator;
  return menu;
}

}  // namespace

const PullDownMenu FilesMenu = MakePullDown(FilesRows, 3);
const PullDownMenu DirectoriesMenu = MakePullDown(DirectoriesRows, 11);
const PullDownMenu DriveMenu = MakePullDown(DriveRows, 25);
const PullDownMenu DisplayMenu = MakePullDown(DisplayRows, 33);
const PullDownMenu MacroMenu = MakePullDown(MacroRows, 43);

// Indexed by title minus 1, so the order must follow the bar: title 3 opens index 2, the Drive
// menu.
const PullDownMenu* const PullDownOfTitle[PullDownTitles] = {&FilesMenu, &DirectoriesMenu,
                                                             &DriveMenu, &DisplayMenu, &MacroMenu};

// The array of answers is sized by HasFilesUnderLoader, which must stay the highest condition: a
// higher one would index past its end.
MenuMask EnabledMask(const PullDownMenu& menu) {
  // Each condition is asked once, so a drive that stops answering while the mask is
  // built cannot dim half a menu, and the drive is read once per opening.
  constexpr int Conditions = static_cast<int>(EnabledWhen::HasFilesUnderLoader) + 1;
  char answers[Conditions] = {};  // '1' or '0' once asked
  char digits[MenuSlots];
  std::size_t count = 0;
  for (const CommandRow* row : menu.rows) {
    char& answer = answers[static_cast<int>(row->enabled)];
    if (answer == 0) answer = IsEnabled(row->enabled) ? '1' : '0';
    digits[count++] = answer;
  }
  std::string_view mask(digits, count);
  // Display answers 1, 0, 1 stay "101"; 1, 1, 1 becomes AllEnabledMask.
  if (mask.find('0') == std::string_view::npos) return AllEnabledMask;
  if (mask.find('1') == std::string_view::npos) return AllDisabledMask;
  return mask;
}

// The first match wins, so of two items in one menu with the same hot letter only the upper could
// run.
const CommandRow* RowOfHotLetter(const PullDownMenu& menu, std::uint8_t letter) {
  for (const CommandRow* row : menu.rows) {
    if (MenuHotLetter(row->item) == letter) return row;
  }
  return nullptr;
}
