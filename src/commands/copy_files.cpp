#include "commands/copy_files.h"

#include "commands/transfer_steps.h"
#include "common/copy_file.h"
#include "common/drive_choice.h"
#include "common/drive_tests.h"
#include "common/file_exists.h"
#include "common/nearest_directory.h"
#include "common/prompts.h"
#include "common/refusal_box.h"
#include "common/select_directory.h"
#include "common/targets.h"
#include "console/boxes.h"
#include "console/screen_cover.h"
#include "core/path_texts.h"
#include "panel/panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/text/letter_case.h"

namespace {

// "Keep original names for destination ?": Y, N or S.
char AskKeepNames() {
  ScreenCover cover;
  OpenDialogBox(30, 10, 52, 15, "", "");
  WriteLine("Keep original names");
  WriteLine(" for destination ?");
  WriteLine();
  Write("(Y)es (N)o  (S)top");
  std::uint8_t key;
  do {
    key = UpperAsciiLetter(ReadKey());
  } while (key != 'Y' && key != 'N' && key != 'S');
  return static_cast<char>(key);
}

// The destination drive can take the copies; shows why not when it is write-protected.
bool CanWriteCurrentDrive() {
  if (dos::GetDiskSpace(0).free == -1) return false;
  if (!IsWriteProtected(CurrentDriveLetter())) return true;
  ShowWriteProtected();
  return false;
}

// The name a copy of `entry` gets: its own, or the one the user types (empty: its own).
ShortText<12> NameOfCopy(const FileEntry& entry, bool keepNames) {
  if (keepNames) return entry.name;
  ShortText<12> name = AskNewName(entry.name);
  return name.Empty() ? entry.name : name;
}

// Copies `entry`; false when the drive filled up before the copy was whole. A file
// that another program erased meanwhile is named in a box and skipped (and so is
// one that cannot be read, by the copy).
bool CopyTarget(const FileEntry& entry, std::string_view destination, bool keepNames) {
  if (!IsStillThere(ExpandedPath(entry.name))) return true;
  FilePath target = PathInDirectory(destination, NameOfCopy(entry, keepNames));
  FilePath source = ExpandedPath(entry.name);
  OpenProgressBox("Copying :", source, target);
  if (FileTaken(target) && AskOverwrite(source, target) != 'Y') return true;
  return CopyFile(source, target) != CopyResult::DriveFull;
}

// Copies the targets into `destination` (a directory text, "D:\" for a root) until
// they end, the stop key is S, or the next one does not fit: by the room it takes
// (a sparse file only its data), or because the drive filled up while it was
// copied (that file is then not copied).
void CopyTargets(std::string_view destination, bool keepNames, char stop) {
  char letter = destination[0];
  bool full = false;
  TargetWalk walk = FirstTarget();
  while (walk.current != 0) {
    FileEntry& entry = FileTable[walk.current];
    if (!HasRoomForCopy(entry, letter) || stop == 'S') break;
    if (!CopyTarget(entry, destination, keepNames)) {
      full = true;
      break;
    }
    entry.selected = false;
    NextTarget(walk, walk.current);
    stop = ReadStopKey(stop);
  }
  DiscardWaitingKeys();
  if (full || (walk.current != 0 && !HasRoomForCopy(FileTable[walk.current], letter))) ShowDriveFull();
}

}  // namespace

void CopyFiles() {
  WindowState window;
  SaveWindowState(window);
  char answer = AskKeepNames();
  if (answer == 'S') {
    RestoreWindowState(window);
    return;
  }
  bool keepNames = answer == 'Y';
  ShortText<67> saved = CurrentDirectoryText();
  SwitchDrive();
  if (CanWriteCurrentDrive()) {
    ShortText<67> destination = SelectDirectory();
    // Nothing is copied when the panel's directory went meanwhile.
    if (ReturnToDirectory(saved)) {
      char stop = ' ';
      if (keepNames && destination.View() == saved.View()) {
        ShowOwnDirectoryRefusal("Impossible to copy a file");
        stop = 'S';
      }
      CopyTargets(destination, keepNames, stop);
    }
  } else {
    ReturnToDirectory(saved);
  }
  dos::ReleaseChosenDirectory();
  RefreshPanel();
  RestoreWindowState(window);
}
