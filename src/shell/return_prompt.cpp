#include "shell/return_prompt.h"

#include <cstdint>

#include "console/cursor.h"
#include "platform/console/console.h"
#include "platform/pc/halt.h"
#include "shell/exit_report.h"

namespace {

// What the prompt found, for putting it back: after its key, or on the way out
// when Ctrl+Break ends the program at that key (before the exit report exists).
struct PromptState {
  std::uint8_t attribute = 0;
  std::uint16_t cursorShape = 0;
  ExitProcedure savedExitProc = nullptr;
};
PromptState prompt;

void ClearPromptRow() {
  MoveTo(1, 25);
  TextAttr = prompt.attribute;
  ClearToEnd();
}

void RestoreAfterPrompt() {
  ClearPromptRow();
  WriteLine();
  WriteLine();
  SetCursorShape(prompt.cursorShape);
}

// The program ends at the prompt's key: the blinking row goes and says why instead.
void EndAtPrompt() {
  ClearPromptRow();
  WriteHaltedAndCode();
  SetCursorShape(prompt.cursorShape);
  ExitProc = prompt.savedExitProc;
}

}  // namespace

void ShowReturnPrompt() {
  SetWindow(1, 1, 80, 25);
  HideCursor(prompt.cursorShape);
  MoveTo(1, 25);
  InsertLine();
  prompt.attribute = TextAttr;
  SetForeground(0x8E);  // yellow, blinking
  SetBackground(12);    // red (taken modulo 8)
  while (KeyPressed()) ReadKey();
  Write("- Press any Key to get back to KX -");
  ClearToEnd();
  prompt.savedExitProc = ExitProc;
  ExitProc = EndAtPrompt;
  ReadKey();  // of an extended key only its 0 is taken
  ExitProc = prompt.savedExitProc;
  RestoreAfterPrompt();
}
