/*
 * Both commands end in ChangeToNearestDirectory and a panel refresh; one takes its path from the
 * selector, the other from the current directory.
 */
#include "directories/change_directory.h"

#include "common/nearest_directory.h"
#include "common/select_directory.h"
#include "console/screen.h"
#include "core/path_texts.h"
#include "panel/panel.h"
#include "platform/dos/dos.h"

void ChangeDirectory() {
  WindowState window;
  SaveWindowState(window);
  ShortText<67> path = SelectDirectory();
  ChangeToNearestDirectory(path);
  dos::ReleaseChosenDirectory();
  // The selector covered the whole screen; the refresh draws all of it again.
  RestoreWindowState(window);
  RefreshPanel();
}

void GoToParent() {
  ShortText<67> current = CurrentDirectoryText();
  // Three characters are a bare root such as D:\, which has no parent.
  if (current.Length() == 3) return;
  ChangeToNearestDirectory(ExpandedPath(PathInDirectory(current, "..")));
  RefreshPanel();
}
