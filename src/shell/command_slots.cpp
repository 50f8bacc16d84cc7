/*
 * Each function forwards to one command; only the menu bar takes an argument, the scan code in
 * LastKey, from which RunMenuBar finds its title.
 */
#include "shell/command_slots.h"

#include "commands/copy_files.h"
#include "commands/delete_files.h"
#include "commands/execute.h"
#include "core/shell_state.h"
#include "directories/change_directory.h"
#include "shell/menu_bar_loop.h"

void StartDeleteFiles() { DeleteFiles(); }

void StartCopyFiles() { CopyFiles(); }

void StartChangeDirectory() { ChangeDirectory(); }

void StartGoToParent() { GoToParent(); }

void StartExecuteProgram() { ExecuteProgram(); }

void StartMenuBar() { RunMenuBar(LastKey); }
