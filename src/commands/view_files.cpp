#include "commands/view_files.h"

#include "common/refusal_box.h"
#include "common/targets.h"
#include "console/screen_cover.h"
#include "panel/panel.h"
#include "panel/panel_state.h"
#include "panel/vanished_entries.h"
#include "viewer/view_file.h"

void ViewFiles() {
  ScreenCover cover;
  bool vanished = false;
  for (TargetWalk walk = FirstTarget(); walk.current != 0; NextTarget(walk, walk.current)) {
    // One that another program erased meanwhile, or that cannot be read (a fifo, a
    // device, another user's file), is named in a box and passed over.
    std::string_view name = FileTable[walk.current].name.View();
    if (CanBeRead(name)) {
      ViewFile(name);
    } else {
      vanished = true;
    }
  }
  UncoverScreen(cover);
  if (vanished) RemoveVanishedEntries(CurrentDirectoryText());
}
