// 56h rename: within one drive, across host file systems as mv does.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/activity.h"
#include "platform/dos.h"
#include "platform/dos_attributes.h"
#include "platform/dos_drive_table.h"
#include "platform/dos_errors.h"
#include "platform/dos_paths.h"
#include "platform/host_calls.h"

namespace dos {

namespace {

// Renames without ever replacing an entry (the host may hold a name that no DOS
// name shows, such as a case twin). Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (host::RenameAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse by itself: look first.
  struct stat st;
  if (host::Lstat(to.c_str(), &st) == 0) return EEXIST;
  return host::Rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Copies all of `in` to `out`; 0 or an errno value.
int CopyData(int in, int out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = host::Read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = host::Write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? errno : ENOSPC;
      done += w;
    }
  }
}

// Data, mode, times and stored attributes of `in` onto `out`; 0 or an errno value.
int CopyFileContents(int in, int out, const struct stat& st) {
  if (int err = CopyData(in, out)) return err;
  CopyStoredAttributes(in, out);
  if (host::FChmod(out, st.st_mode & 07777) != 0) return errno;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (host::Futimens(out, times) != 0) return errno;
  return host::Fsync(out) == 0 ? 0 : errno;
}

// The move of a file between two host file systems: a copy under a temporary
// name beside the target, renamed into place, then the source removed. The file
// is never lost: until the source is gone, the copy is what is undone.
int MoveAcrossFileSystems(const std::string& from, const std::string& targetDirectory,
                          const std::string& to) {
  int in = host::Open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  struct stat st;
  if (host::Fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    host::Close(in);
    return AccessDenied;
  }
  std::string temporary = JoinHostPath(targetDirectory, ".kx-move-XXXXXX");
  int out = host::MakeTemporary(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    host::Close(in);
    return DosErrorFromErrno(errno, HostCall::Other);
  }
  int err = CopyFileContents(in, out, st);
  host::Close(in);
  if (host::Close(out) != 0 && err == 0) err = errno;
  if (err == 0) err = RenameNoReplace(temporary, to);
  if (err != 0) {
    host::Unlink(temporary.c_str());
    return DosErrorFromErrno(err, HostCall::Other);
  }
  if (host::Unlink(from.c_str()) != 0) {
    err = errno;
    host::Unlink(to.c_str());  // the source stays; the move did not happen
    return DosErrorFromErrno(err, HostCall::Other);
  }
  return NoError;
}

// The host name the renamed entry gets: the source's own when the DOS name stays
// the same (so a move of LONGFI~1.TXT keeps "long file name.txt"), else the new
// DOS name in lower case. Empty when that name is taken on the host.
std::string TargetHostName(const ResolvedPath& from, const ResolvedPath& to) {
  const ListedEntry& source = from.Entry();
  if (to.name == source.dosName && FindHostName(to.listing, source.hostName) == nullptr) {
    return source.hostName;
  }
  std::string name = NewHostName(to.name);
  return FindHostName(to.listing, name) == nullptr ? name : std::string();
}

int CheckRenameDrives(std::string_view from, std::string_view to) {
  int fromDrive = DriveOfPath(from);
  int toDrive = DriveOfPath(to);
  if (DriveAt(fromDrive) == nullptr || DriveAt(toDrive) == nullptr) return PathNotFound;
  if (fromDrive != toDrive) return NotSameDevice;
  return RefuseReadOnlyDrive(from);
}

}  // namespace

int Rename(std::string_view from, std::string_view to) {
  NoteActivity();
  if (int error = CheckRenameDrives(from, to)) return error;
  ResolvedPath source, target;
  if (int error = ResolvePath(from, LastPart::Name, source)) return error;
  if (source.name.empty()) return AccessDenied;  // a root
  if (!source.Exists()) return FileNotFound;
  if (int error = ResolvePath(to, LastPart::Name, target)) return error;
  if (target.name.empty() || target.Exists()) return AccessDenied;
  EntryStatus status;
  if (int error = StatEntry(source.hostPath, status)) return error;
  bool directory = !status.broken && S_ISDIR(status.st.st_mode);
  if (directory && source.dosDirectory != target.dosDirectory) return AccessDenied;
  if (directory && HoldsCurrentDirectory(source.hostPath)) return CurrentDirectoryError;
  std::string hostName = TargetHostName(source, target);
  if (hostName.empty()) return AccessDenied;
  std::string hostTarget = JoinHostPath(target.hostDirectory, hostName);
  int err = RenameNoReplace(source.hostPath, hostTarget);
  if (err == EXDEV && !directory) return MoveAcrossFileSystems(source.hostPath, target.hostDirectory, hostTarget);
  return err == 0 ? NoError : DosErrorFromErrno(err, HostCall::Other);
}

}  // namespace dos
