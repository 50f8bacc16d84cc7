#include "shell/menu_slots.h"

#include "commands/display_options.h"
#include "commands/view_files.h"
#include "common/drive_choice.h"
#include "common/drive_info.h"
#include "directories/tree_deletion.h"
#include "directories/tree_view.h"
#include "panel/panel.h"

// Not written yet: MoveFiles.
void MenuMoveFiles() {}

// Not written yet: RenameFiles.
void MenuRenameFiles() {}

// Not written yet: ChangeAttributes.
void MenuChangeAttributes() {}

// Not written yet: CompareFiles.
void MenuCompareFiles() {}

// Not written yet: MakeDirectory.
void MenuMakeDirectory() {}

// Not written yet: RenameDirectory.
void MenuRenameDirectory() {}

// Not written yet: DeleteDirectory.
void MenuDeleteDirectory() {}

void MenuDeleteTree() { DeleteTree(); }

void MenuShowDirectoryTree() { ShowDirectoryTree(); }

void MenuSwitchDrive() {
  SwitchDrive();
  RefreshPanel();
}

void MenuShowDriveInfo() { ShowDriveInfo(); }

void MenuAskFilter() {
  FileFilter = AskFilter();
  RefreshPanel();
}

void MenuChooseSortType() { ChooseSortType(); }

void MenuChooseDateOrSize() { ChooseDateOrSize(); }

void MenuViewFiles() { ViewFiles(); }
