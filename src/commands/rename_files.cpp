#include "commands/rename_files.h"

#include <cstdio>

#include "common/drive_tests.h"
#include "common/file_exists.h"
#include "common/prompts.h"
#include "common/targets.h"
#include "console/screen.h"
#include "console/short_text.h"
#include "core/fatal_error.h"
#include "panel/panel.h"
#include "platform/dos.h"

namespace {

// A name of the current directory that no entry holds, to put a file aside under.
// MS-DOS refuses to rename onto a taken name, so the search only has to find a
// free one; empty when every candidate is taken.
ShortText<12> FreeAsideName() {
  for (int number = 1; number <= 0xFFFF; ++number) {
    char name[13];
    std::snprintf(name, sizeof name, "KX%04X.$$$", number);
    dos::SearchRec rec;
    if (dos::FindFirst(name, dos::AnyFile, rec) == dos::NoMoreFiles) return name;
  }
  return "";
}

// Ends the program with `code` once the renames that put things back (from1 to
// to1, then from2 to to2) have been tried; one that fails there leaves its file
// whole where it stands.
[[noreturn]] void FailAfterUndo(int code, std::string_view from1, std::string_view to1,
                                std::string_view from2 = {}, std::string_view to2 = {}) {
  dos::Rename(from1, to1);
  if (!from2.empty()) dos::Rename(from2, to2);
  FatalDosError(code);
}

}  // namespace

void ReplaceByRename(std::string_view name, std::string_view taken) {
  ShortText<12> aside = FreeAsideName();
  if (aside.Empty()) FatalDosError(dos::AccessDenied);
  RequireDosSuccess(dos::Rename(taken, aside.View()));
  if (int error = dos::Rename(name, taken)) FailAfterUndo(error, aside.View(), taken);
  std::uint8_t attributes = 0;
  int known = dos::GetAttributes(aside.View(), attributes);
  dos::SetAttributes(aside.View(), dos::Archive);
  if (int error = dos::Delete(aside.View())) {
    if (known == 0) dos::SetAttributes(aside.View(), attributes);
    FailAfterUndo(error, taken, name, aside.View(), taken);
  }
}

void RenameFiles() {
  WindowState saved;
  SaveWindowState(saved);
  if (IsWriteProtected(CurrentDriveLetter())) {
    ShowWriteProtected();
  } else {
    for (TargetWalk walk = FirstTarget(); walk.current != 0; NextTarget(walk, walk.current)) {
      FileEntry& entry = FileTable[walk.current];
      ShortText<12> old = entry.name;
      ShortText<12> renamed = AskNewName(old.View());
      if (!renamed.Empty() && renamed.View() != old.View()) {
        if (!FileExists(renamed.View())) {
          RequireDosSuccess(dos::Rename(old.View(), renamed.View()));
        } else if (AskOverwrite(old.View(), renamed.View()) == 'Y') {
          ReplaceByRename(old.View(), renamed.View());
        }
      }
      entry.selected = false;
    }
  }
  RestoreWindowState(saved);
  RefreshPanel();
}
