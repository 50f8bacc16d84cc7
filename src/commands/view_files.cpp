#include "commands/view_files.h"

#include "common/targets.h"
#include "console/screen_cover.h"
#include "panel/panel_state.h"
#include "viewer/view_file.h"

void ViewFiles() {
  ScreenCover cover;
  for (TargetWalk walk = FirstTarget(); walk.current != 0; NextTarget(walk, walk.current)) {
    ViewFile(FileTable[walk.current].name.View());
  }
}
