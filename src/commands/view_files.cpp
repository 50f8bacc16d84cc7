#include "commands/view_files.h"

#include "common/targets.h"
#include "console/screen.h"
#include "panel/panel_state.h"
#include "viewer/view_file.h"

void ViewFiles() {
  WindowState window;
  SaveWindowState(window);
  ScreenImage* image = ObtainScreenImage();
  SaveScreen(*image);
  for (TargetWalk walk = FirstTarget(); walk.current != 0; NextTarget(walk, walk.current)) {
    ViewFile(FileTable[walk.current].name.View());
  }
  RestoreWindowState(window);
  RestoreScreen(*image);
  ReleaseScreenImage(image);
}
