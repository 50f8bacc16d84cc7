#include "shell/command_slots.h"

// Not written yet: DeleteFiles.
void StartDeleteFiles() {}

// Not written yet: CopyFiles.
void StartCopyFiles() {}

// Not written yet: ChangeDirectory.
void StartChangeDirectory() {}

// Not written yet: GoToParent.
void StartGoToParent() {}

// Not written yet: ExecuteProgram.
void StartExecuteProgram() {}

// Not written yet: RunMenuBar(LastKey).
void StartMenuBar() {}
