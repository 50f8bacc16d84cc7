// The table of drives behind dos_drives.h, for the services.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_error_codes.h"
#include "platform/dos/dos_names.h"

namespace dos {

// One drive letter.
struct DriveRecord {
  bool configured;        // the letter is a drive
  bool readOnly;          // ",ro": behaves as a write-protected disk
  std::string root;       // absolute host directory, canonical when it existed at set-up
  char directory[65];     // current directory as MS-DOS reports it: "" root, "A\B" below
  // The folder the root was when last reached, and the host path without links
  // that it was reached by ("": the root did not exist at set-up and was never
  // reached). A root swapped for a link is told by these (RootReached).
  DirectoryId rootId{};
  std::string rootPath;
};

// Sets the drives up from the environment on the first call.
void EnsureDrives();

// The host path `path` is `root` or lies below it (both canonical, without a
// closing slash; every path lies below "/").
inline bool IsAtOrBelow(std::string_view path, std::string_view root) {
  if (root == "/" || path == root) return true;
  return path.size() > root.size() && path.substr(0, root.size()) == root && path[root.size()] == '/';
}

// Drive `index` (0 = A:), or nullptr when no such drive is configured.
DriveRecord* DriveAt(int index);

// The current drive, 0 = A:.
int CurrentDriveIndex();

// The drive's root can be listed now (not ready otherwise).
bool IsDriveReady(const DriveRecord& drive);

// The root of `drive`, reached by its name, listed as the folder `id`. NoError
// when that is the drive's folder: the one reached before (no host call), or a
// folder that now stands at the root's path itself, not through a link (a disk
// mounted there, or a new folder after the old one was removed or moved away),
// which is the drive's from then on. DriveNotReady when the name leads elsewhere
// through a link put on the way after start: whoever may write beside a drive's
// folder must not turn its commands onto another folder.
Error RootReached(DriveRecord& drive, DirectoryId id);

}  // namespace dos
