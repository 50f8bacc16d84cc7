#include "common/nearest_directory.h"

#include "core/fatal_error.h"
#include "core/path_texts.h"
#include "panel/panel.h"
#include "platform/dos/dos.h"

namespace {

// The change to `path`: NoError, PathNotFound for a directory out of reach, or
// DriveNotReady; every other refusal ends the program. A folder of the path that
// may no longer be searched is as far out of reach as a removed one.
dos::Error ChangeUnlessOutOfReach(std::string_view path) {
  dos::Error error = dos::ChangeDirectory(path);
  if (error == dos::AccessDenied) return dos::PathNotFound;
  if (error != dos::PathNotFound && error != dos::DriveNotReady) RequireDosSuccess(error);
  return error;
}

}  // namespace

bool TryChangeDirectory(std::string_view path) {
  dos::Error error = ChangeUnlessOutOfReach(path);
  if (error == dos::DriveNotReady) FatalDosError(error);
  return !error;
}

ShortText<67> ChangeToNearestDirectory(std::string_view path) {
  std::string candidate(path);
  while (dos::Error error = ChangeUnlessOutOfReach(candidate)) {
    // A drive whose own folder another program removed, or that stopped answering,
    // has no directory left to change to: it stays where it was, as a drive without
    // its disk, and shows no files.
    if (error == dos::DriveNotReady) break;
    std::string parent = ExpandedPath(PathInDirectory(candidate, ".."));
    // Not even the root: nothing of the drive can be reached.
    if (parent == candidate) FatalDosError(dos::PathNotFound);
    candidate = parent;
  }
  return CurrentDirectoryText();
}

bool ReturnToDirectory(std::string_view saved) {
  dos::SelectDisk(saved[0] - 'A');
  if (TryChangeDirectory(saved)) return true;
  ChangeToNearestDirectory(saved);
  return false;
}

void RefreshPanelIfMoved(std::string_view shown) {
  if (CurrentDirectoryText().View() != shown) RefreshPanel();
}
