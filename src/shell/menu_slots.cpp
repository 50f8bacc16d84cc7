#include "shell/menu_slots.h"

#include "commands/view_files.h"
#include "directories/delete_directory.h"
#include "directories/make_directory.h"
#include "directories/rename_directory.h"

// Not written yet: MoveFiles.
void MenuMoveFiles() {}

// Not written yet: RenameFiles.
void MenuRenameFiles() {}

// Not written yet: ChangeAttributes.
void MenuChangeAttributes() {}

// Not written yet: CompareFiles.
void MenuCompareFiles() {}

void MenuMakeDirectory() { MakeDirectory(); }

void MenuRenameDirectory() { RenameDirectory(); }

void MenuDeleteDirectory() { DeleteDirectory(); }

// Not written yet: DeleteTree.
void MenuDeleteTree() {}

// Not written yet: ShowDirectoryTree.
void MenuShowDirectoryTree() {}

// Not written yet: SwitchDrive, then RefreshPanel.
void MenuSwitchDrive() {}

// Not written yet: ShowDriveInfo.
void MenuShowDriveInfo() {}

// Not written yet: AskFilter, its answer (at most 12 characters) into FileFilter,
// then RefreshPanel.
void MenuAskFilter() {}

// Not written yet: ChooseSortType.
void MenuChooseSortType() {}

// Not written yet: ChooseDateOrSize.
void MenuChooseDateOrSize() {}

void MenuViewFiles() { ViewFiles(); }
