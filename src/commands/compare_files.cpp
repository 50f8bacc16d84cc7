#include "commands/compare_files.h"

#include <cstdint>

#include "common/compare_report.h"
#include "common/drive_choice.h"
#include "common/file_exists.h"
#include "common/nearest_directory.h"
#include "common/refusal_box.h"
#include "common/select_directory.h"
#include "common/targets.h"
#include "console/boxes.h"
#include "console/cursor.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "console/short_text.h"
#include "core/fatal_error.h"
#include "core/path_texts.h"
#include "core/shell_state.h"
#include "panel/cursor_movement.h"
#include "panel/panel.h"
#include "panel/selection.h"
#include "panel/vanished_entries.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"

namespace {

// The key that ended the last name prompt; F2 and F3 hold for the rest of the
// command because no prompt is shown any more to change them.
using ModeKey = std::uint8_t;
constexpr ModeKey NoMode = ' ';

bool IsAutomatic(ModeKey mode) { return mode == Scan::F2 || mode == Scan::F3; }

void OpenNamePrompt(std::string_view other) {
  OpenDialogBox(19, 9, 61, 14, " Compare with... ", " ESC=Stop F1=Skip F2=Auto F3=Quiet ");
  WriteLine("Name of the file to be compared in :");
  Write(PathInDirectory(other, ""));
}

// The other file for `name`: asked in the prompt (which sets `mode`), or, after F2
// or F3, taken by the same name. Asked again after Enter on a missing file and
// after F4 to F10.
FilePath AskOtherFile(std::string_view other, std::string_view name, ModeKey& mode) {
  for (;;) {
    OpenNamePrompt(other);
    SetCursorShape(UserCursorShape);
    FilePath otherFile;
    if (IsAutomatic(mode)) {
      otherFile = PathInDirectory(other, name);
    } else {
      Text typed;
      EditLine(typed, mode, name, 1, 4, 12);
      otherFile = PathInDirectory(other, typed.View());
    }
    HideCursor(UserCursorShape);
    bool exists = FileExists(otherFile.View());
    bool noticed = mode != Key::Esc && mode != Scan::F1 && mode != Scan::F3;
    if (noticed && !exists) ShowDoesNotExist(otherFile.View());
    if ((mode == Key::Enter && exists) || mode == Key::Esc || mode == Scan::F1 ||
        IsAutomatic(mode)) {
      return otherFile;
    }
  }
}

void ShowClosingNotice() {
  OpenDialogBox(20, 9, 60, 14, " Please Notice: ", " ENTER=OK ");
  WriteLine();
  WriteLine("Only files which successfully passed");
  Write("    comparison remain unselected");
  while (ReadKey() != Key::Enter) {
  }
}

}  // namespace

void ShowDoesNotExist(std::string_view name) {
  OpenAlertBox(15, 11, 65, 16, " Sys-Info ", "");
  WriteLine(name);
  MoveTo(1, 4);
  Write("Does not exist");
  Beep();
  ReadKey();
}

void CompareFiles() {
  WindowState saved;
  SaveWindowState(saved);
  TargetWalk walk = FirstTarget();
  ShortText<67> savedDirectory = CurrentDirectoryText();
  SwitchDrive();
  ShortText<67> other = SelectDirectory();
  ModeKey mode = NoMode;
  bool moved = false;
  bool vanished = false;
  for (; walk.current != 0 && mode != Key::Esc; NextTarget(walk, walk.current)) {
    FileEntry& entry = FileTable[walk.current];
    FilePath otherFile = AskOtherFile(other.View(), entry.name.View(), mode);
    // Gone meanwhile: the comparison stops where the program is left.
    if (!ReturnToDirectory(savedDirectory.View())) {
      moved = true;
      break;
    }
    FilePath name = PathInDirectory(savedDirectory.View(), entry.name.View());
    entry.selected = true;
    if (mode != Key::Esc && mode != Scan::F1 && FileExists(otherFile.View())) {
      // One that another program erased meanwhile, or one that cannot be read, is
      // named in a box and passed over.
      if (CanBeRead(name.View())) {
        entry.selected = !CompareWithReport(name.View(), otherFile.View(), mode == Scan::F3);
      } else {
        vanished = true;
      }
    }
  }
  dos::ReleaseChosenDirectory();
  ShowClosingNotice();
  RestoreWindowState(saved);
  if (moved) {
    RefreshPanel();
    return;
  }
  // The marks are the comparison's result: the files gone leave the table alone.
  if (vanished) RemoveVanishedEntries(savedDirectory.View());
  RecountSelection();
  DrawPanel();
  DrawStatusLines();
}
