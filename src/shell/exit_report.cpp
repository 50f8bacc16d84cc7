/*
 * Hooks itself into ExitProc and, at exit, restores the user's screen before it writes anything on
 * it. Without the loader it writes the numbers; under the loader it writes the farewell, or
 * nothing at all while the mailbox still holds a command. The user's screen, window and cursor
 * must have been saved in the shell state by then.
 */
#include "shell/exit_report.h"

#include <string>

#include "console/cursor.h"
#include "console/message_texts.h"
#include "console/screen.h"
#include "console/texts.h"
#include "core/fatal_error.h"
#include "core/mailbox.h"
#include "core/shell_state.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/pc/halt.h"
#include "shell/credits.h"

namespace {

// The exit procedure that was installed before ExitReport; handed over to at its end.
ExitProcedure savedExitProc = nullptr;

constexpr std::uint8_t FullBlock = 219;

void WriteNumberLine(std::string_view label, long value) {
  Write(label);
  Write(std::to_string(value));
  WriteLine();
}

void WriteReport() {
  WriteHaltedAndCode();
  WriteNumberLine("EXITCODE = ", ExitCode);
  WriteNumberLine("DOSERROR = ", LastDosError);
  WriteNumberLine("IORESULT = ", CollectIoResult());
  WriteCreditsLine();
}

void WriteFarewell() {
  SetForeground(9);
  WriteChar(FullBlock);
  SetForeground(15);
  WriteChar(FullBlock);
  SetForeground(12);
  WriteChar(FullBlock);
  WriteLine();
  // The blocks left their last colour set, so the user's own attribute is put back for the text.
  TextAttr = UserWindow.attribute;
  WriteBright("K");
  WriteDim("X is not ");
  WriteBright("D");
  Write("os");
  WriteLine();
  WriteHaltedAndCode();
  WriteCreditsLine();
}

}  // namespace

void WriteHaltedAndCode() {
  if (ExitCode != 0) {
    WriteBright("KX HALTED");
    WriteLine();
  }
  WriteBright(ErrorText(static_cast<std::int16_t>(ExitCode)));
  WriteLine();
}

void InstallExitReport() {
  // To be called once: a second call would save ExitReport as its own successor and lose the
  // earlier procedure.
  savedExitProc = ExitProc;
  ExitProc = ExitReport;
}

void ExitReport() {
  SetWindow(1, 1, 80, 25);
  ClearWindow();
  SetCursorShape(UserCursorShape);
  RestoreWindowState(UserWindow);
  RestoreScreen(UserScreen);
  // From here on the user's own screen is shown, and what follows is written on it.
  LeaveTextMode();
  MoveTo(1, UserCursorRow);
  if (!LaunchedByLoader) {
    WriteReport();
  } else if (MailboxCommand().Empty()) {
    WriteFarewell();
  }
  ExitProc = savedExitProc;
}
