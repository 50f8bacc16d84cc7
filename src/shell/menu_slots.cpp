/*
 * Connects pull-down items to their commands, mostly by a plain call. Two items do more: after a
 * drive change or a new filter the panel is refreshed here, once the command has returned.
 */
#include "shell/menu_slots.h"

#include "commands/attributes.h"
#include "commands/compare_files.h"
#include "commands/display_options.h"
#include "commands/move_files.h"
#include "commands/rename_files.h"
#include "commands/view_files.h"
#include "common/drive_choice.h"
#include "common/drive_info.h"
#include "directories/delete_directory.h"
#include "directories/make_directory.h"
#include "directories/rename_directory.h"
#include "directories/tree_deletion.h"
#include "directories/tree_view.h"
#include "panel/panel.h"

void MenuMoveFiles() { MoveFiles(); }

void MenuRenameFiles() { RenameFiles(); }

void MenuChangeAttributes() { ChangeAttributes(); }

void MenuCompareFiles() { CompareFiles(); }

void MenuMakeDirectory() { MakeDirectory(); }

void MenuRenameDirectory() { RenameDirectory(); }

void MenuDeleteDirectory() { DeleteDirectory(); }

void MenuDeleteTree() { DeleteTree(); }

void MenuShowDirectoryTree() { ShowDirectoryTree(); }

// The refresh does not depend on an outcome, so it also runs when the drive stays the same.
void MenuSwitchDrive() {
  SwitchDrive();
  RefreshPanel();
}

void MenuShowDriveInfo() { ShowDriveInfo(); }

// The answer is stored in FileFilter before the refresh, so that the panel is not read again under
// the old filter.
void MenuAskFilter() {
  FileFilter = AskFilter();
  RefreshPanel();
}

void MenuChooseSortType() { ChooseSortType(); }

void MenuChooseDateOrSize() { ChooseDateOrSize(); }

void MenuViewFiles() { ViewFiles(); }
