// 56h rename: within one drive, across host file systems as mv does.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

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
  if (int err = CopyStoredAttributes(in, out)) return err;
  if (host::FChmod(out, st.st_mode & 07777) != 0) return errno;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (host::Futimens(out, times) != 0) return errno;
  return host::Fsync(out) == 0 ? 0 : errno;
}

// The copy a move writes beside its target. Where the file system allows it the
// copy has no name until it is complete, so a move killed half way leaves
// nothing behind; elsewhere it has a hidden temporary name.
struct NewCopy {
  int fd = -1;
  std::string temporary;  // empty for an unnamed copy
};

bool CannotOpenUnnamed(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

int OpenCopy(const std::string& directory, NewCopy& copy) {
  copy.fd = host::OpenAt(AT_FDCWD, directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (copy.fd >= 0) return 0;
  if (!CannotOpenUnnamed(errno)) return errno;
  copy.temporary = JoinHostPath(directory, ".kx-move-XXXXXX");
  copy.fd = host::MakeTemporary(copy.temporary.data(), O_CLOEXEC);
  if (copy.fd >= 0) return 0;
  copy.temporary.clear();
  return errno;
}

// Gives the complete copy the name `to`, never replacing an entry; the copy is
// closed either way. 0 or an errno value; on failure nothing is named `to`.
int PlaceCopy(NewCopy& copy, const std::string& to) {
  int fd = copy.fd;
  copy.fd = -1;
  if (!copy.temporary.empty()) {
    if (host::Close(fd) != 0) return errno;
    return RenameNoReplace(copy.temporary, to);
  }
  // linkat refuses an existing target by itself.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (host::LinkAt(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    int err = errno;
    host::Close(fd);
    return err;
  }
  if (host::Close(fd) != 0) {
    int err = errno;
    host::Unlink(to.c_str());
    return err;
  }
  return 0;
}

void DiscardCopy(NewCopy& copy) {
  if (copy.fd >= 0) host::Close(copy.fd);
  copy.fd = -1;
  if (!copy.temporary.empty()) host::Unlink(copy.temporary.c_str());
}

// The move of a file between two host file systems: a copy beside the target,
// put into place when complete, then the source removed. The file is never
// lost: until the source is gone, the copy is what is undone.
Error MoveAcrossFileSystems(const std::string& from, const std::string& targetDirectory,
                            const std::string& to) {
  int in = host::Open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  struct stat st;
  if (host::Fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    host::Close(in);
    return AccessDenied;
  }
  NewCopy copy;
  int err = OpenCopy(targetDirectory, copy);
  if (err == 0) err = CopyFileContents(in, copy.fd, st);
  host::Close(in);
  if (err == 0) err = PlaceCopy(copy, to);
  if (err != 0) {
    DiscardCopy(copy);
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

Error CheckRenameDrives(std::string_view from, std::string_view to) {
  int fromDrive = DriveOfPath(from);
  int toDrive = DriveOfPath(to);
  if (DriveAt(fromDrive) == nullptr || DriveAt(toDrive) == nullptr) return PathNotFound;
  if (fromDrive != toDrive) return NotSameDevice;
  return RefuseReadOnlyDrive(from);
}

}  // namespace

Error Rename(std::string_view from, std::string_view to) {
  NoteActivity();
  if (Error error = CheckRenameDrives(from, to)) return error;
  ResolvedPath source, target;
  if (Error error = ResolvePath(from, LastPart::Name, source)) return error;
  if (source.name.empty()) return AccessDenied;  // a root
  if (!source.Exists()) return FileNotFound;
  if (Error error = ResolvePath(to, LastPart::Name, target)) return error;
  if (target.name.empty() || target.Exists()) return AccessDenied;
  EntryStatus status;
  if (Error error = StatEntry(source.hostPath, status)) return error;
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
