/*
 * Asks for a name in a dialog box and makes that directory, testing for write protection before
 * anything is asked. The screen cover is taken before any box opens and lives until the command
 * returns.
 */
#include "directories/make_directory.h"

#include "common/drive_tests.h"
#include "common/prompts.h"
#include "console/boxes.h"
#include "console/cursor.h"
#include "console/screen_cover.h"
#include "core/shell_state.h"
#include "directories/name_field.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

void AskAndMake() {
  OpenDialogBox(27, 15, 54, 20, "", " ESC=Stop ");
  WriteLine("Name of the new directory");
  Write("to be created :");
  ShortText<12> name = AskDirectoryName("", false);
  // Esc and an emptied field both arrive here as an empty name.
  if (name.Empty()) return;
  if (dos::MakeDirectory(name) == dos::NoError) return;
  OpenAlertBox(40, 12, 63, 16, " Sys-Error ", "");
  MoveTo(2, 1);
  Write("Impossible to create");
  MoveTo(2, 3);
  Write(name);
  ReadKey();
}

}  // namespace

void MakeDirectory() {
  ScreenCover cover;
  if (IsWriteProtected(CurrentDriveLetter())) {
    ShowWriteProtected();
  } else {
    // The cursor shows, in the user's own shape, while the name is typed.
    SetCursorShape(UserCursorShape);
    // AskAndMake returns from several places, so the cursor is shown and hidden around the call.
    AskAndMake();
    HideCursor(UserCursorShape);
  }
}
