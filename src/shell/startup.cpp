#include "shell/startup.h"

#include "console/cursor.h"
#include "console/keyboard_rate.h"
#include "console/screen.h"
#include "console/texts.h"
#include "core/mailbox.h"
#include "core/shell_state.h"
#include "panel/panel.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/bios.h"
#include "shell/exit_report.h"
#include "shell/loader_handshake.h"
#include "shell/main_loop.h"

namespace {

void SaveUserScreen() {
  SaveWindowState(UserWindow);
  SaveScreen(UserScreen);
  UserCursorRow = static_cast<std::uint8_t>(CursorY());
  // Known from here on, so that a failure before the cursor is hidden still gives
  // the user's cursor back rather than an arbitrary one.
  UserCursorShape = BiosCursorShape();
}

}  // namespace

bool IsStandAloneSwitch(const CommandLine& line) {
  return UpperText(ParamStr(line, 1)) == "-DIRU";
}

void Main(const CommandLine& line) {
  LaunchedByLoader = true;
  DetachMailbox();  // a fresh run has none; a test's earlier run may have left one
  if (IsStandAloneSwitch(line)) {
    LaunchedByLoader = false;
  } else {
    CheckLoaderHandshake(line);
  }
  InstallExitReport();
  SaveUserScreen();
  dos::SetBreakChecking(false);
  SetTextMode();
  SetPanelDisplayDefaults();
  SetForeground(7);
  SetBackground(0);
  ClearWindow();
  RefreshPanel();
  HideCursor(UserCursorShape);
  QuitRequested = false;
  SetKeyboardRate(0, 0);
  SelectedBytes = 0;
  RunMainLoop();
}
