#include "viewer/view_file.h"

#include "console/cursor.h"
#include "panel/host_path_row.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"
#include "viewer/viewer_block.h"
#include "viewer/viewer_buffers.h"
#include "viewer/viewer_ends.h"
#include "viewer/viewer_moves.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_status.h"

namespace {

void ShiftColumns(int step) {
  Viewer.FirstColumn = static_cast<std::uint8_t>(Viewer.FirstColumn + step);
  ClearTextArea();
  RedrawText();
}

void ActOnExtendedKey(std::uint8_t scan) {
  switch (scan) {
    case Scan::Up: ViewerLineUp(); break;
    case Scan::PageUp: ViewerPageUp(); break;
    case Scan::Down: ViewerLineDown(); break;
    case Scan::PageDown: ViewerPageDown(); break;
    case Scan::Home:
    case Scan::CtrlPageUp: ViewerFirstPage(); break;
    case Scan::End:
    case Scan::CtrlPageDown: ViewerLastPage(); break;
    case Scan::Left:
      // The test is for exactly 1, so FirstColumn must stay 1 plus a multiple of ColumnStep: from
      // 3, a step of 5 would wrap the byte to 254.
      if (Viewer.FirstColumn != 1) ShiftColumns(-ColumnStep);
      break;
    case Scan::Right:
      if (Viewer.FirstColumn < LastFirstColumn) ShiftColumns(ColumnStep);
      break;
    default: break;
  }
}

// The next key. While the row below the screen is missing, the wait looks for it
// again (KeyPressed waits for the clock's next second when nothing changes): a
// terminal made taller meanwhile shows the file's host path without a key.
std::uint8_t ReadViewerKey(bool& pathShown) {
  while (!pathShown && !KeyPressed()) pathShown = ShowHostPathBelowScreen(Viewer.name);
  return ReadKey();
}

// The keys of the viewer until Esc; every other plain key and extended key is ignored.
void RunViewerKeys(bool pathShown) {
  for (;;) {
    std::uint8_t key = ReadViewerKey(pathShown);
    if (key == Key::Extended) {
      ActOnExtendedKey(ReadKey());
    } else if (key == Key::Esc) {
      return;
    }
  }
}

void RefuseTooLongFile() {
  ShowViewerStatus(ViewerStatus::TooLong);
  while (ReadKey() != Key::Esc) {
  }
}

}  // namespace

void ViewFile(std::string_view name) {
  dos::SetBreakChecking(false);
  SetTextMode();
  ClearWindow();
  CursorOff();
  Viewer.name = name;
  bool pathShown = ShowHostPathBelowScreen(Viewer.name);
  ClearTextArea();
  ViewerHold hold;
  OpenTextFile(Viewer.file, Viewer.name);
  CountLines();
  if (Viewer.TotalLines > MaxFileLines) {
    RefuseTooLongFile();
  } else {
    StartViewer();
    RunViewerKeys(pathShown);
    ReleaseViewer();
  }
  CloseTextFile(Viewer.file);
}
