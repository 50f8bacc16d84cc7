/*
 * Asks for a new file name in a dialog box, and shows short notices about a drive that cannot take
 * a file, each with a beep and a wait for a key.
 */
#include "common/prompts.h"

#include <cstdint>

#include "console/boxes.h"
#include "console/cursor.h"
#include "console/line_editor.h"
#include "console/screen_cover.h"
#include "console/texts.h"
#include "core/shell_state.h"
#include "panel/cursor_movement.h"
#include "platform/console/console.h"
#include "platform/pc/keys.h"

namespace {

constexpr int NewNameWidth = 12;

void ShowNotice(int left, int right, std::string_view title, int column, std::string_view text) {
  OpenAlertBox(left, 11, right, 15, title, "");
  MoveTo(column, 2);
  Write(text);
  Beep();
  ReadKey();
}

}  // namespace

ShortText<12> AskNewName(std::string_view name) {
  ScreenCover cover;
  OpenDialogBox(30, 10, 59, 17, "", " ESC=same name ");
  MoveTo(1, 1);
  Write("Type in new name for :");
  ShortText<12> initial = name;
  MoveTo(1, 3);
  Write(initial);
  SetCursorShape(UserCursorShape);
  ShortText<12> answer;
  std::uint8_t key = 0;
  // Only Enter leaves the loop. After any other key that ends the editing, it starts over with an
  // empty `typed` and the same `initial`.
  do {
    Text typed;
    EditLine(typed, key, initial, 1, 5, NewNameWidth);
    // The answer is kept outside the loop and in upper case, as `typed` ends with each pass.
    answer = UpperText(typed).View();
  } while (key != Key::Enter);
  HideCursor(UserCursorShape);
  return answer;
}

void ShowWriteProtected() { ShowNotice(22, 58, " Sys-Info ", 4, "This drive is write-protected"); }

void ShowDriveFull() { ShowNotice(29, 50, " Sys-Error ", 2, "This drive is full"); }
