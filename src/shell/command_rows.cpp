#include "shell/command_rows.h"

#include "core/shell_state.h"
#include "panel/panel_state.h"
#include "platform/dos/dos.h"

bool IsEnabled(EnabledWhen when) {
  switch (when) {
    case EnabledWhen::Always:
      return true;
    case EnabledWhen::HasFiles:
      return FileCount > 0;
    case EnabledWhen::DriveReadable:
      // The free space query gives -1 for a drive that cannot be read.
      return dos::GetDiskSpace(0).free >= 0;
    case EnabledWhen::HasFilesUnderLoader:
      return FileCount > 0 && LaunchedByLoader;
  }
  return false;
}

void RequestQuit() { QuitRequested = true; }
