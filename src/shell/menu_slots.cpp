#include "shell/menu_slots.h"

#include "commands/attributes.h"
#include "commands/compare_files.h"
#include "commands/rename_files.h"
#include "commands/view_files.h"
#include "common/drive_choice.h"
#include "common/drive_info.h"
#include "directories/delete_directory.h"
#include "directories/make_directory.h"
#include "directories/rename_directory.h"
#include "panel/panel.h"

// Not written yet: MoveFiles.
void MenuMoveFiles() {}

void MenuRenameFiles() { RenameFiles(); }

void MenuChangeAttributes() { ChangeAttributes(); }

void MenuCompareFiles() { CompareFiles(); }

void MenuMakeDirectory() { MakeDirectory(); }

void MenuRenameDirectory() { RenameDirectory(); }

void MenuDeleteDirectory() { DeleteDirectory(); }

// Not written yet: DeleteTree.
void MenuDeleteTree() {}

// Not written yet: ShowDirectoryTree.
void MenuShowDirectoryTree() {}

void MenuSwitchDrive() {
  SwitchDrive();
  RefreshPanel();
}

void MenuShowDriveInfo() { ShowDriveInfo(); }

// Not written yet: AskFilter, its answer (at most 12 characters) into FileFilter,
// then RefreshPanel.
void MenuAskFilter() {}

// Not written yet: ChooseSortType.
void MenuChooseSortType() {}

// Not written yet: ChooseDateOrSize.
void MenuChooseDateOrSize() {}

void MenuViewFiles() { ViewFiles(); }
