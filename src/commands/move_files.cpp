#include "commands/move_files.h"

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
#include "console/screen.h"
#include "core/fatal_error.h"
#include "core/path_texts.h"
#include "panel/panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"

namespace {

// Neither drive of the move refuses to be written; shows it when one does.
bool CanWriteBothDrives(char sourceLetter) {
  if (dos::GetDiskSpace(0).free == -1) return false;
  if (!IsWriteProtected(CurrentDriveLetter()) && !IsWriteProtected(sourceLetter)) return true;
  ShowWriteProtected();
  return false;
}

// Erases the source of a finished copy. Clearing its read-only bit first and
// erasing it then is one step of the platform, so that a program ended between
// the two never leaves the source with a changed attribute.
// Only the file that was copied goes: a new version another program saved under its
// name meanwhile stays. A source that this user may not erase (in a directory they
// may not write) stays beside its copy and is named in a box.
MoveResult EraseMovedSource(std::string_view source, const dos::FileIdentity& copied) {
  return IsDoneOrFileRefusalShown(source, dos::DeleteMovedFile(source, copied)) ? MoveResult::Moved
                                                                                 : MoveResult::Kept;
}

// Moves by copying; the source goes only when the copy was made (not when the
// destination turned out to be the source itself, nor when the drive filled up).
MoveResult MoveByCopy(std::string_view source, std::string_view destination) {
  dos::FileIdentity copied;
  CopyResult result = CopyFile(source, destination, CopyFlush::WhenReplacing, &copied);
  if (result == CopyResult::Copied) return EraseMovedSource(source, copied);
  return result == CopyResult::DriveFull ? MoveResult::DriveFull : MoveResult::Kept;
}

void MoveTargets(std::string_view destination, char sourceLetter) {
  char letter = destination[0];
  bool sameDrive = letter == sourceLetter;
  bool full = false;
  char stop = ' ';
  TargetWalk walk = FirstTarget();
  while (walk.current != 0) {
    FileEntry& entry = FileTable[walk.current];
    if ((!sameDrive && !HasRoomForCopy(entry, letter)) || stop == 'S') break;
    FilePath target = PathInDirectory(destination, entry.name);
    FilePath source = ExpandedPath(entry.name);
    // One that another program erased meanwhile is named in a box and skipped: on
    // one drive by the refusal of its rename, which finds it gone without a look
    // of its own first; otherwise before the copy (and one that a move by copying
    // cannot read, by the copy).
    if (sameDrive || IsStillThere(source)) {
      OpenProgressBox("Moving :", source, PathInDirectory(destination, ""));
      if (MoveFile(source, target, sameDrive) == MoveResult::DriveFull) {
        full = true;
        break;
      }
    }
    entry.selected = false;
    NextTarget(walk, walk.current);
    stop = ReadStopKey(stop);
  }
  DiscardWaitingKeys();
  // As the command always did, also after a stop on one drive.
  if (full || (walk.current != 0 && !HasRoomForCopy(FileTable[walk.current], letter))) ShowDriveFull();
}

}  // namespace

MoveResult MoveFile(std::string_view source, std::string_view destination, bool sameDrive) {
  if (sameDrive) {
    // The rename never takes a name that is there: a destination taken is refused
    // before anything changes, and only then looked at, so that each of a long run
    // of moves asks the host once.
    dos::Error error = dos::Rename(source, destination);
    // A rename between two host file systems of the drive copies, and may fill the disk.
    if (error == dos::DiskWriteError) return MoveResult::DriveFull;
    if (error == dos::NoError) return MoveResult::Moved;
    // A directory of that name there, a directory this user may not write: the file
    // stays where it was.
    if (error != dos::AccessDenied || !FileTaken(destination)) {
      return IsDoneOrFileRefusalShown(source, error) ? MoveResult::Moved : MoveResult::Kept;
    }
  } else if (!FileTaken(destination)) {
    return MoveByCopy(source, destination);
  }
  return AskOverwrite(source, destination) == 'Y' ? MoveByCopy(source, destination) : MoveResult::Kept;
}

void MoveFiles() {
  WindowState window;
  SaveWindowState(window);
  ShortText<67> saved = CurrentDirectoryText();
  SwitchDrive();
  if (CanWriteBothDrives(saved[0])) {
    ShortText<67> destination = SelectDirectory();
    if (!ReturnToDirectory(saved)) {
      // Nothing moved: the panel is read where the program now is.
    } else if (destination.View() == CurrentDirectoryText().View()) {
      ShowOwnDirectoryRefusal("Impossible to move a file");
    } else {
      MoveTargets(destination, saved[0]);
    }
  } else {
    ReturnToDirectory(saved);
  }
  dos::ReleaseChosenDirectory();
  RestoreWindowState(window);
  RefreshPanel();
}
