/*
 * Turns a DOS path into its host path and writes it to the row below the screen; the panel's
 * version passes on the cursor entry's path.
 */
#include "panel/host_path_row.h"

#include <string>

#include "core/path_texts.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

bool ShowHostPathBelowScreen(std::string_view dosPath) {
  if (!HasLineBelowScreen()) return false;
  std::string hostPath;
  if (dosPath.empty() || dos::EntryHostPath(dosPath, hostPath) != dos::NoError) hostPath.clear();
  ShowLineBelowScreen(hostPath);
  return true;
}

bool ShowCursorHostPath() {
  // Asked first, so no path is built without a row for it.
  if (!HasLineBelowScreen()) return false;
  return ShowHostPathBelowScreen(FileCount == 0 ? std::string()
                                                : PathInDirectory(CurrentDirectoryText(), FileTable[CursorIndex].name));
}
