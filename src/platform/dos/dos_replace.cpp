// Replacements: files written under no name and put in their place whole.
#include "platform/dos/dos_replace.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_hidden_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

namespace {

// One replacement being written. A slot is free while `handle` is 0.
struct Replacement {
  Handle handle = 0;
  int directoryFd = -1;        // the destination's directory, open for its whole life
  std::string hostDirectory;   // its host path
  std::string hostName;        // the name it takes in that directory
  std::string temporaryName;   // its hidden name there; empty while it has none (O_TMPFILE)
  bool replaces = false;       // an existing file of that name is replaced
};

inline constexpr int MaxReplacements = 4;
Replacement Replacements[MaxReplacements];

Replacement* ReplacementOf(Handle handle) {
  for (Replacement& r : Replacements) {
    if (r.handle != 0 && r.handle == handle) return &r;
  }
  return nullptr;
}

Replacement* FreeReplacement() {
  for (Replacement& r : Replacements) {
    if (r.handle == 0) return &r;
  }
  return nullptr;
}

// The path through which the host reaches an open descriptor that has no name.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A fresh file without a name in `directoryFd`; -1 (and errno) when the host
// cannot make one or cannot link it later, for the caller to fall back.
int OpenNameless(int directoryFd) {
  int fd = host::OpenAt(directoryFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // Linking it later goes through /proc; without /proc it could never get a name.
  struct stat st;
  if (host::Stat(DescriptorPath(fd).c_str(), &st) != 0) {
    host::Close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  return fd;
}

// A fresh file under a hidden temporary name in `directoryFd`.
int OpenNamed(int directoryFd, std::string& temporaryName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryName = HiddenCopyName();
    int fd = host::OpenAt(directoryFd, temporaryName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Whether the host cannot make a nameless file here (as opposed to refusing to
// make any file).
bool NeedsNamedFile(int err) {
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOENT;
}

// Where the replacement of an existing entry goes: the entry itself, or the file a
// symbolic link points to (the link stays a link). 0 or a DOS error.
Error ExistingTarget(const ResolvedPath& where, std::string& directory, std::string& name) {
  EntryStatus status;
  if (Error error = CheckExistingFile(where, status)) return error;
  // A copy onto a file that is open (its own source, through another drive) would
  // have nothing left to copy once it is replaced.
  if (IsHostFileOpen(static_cast<std::uint64_t>(status.st.st_dev),
                     static_cast<std::uint64_t>(status.st.st_ino))) {
    return AccessDenied;
  }
  directory = where.hostDirectory;
  name = where.Entry().hostName;
  if (!status.isLink) return NoError;
  char* real = host::RealPath(where.hostPath.c_str(), nullptr);
  if (real == nullptr) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  std::string target = real;
  free(real);
  std::size_t slash = target.rfind('/');
  directory = slash == 0 ? "/" : target.substr(0, slash);
  name = target.substr(slash + 1);
  return NoError;
}

// Where the replacement of `where` goes and whether it replaces an existing file.
Error TargetOf(const ResolvedPath& where, std::string& directory, std::string& name, bool& replaces) {
  replaces = where.entry >= 0;
  if (replaces) return ExistingTarget(where, directory, name);
  directory = where.hostDirectory;
  name = HostNameForNew(where);
  // The host name is taken by an entry of another DOS name (a case twin).
  return FindHostName(where.listing, name) != nullptr ? AccessDenied : NoError;
}

// Opens the replacement's file in `directoryFd`; 0 or an errno value.
int OpenReplacementFile(int directoryFd, Replacement& r, int& fd) {
  r.temporaryName.clear();
  fd = OpenNameless(directoryFd);
  if (fd < 0 && NeedsNamedFile(errno)) fd = OpenNamed(directoryFd, r.temporaryName);
  return fd < 0 ? errno : 0;
}

void Release(Replacement& r) {
  RemoveOpenFile(r.handle);
  if (r.directoryFd >= 0) host::CloseDirectory(r.directoryFd);
  r = Replacement();
}

// Links the nameless file `fd` under `name`; 0 or an errno value.
int LinkNameless(int fd, int directoryFd, const std::string& name) {
  if (host::LinkAt(AT_FDCWD, DescriptorPath(fd).c_str(), directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  return errno;
}

// Links the nameless file `fd` under a fresh hidden name, kept in r.temporaryName.
int LinkTemporary(int fd, Replacement& r) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    r.temporaryName = HiddenCopyName();
    int err = LinkNameless(fd, r.directoryFd, r.temporaryName);
    if (err != EEXIST) {
      if (err != 0) r.temporaryName.clear();
      return err;
    }
  }
  r.temporaryName.clear();
  return EEXIST;
}

// The host's answer to a link on a file system that has no hard links.
bool HasNoHardLinks(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOSYS; }

// Gives the temporary name to the destination: over an existing file when the
// replacement replaces one, else only where the name is still free.
int RenameIntoPlace(Replacement& r) {
  const char* from = r.temporaryName.c_str();
  const char* to = r.hostName.c_str();
  if (r.replaces) return host::RenameAt(r.directoryFd, from, r.directoryFd, to) == 0 ? 0 : errno;
  if (host::RenameAt(r.directoryFd, from, r.directoryFd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse by itself: a second link cannot replace anything.
  if (host::LinkAt(r.directoryFd, from, r.directoryFd, to, 0) == 0) {
    host::UnlinkAt(r.directoryFd, from, 0);
    return 0;
  }
  if (!HasNoHardLinks(errno)) return errno;
  // Nor can it make a second link: the name is looked at first, which leaves the
  // moment between the look and the rename to another program.
  struct stat st;
  if (host::FstatAt(r.directoryFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return host::RenameAt(r.directoryFd, from, r.directoryFd, to) == 0 ? 0 : errno;
}

// Removes what of the replacement has a name, if anything.
void RemoveTemporary(Replacement& r) {
  if (!r.temporaryName.empty()) host::UnlinkAt(r.directoryFd, r.temporaryName.c_str(), 0);
  r.temporaryName.clear();
}

// The data reaches the disk before the name does; 0 or an errno value.
int Flush(int fd) { return host::Fdatasync(fd) == 0 ? 0 : errno; }

// A close that reports what the host could not write, as a network file system
// reports it at close; the descriptor stays open for the link. 0 or an errno value.
int CloseChecked(int fd) {
  int copy = dup(fd);
  if (copy < 0) return errno;
  if (host::Close(copy) != 0 && errno != EINTR) return errno;
  return 0;
}

// Puts the nameless file `fd` in place; 0 or an errno value.
int PlaceNameless(int fd, Replacement& r) {
  if (int err = CloseChecked(fd)) return err;
  if (!r.replaces) return LinkNameless(fd, r.directoryFd, r.hostName);
  if (int err = LinkTemporary(fd, r)) return err;
  if (int err = RenameIntoPlace(r)) return err;
  r.temporaryName.clear();
  return 0;
}

// Puts the named file `fd` in place (and closes it); 0 or an errno value.
int PlaceNamed(int fd, Replacement& r) {
  int err = host::Close(fd) != 0 && errno != EINTR ? errno : 0;
  if (err == 0) err = RenameIntoPlace(r);
  if (err == 0) r.temporaryName.clear();
  return err;
}

// The new name reaches the disk too, before a move erases its source.
int FlushDirectory(const Replacement& r) { return host::Fsync(r.directoryFd) == 0 ? 0 : errno; }

}  // namespace

Error CreateReplacement(std::string_view path, Handle& handle, std::int64_t expectedSize) {
  NoteActivity();
  if (Error error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  if (where.name.empty()) return AccessDenied;  // a root
  Replacement* r = FreeReplacement();
  if (r == nullptr || !HasFreeHandle()) return TooManyOpenFiles;
  if (Error error = TargetOf(where, r->hostDirectory, r->hostName, r->replaces)) {
    *r = Replacement();
    return error;
  }
  r->directoryFd = host::OpenDirectory(r->hostDirectory.c_str());
  if (r->directoryFd < 0) {
    int err = errno;
    *r = Replacement();
    return NotReadyWhenGone(DosErrorFromErrno(err, HostCall::WalkPath), where.drive);
  }
  if (r->hostDirectory == where.hostDirectory) SweepAbandoned(r->directoryFd, where.listing);
  int fd;
  if (int err = OpenReplacementFile(r->directoryFd, *r, fd)) {
    Release(*r);
    return NotReadyWhenGone(DosErrorFromErrno(err, HostCall::Other), where.drive);
  }
  // Only a help: a host that cannot reserve room still takes the writes.
  if (expectedSize > 0) fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(expectedSize));
  OpenFile file;
  file.fd = fd;
  file.drive = where.drive;
  std::memcpy(file.dosName, where.name.data(), std::min(where.name.size(), sizeof file.dosName - 1));
  file.hostName = r->hostName;
  if (!AddOpenFile(file, r->handle)) {
    RemoveTemporary(*r);
    host::Close(fd);
    Release(*r);
    return TooManyOpenFiles;
  }
  handle = r->handle;
  return NoError;
}

Error CommitReplacement(Handle handle, std::uint8_t attr, bool flush) {
  NoteActivity();
  Replacement* r = ReplacementOf(handle);
  OpenFile* file = OpenFileOf(handle);
  if (r == nullptr || file == nullptr) return InvalidHandle;
  int fd = file->fd;
  int drive = file->drive;
  // The old content of a replaced file must not go before the new one is on the disk.
  flush = flush || r->replaces;
  bool nameless = r->temporaryName.empty();
  std::string path = nameless ? DescriptorPath(fd) : JoinHostPath(r->hostDirectory, r->temporaryName);
  // The attributes go on while the file has no visible name, as the name it gets
  // would show them (a dot name is hidden by its name).
  Error error = ChangeAttributes(path, r->hostName, attr);
  int err = 0;
  if (error == NoError && flush) err = Flush(fd);
  bool closed = false;
  if (error == NoError && err == 0) {
    err = nameless ? PlaceNameless(fd, *r) : PlaceNamed(fd, *r);
    closed = !nameless;
  }
  if (error == NoError && err == 0 && flush) {
    err = FlushDirectory(*r);
    // A new name that may not survive is taken back; a replaced file is whole either way.
    if (err != 0 && !r->replaces) host::UnlinkAt(r->directoryFd, r->hostName.c_str(), 0);
  }
  if (error != NoError || err != 0) RemoveTemporary(*r);
  if (!closed) host::Close(fd);
  Release(*r);
  if (error == NoError && err != 0) error = DosErrorFromErrno(err, HostCall::WriteData);
  return NotReadyWhenGone(error, drive);
}

void AbandonReplacement(Handle handle) {
  NoteActivity();
  Replacement* r = ReplacementOf(handle);
  OpenFile* file = OpenFileOf(handle);
  if (r == nullptr || file == nullptr) return;
  RemoveTemporary(*r);
  host::Close(file->fd);
  Release(*r);
}

Error DeleteMovedFile(std::string_view path) { return EraseEntry(path, false); }

Error IsSameHostFile(std::string_view first, std::string_view second, bool& same) {
  NoteActivity();
  same = false;
  ResolvedPath a, b;
  if (Error error = ResolvePath(first, LastPart::Name, a)) return error;
  if (Error error = ResolvePath(second, LastPart::Name, b)) return error;
  if (!a.Exists() || !b.Exists()) return NoError;
  struct stat sa, sb;
  if (host::Stat(a.hostPath.c_str(), &sa) != 0 || host::Stat(b.hostPath.c_str(), &sb) != 0) return NoError;
  same = sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return NoError;
}

}  // namespace dos
