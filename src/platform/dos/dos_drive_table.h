// The table of drives behind dos_drives.h, for the services.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// One drive letter.
struct DriveRecord {
  bool configured;        // the letter is a drive
  bool readOnly;          // ",ro": behaves as a write-protected disk
  std::string root;       // absolute host directory, canonical when it existed at set-up
  char directory[65];     // current directory as MS-DOS reports it: "" root, "A\B" below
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

}  // namespace dos
