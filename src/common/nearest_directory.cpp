#include "common/nearest_directory.h"

#include "core/fatal_error.h"
#include "core/path_texts.h"
#include "panel/panel.h"
#include "platform/dos/dos.h"

bool TryChangeDirectory(std::string_view path) {
  dos::Error error = dos::ChangeDirectory(path);
  // A folder of the path that may no longer be searched is as far out of reach as
  // a removed one.
  if (error == dos::PathNotFound || error == dos::AccessDenied) return false;
  RequireDosSuccess(error);
  return true;
}

ShortText<67> ChangeToNearestDirectory(std::string_view path) {
  std::string candidate(path);
  while (!TryChangeDirectory(candidate)) {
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
