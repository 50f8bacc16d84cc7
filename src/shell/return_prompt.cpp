#include "shell/return_prompt.h"

#include <cstdint>

#include "console/cursor.h"
#include "platform/console.h"

void ShowReturnPrompt() {
  SetWindow(1, 1, 80, 25);
  std::uint16_t shape = 0;
  HideCursor(shape);
  MoveTo(1, 25);
  InsertLine();
  std::uint8_t remembered = TextAttr;
  SetForeground(0x8E);  // yellow, blinking
  SetBackground(12);    // red (taken modulo 8)
  while (KeyPressed()) ReadKey();
  Write("- Press any Key to get back to KX -");
  ClearToEnd();
  ReadKey();  // of an extended key only its 0 is taken
  MoveTo(1, 25);
  TextAttr = remembered;
  ClearToEnd();
  WriteLine();
  WriteLine();
  SetCursorShape(shape);
}
