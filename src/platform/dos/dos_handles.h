// The table of open files behind the DOS handles.
//
// Handles are numbered from 5 on (0 to 4 are MS-DOS's standard devices); at most
// 64 files are open at once. Each open file remembers its DOS and host names, so
// that a copy made while its source is open can take the source's host name.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace dos {

inline constexpr Handle FirstHandle = 5;
inline constexpr int MaxOpenFiles = 64;

struct OpenFile {
  int fd = -1;                 // the host descriptor; -1 when the slot is free
  Error writeRefusal;          // NoError when writes may go through, else their error (5, 150)
  int drive = -1;              // the drive it is on, 0 = A:
  char dosName[13] = {};       // the file's 8.3 name
  std::string hostName;        // its name on the host (last component)
  std::uint64_t openedAt = 0;  // order of opening; the most recent one wins
  // Its status when it was opened: device and inode (which never change), mode
  // and size then. All 0 for a file that has no name yet.
  struct stat status {};
  // Whether the file may hold holes (fewer blocks than its size fills): -1 not yet
  // asked, 0 no (SkipHole then costs nothing), 1 yes.
  std::int8_t mayHaveHoles = -1;
};

// A slot is free for one more file.
bool HasFreeHandle();

// Takes a slot for `file` (fd and names filled in); false when none is free.
bool AddOpenFile(const OpenFile& file, Handle& handle);

// The open file of `handle`, or nullptr.
OpenFile* OpenFileOf(Handle handle);

// Frees the slot of `handle` (the descriptor is the caller's to close).
void RemoveOpenFile(Handle handle);

// The host name of the file most recently opened under DOS name `dosName`, or
// nullptr when no open file has that name.
const std::string* HostNameOfOpen(std::string_view dosName);

// Some handle has the host file of device `device` and inode `inode` open (asks
// the host nothing).
bool IsHostFileOpen(std::uint64_t device, std::uint64_t inode);

// Tests: closes every handle.
void CloseAllHandles();

}  // namespace dos
