#include "shell/menu_slots.h"

#include "commands/attributes.h"
#include "commands/compare_files.h"
#include "commands/move_files.h"
#include "commands/rename_files.h"
#include "commands/view_files.h"
#include "common/drive_choice.h"
#include "common/drive_info.h"
#include "panel/panel.h"

void MenuMoveFiles() { MoveFiles(); }

void MenuRenameFiles() { RenameFiles(); }

void MenuChangeAttributes() { ChangeAttributes(); }

void MenuCompareFiles() { CompareFiles(); }

// Not written yet: MakeDirectory.
void MenuMakeDirectory() {}

// Not written yet: RenameDirectory.
void MenuRenameDirectory() {}

// Not written yet: DeleteDirectory.
void MenuDeleteDirectory() {}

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
