#include "commands/execute.h"

#include <cstdint>
#include <string>

#include "console/boxes.h"
#include "console/cursor.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "console/screen_cover.h"
#include "console/short_text.h"
#include "console/texts.h"
#include "core/mailbox.h"
#include "core/path_texts.h"
#include "core/shell_state.h"
#include "panel/cursor_movement.h"
#include "panel/panel.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/pc/environment.h"
#include "platform/pc/keys.h"

namespace {

// Judged by the name alone, as the user sees it: "X.EX" has the extension "EX ".
bool IsRunnable(std::string_view extension) {
  return extension == "EXE" || extension == "COM" || extension == "BAT";
}

void RefuseNotRunnable() {
  Beep();
  OpenAlertBox(18, 12, 60, 16, " User-Error ", "");
  MoveTo(2, 2);
  Write("ERROR : Not .EXE , .COM or .BAT file !");
  ReadKey();  // waits for the key itself; an extended key leaves its scan code queued
}

// The typing happens in the mailbox's parameters field itself: it starts from what
// the field holds (empty after every start, or what an Esc left in this run) and is
// stored back into it after every return from the editor, as typed: the programs
// run here tell lower case from upper case (date +%m is the month, +%M the minute).
// A function key ends one edit, not the prompt. The key that ended the prompt is
// returned.
std::uint8_t AskParameters(std::string_view name) {
  OpenDialogBox(14, 14, 67, 20, " EXECUTE ", " ESC=CANCEL ");
  MoveTo(1, 1);
  Write("Type in parameters for :");
  MoveTo(1, 3);
  Write(name);
  std::uint8_t key = 0;
  do {
    Text typed;
    EditLine(typed, key, MailboxParameters(), 2, 4, ExecuteParametersWidth);
    SetMailboxParameters(typed);
  } while (key != Key::Enter && key != Key::Esc);
  return key;
}

// Leaves the command for the loader. The mailbox cuts both fields at 127 characters.
void LeaveCommand(std::string_view name, std::string_view extension) {
  ShortText<127> parameters = MailboxParameters();
  if (extension == "BAT" || NeedsShell(parameters)) {
    SetMailboxCommand(GetEnv("COMSPEC"));
    SetMailboxParameters("/C " + std::string(name) + " " + parameters.Str());
  } else {
    SetMailboxCommand(ExpandedPath(name));
  }
  QuitRequested = true;
}

}  // namespace

bool NeedsShell(std::string_view parameters) {
  return parameters.find_first_of("<>|") != std::string_view::npos;
}

void ExecuteProgram() {
  ScreenCover cover;
  ShortText<12> name = FileTable[CursorIndex].name;
  ShortText<3> extension = UpperText(PaddedExtension(name)).View();
  if (!IsRunnable(extension)) {
    RefuseNotRunnable();
    return;
  }
  SetCursorShape(UserCursorShape);
  std::uint8_t key = AskParameters(name);
  HideCursor(UserCursorShape);
  if (key == Key::Esc) return;
  // The program ends right after this; its exit gives the user's screen back.
  DropCover(cover);
  LeaveCommand(name, extension);
}

void StartShell() {
  if (!LaunchedByLoader) return;
  SetMailboxCommand(GetEnv("COMSPEC"));
  SetMailboxParameters("");
  QuitRequested = true;
}

void ShowComingSoon() {
  ScreenCover cover;
  OpenDialogBox(18, 10, 62, 14, " Yup, that would be nice ", "");
  MoveTo(16, 2);
  Write("Coming Soon!");
  ReadKey();
}
