#include "viewer/view_file.h"

#include "console/cursor.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "viewer/viewer_block.h"
#include "viewer/viewer_buffers.h"
#include "viewer/viewer_moves.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_status.h"

namespace {

constexpr std::uint8_t EscKey = 27;

namespace ScanCode {
constexpr std::uint8_t Up = 0x48, PageUp = 0x49, Down = 0x50, PageDown = 0x51, Left = 0x4B,
                       Right = 0x4D;
}  // namespace ScanCode

void ShiftColumns(int step) {
  Viewer.FirstColumn = static_cast<std::uint8_t>(Viewer.FirstColumn + step);
  ClearTextArea();
  RedrawText();
}

void ActOnExtendedKey(std::uint8_t scan) {
  switch (scan) {
    case ScanCode::Up: ViewerLineUp(); break;
    case ScanCode::PageUp: ViewerPageUp(); break;
    case ScanCode::Down: ViewerLineDown(); break;
    case ScanCode::PageDown: ViewerPageDown(); break;
    case ScanCode::Left:
      if (Viewer.FirstColumn != 1) ShiftColumns(-ColumnStep);
      break;
    case ScanCode::Right:
      if (Viewer.FirstColumn < LastFirstColumn) ShiftColumns(ColumnStep);
      break;
    default: break;
  }
}

// The keys of the viewer until Esc; every other plain key and extended key is ignored.
void RunViewerKeys() {
  for (;;) {
    std::uint8_t key = ReadKey();
    if (key == 0) {
      ActOnExtendedKey(ReadKey());
    } else if (key == EscKey) {
      return;
    }
  }
}

void RefuseTooLongFile() {
  ShowViewerStatus(ViewerStatus::TooLong);
  while (ReadKey() != EscKey) {
  }
}

}  // namespace

void ViewFile(std::string_view name) {
  dos::SetBreakChecking(false);
  SetTextMode();
  ClearWindow();
  CursorOff();
  Viewer.name = name;
  ClearTextArea();
  OpenTextFile(Viewer.file, Viewer.name);
  CountLines();
  if (Viewer.TotalLines > MaxFileLines) {
    RefuseTooLongFile();
  } else {
    StartViewer();
    RunViewerKeys();
    ReleaseViewer();
  }
  CloseTextFile(Viewer.file);
}
