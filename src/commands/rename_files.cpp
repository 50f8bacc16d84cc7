#include "commands/rename_files.h"

#include <cstdio>
#include <string>

#include "common/drive_tests.h"
#include "common/file_exists.h"
#include "common/prompts.h"
#include "common/refusal_box.h"
#include "common/targets.h"
#include "console/message_texts.h"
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

// What a rename that changed nothing yet may be refused for without ending the
// program: what the user typed (a character MS-DOS refuses, a directory or another
// drive named), a file gone meanwhile, a folder the user may not write in, a
// read-only file system mounted inside the drive. A drive that stops answering
// still ends it.
bool IsRenameRefusal(dos::Error error) { return IsRefusalOfFile(error) || error == dos::NotSameDevice; }

// Shows the refusal of renaming `old` to `renamed` in the box, naming the file that
// is missing, else the name that was refused; false then. True for NoError; a
// refusal of another kind ends the program.
bool IsRenamedOrShown(dos::Error error, std::string_view old, std::string_view renamed) {
  if (!error) return true;
  if (!IsRenameRefusal(error)) FatalDosError(error);
  ShowRefusal(error == dos::FileNotFound ? old : renamed, ErrorText(error.Number()).View());
  return false;
}

// Puts back what a replacement had moved when a later step was refused (from1 to
// to1, then from2 to to2). One that fails there leaves its file whole where it
// stands; false then.
bool Undo(std::string_view from1, std::string_view to1, std::string_view from2 = {},
          std::string_view to2 = {}) {
  bool undone = !dos::Rename(from1, to1);
  if (!from2.empty()) undone = !dos::Rename(from2, to2) && undone;
  return undone;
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
  if (!IsRenamedOrShown(dos::Rename(taken, aside.View()), taken, taken)) return;
  if (dos::Error error = dos::Rename(name, taken)) {
    // Nothing is lost once the taken file is back: the refusal is then an ordinary one.
    if (!Undo(aside.View(), taken) || !IsRenameRefusal(error)) FatalDosError(error);
    IsRenamedOrShown(error, name, taken);
    return;
  }
  // Erased in one step whatever its read-only bit: setting it to archive first, as
  // MS-DOS needs, would change the mode of the file a link or another hard link
  // names, which stays.
  if (dos::Error error = dos::DeleteMovedFile(aside.View())) {
    (void)Undo(taken, name, aside.View(), taken);
    FatalDosError(error);
  }
}

namespace {

// Whether `old` and `taken` are one host file (a link and its target, two links to
// one file, two hard links): putting `taken` aside and erasing it would then erase
// the very file being renamed.
bool IsSameFile(std::string_view old, std::string_view taken) {
  bool same = false;
  RequireDosSuccess(dos::IsSameHostFile(old, taken, same));
  return same;
}

// Renames `old` to `renamed`; a taken name after the overwrite warning's Y only.
void RenameTarget(std::string_view old, std::string_view renamed) {
  if (!FileExists(renamed)) {
    IsRenamedOrShown(dos::Rename(old, renamed), old, renamed);
  } else if (IsSameFile(old, renamed)) {
    ShowRefusal(old, "is the same file as " + std::string(renamed));
  } else if (AskOverwrite(old, renamed) == 'Y') {
    ReplaceByRename(old, renamed);
  }
}

}  // namespace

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
        RenameTarget(old.View(), renamed.View());
      }
      entry.selected = false;
    }
  }
  RestoreWindowState(saved);
  RefreshPanel();
}
