/*
 * Renames a directory picked in the selector: its path is split into parent and last component,
 * the component is offered for editing, and the typed name is joined to the same parent. Refusals
 * are shown in alert boxes, and the panel is dealt with only after the screen cover is taken off.
 */
#include "directories/rename_directory.h"

#include <string>

#include "common/drive_tests.h"
#include "common/nearest_directory.h"
#include "common/prompts.h"
#include "common/select_directory.h"
#include "console/boxes.h"
#include "console/screen_cover.h"
#include "core/path_texts.h"
#include "directories/name_field.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

void RefuseRoot() {
  OpenAlertBox(28, 12, 52, 17, " Sys-Error ", "");
  MoveTo(2, 2);
  WriteLine("Impossible to rename");
  Write("        root : \\");
  ReadKey();
}

void RefuseRename(std::string_view name) {
  OpenAlertBox(44, 12, 69, 16, " Sys-Error ", "");
  MoveTo(2, 1);
  Write("Impossible to rename");
  MoveTo(2, 3);
  Write("with : ");
  Write(name);
  ReadKey();
}

// The last component of a directory text, and the rest up to its backslash:
// D:\TOOLS\ and UTIL for D:\TOOLS\UTIL.
std::string_view LastComponent(std::string_view path) {
  std::size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

void AskAndRename(std::string_view old) {
  std::string_view present = LastComponent(old);
  // The parent keeps its closing backslash, so the new name is simply appended: BIN typed for
  // D:\TOOLS\UTIL gives D:\TOOLS\BIN.
  std::string parent(old.substr(0, old.size() - present.size()));
  OpenDialogBox(30, 15, 51, 22, "", " ESC=Stop ");
  MoveTo(5, 1);
  Write("New name :");
  ShortText<12> name = AskDirectoryName(present, true);
  if (name.Empty()) return;
  if (dos::Rename(old, parent + name.Str()) != dos::NoError) RefuseRename(name);
}

}  // namespace

void RenameDirectory() {
  ScreenCover cover;
  // Read before the selector and the rename run, so it holds the directory as the command found
  // it.
  ShortText<67> shown = CurrentDirectoryText();
  if (IsWriteProtected(CurrentDriveLetter())) {
    ShowWriteProtected();
  } else {
    ShortText<67> old = SelectDirectory();
    if (old.Length() == 3) {
      RefuseRoot();
    } else {
      AskAndRename(old);
    }
    // Reached after a root, Esc, a refusal and a success alike.
    dos::ReleaseChosenDirectory();
  }
  UncoverScreen(cover);
  RefreshPanelIfMoved(shown);
}
