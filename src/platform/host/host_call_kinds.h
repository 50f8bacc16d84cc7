// The kinds of host call that a test can count and fail (fault_injection.h), as the
// host-call wrappers name them when they ask the armed faults (fault_trips.h).
#pragma once

#include <cstdint>

namespace host {

// The kinds of host call, each covering the calls of one family.
enum class Call : std::uint8_t {
  Open,           // open, openat, mkostemp
  Read,           // read
  Write,          // write
  Close,          // close (of a file)
  Sync,           // fsync, fdatasync
  Rename,         // rename, renameat, renameat2
  Link,           // linkat
  Unlink,         // unlink, unlinkat
  Mkdir,          // mkdir, mkdirat
  Rmdir,          // rmdir
  SetXattr,       // setxattr, fsetxattr, removexattr, fremovexattr
  GetXattr,       // getxattr, fgetxattr
  Chmod,          // chmod, fchmod, fchown
  Utimes,         // utimensat, futimens
  Truncate,       // ftruncate, fallocate
  Seek,           // lseek
  Stat,           // stat, lstat, fstat, fstatat
  ListDirectory,  // open and close of a directory, fdopendir, readdir, closedir
  FreeSpace,      // statvfs, fstatfs
  Resolve,        // realpath
  CopyRange,      // copy_file_range
  Watch,          // inotify_init1, inotify_add_watch, inotify_rm_watch, reads of its events, poll
  TerminalModes,  // tcsetattr
};
inline constexpr int CallKinds = static_cast<int>(Call::TerminalModes) + 1;

}  // namespace host
