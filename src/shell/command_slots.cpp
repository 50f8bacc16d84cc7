#include "shell/command_slots.h"

#include "commands/copy_files.h"
#include "commands/delete_files.h"
#include "commands/execute.h"
#include "shell/menu_bar_loop.h"
#include "core/shell_state.h"

void StartDeleteFiles() { DeleteFiles(); }

void StartCopyFiles() { CopyFiles(); }

// Not written yet: ChangeDirectory.
void StartChangeDirectory() {}

// Not written yet: GoToParent.
void StartGoToParent() {}

void StartExecuteProgram() { ExecuteProgram(); }

void StartMenuBar() { RunMenuBar(LastKey); }
