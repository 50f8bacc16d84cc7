#include "commands/rename_files.h"

#include <cstdio>
#include <string>

#include "common/drive_tests.h"
#include "common/file_exists.h"
#include "common/prompts.h"
#include "common/targets.h"
#include "console/screen.h"
#include "console/short_text.h"
#include "core/fatal_error.h"
#include "panel/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"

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
[[noreturn]] void FailAfterUndo(dos::Error code, std::string_view from1, std::string_view to1,
                                std::string_view from2 = {}, std::string_view to2 = {}) {
  (void)dos::Rename(from1, to1);
  if (!from2.empty()) (void)dos::Rename(from2, to2);
  FatalDosError(code);
}

// Whether `renamed` is `old` in another spelling that names the same entry (a name
// that MS-DOS cuts to 8.3, a path through "."): no rename, and never the warning
// of the file over itself, whose Y would put the file aside and then miss it.
bool NamesOwnEntry(std::string_view old, std::string_view renamed) {
  std::string oldHost, newHost;
  return dos::HostPath(old, oldHost) == dos::NoError &&
         dos::HostPath(renamed, newHost) == dos::NoError && oldHost == newHost;
}

}  // namespace

void ReplaceByRename(std::string_view name, std::string_view taken) {
  ShortText<12> aside = FreeAsideName();
  if (aside.Empty()) FatalDosError(dos::AccessDenied);
  RequireDosSuccess(dos::Rename(taken, aside.View()));
  if (dos::Error error = dos::Rename(name, taken)) FailAfterUndo(error, aside.View(), taken);
  // Erased in one step whatever its read-only bit: setting it to archive first, as
  // MS-DOS needs, would change the mode of the file a link or another hard link
  // names, which stays.
  if (dos::Error error = dos::DeleteMovedFile(aside.View())) FailAfterUndo(error, taken, name, aside.View(), taken);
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
      if (!renamed.Empty() && renamed.View() != old.View() &&
          !NamesOwnEntry(old.View(), renamed.View())) {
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
