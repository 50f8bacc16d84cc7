// The folders the services hold open: the current directory of each drive (as a
// process holds its working directory: by the folder itself, not by its name), and
// the directory the selector chose, with the one that holds it, until the command
// that asked for it ends.
//
// A path whose directory lies in a held folder is resolved from that folder
// (dos_paths.cpp): when someone renames it and puts a link to another place under
// its name between the panel's listing and a command, the command still reaches
// the entries the panel listed. The host reaches a held folder through
// /proc/self/fd; where /proc is missing nothing is held, and paths go by name.
// A drive's root is never held: the drive is its host folder by that name (a
// disk mounted there later shows), though never one reached through a link put
// on the way after start (RootReached, dos_drive_table.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error_codes.h"
#include "platform/dos/dos_names.h"

namespace dos {

struct HeldDirectory {
  int fd = -1;               // O_PATH descriptor; -1: the slot is free
  int drive = 0;             // 0 = A:
  std::string dosDirectory;  // "A\B", never "" (a root)
  std::size_t depth = 0;     // its components
  DirectoryId id{};          // the folder itself
  std::string path;          // "/proc/self/fd/N": the folder, whatever its name is now
  std::string shown;         // its host path as last found, for showing (HostPath)
};

// Holds the directory `hostPath`, which `dosDirectory` of `drive` names, as the
// drive's current directory (in place of the one held before). "" (the root)
// holds nothing. PathNotFound when `hostPath` is no directory that can be held;
// where /proc is missing the directory is only looked at, and nothing is held.
Error HoldCurrentDirectory(int drive, std::string_view dosDirectory, const std::string& hostPath);

// The slots besides the current directories: the directory the selector started
// in (held while it browses), the one it chose and the one holding that.
enum class SelectorSlot { Entry, Chosen, ChosenParent };

// Holds `hostPath` (`dosDirectory` of `drive`) in the slot `slot`.
Error HoldForSelector(SelectorSlot slot, int drive, std::string_view dosDirectory, const std::string& hostPath);
void ReleaseSelectorSlot(SelectorSlot slot);

// The drive's held current directory, or null (a root, or nothing could be held).
HeldDirectory* HeldCurrentDirectory(int drive);

// The held folder that `components[0..count)` of `drive` is, or lies below: the
// one of most components (a current directory before a chosen one of the same).
HeldDirectory* HeldDirectoryOf(int drive, const std::vector<std::string>& components, std::size_t count);

// The held folder that is `dosDirectory` of `drive` itself, or null.
HeldDirectory* HeldDirectoryNamed(int drive, std::string_view dosDirectory);

// `hostPath` with a held folder's /proc path in front replaced by where that
// folder was last found (for showing it, and for the loader, which runs
// programs in another process); other paths as they are.
std::string ShownHostPath(const std::string& hostPath);

// Every held folder (the drives are set up again, or a test starts over).
void ReleaseHeldDirectories();

}  // namespace dos
