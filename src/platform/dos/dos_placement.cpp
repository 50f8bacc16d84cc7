#include "platform/dos/dos_placement.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_hidden_names.h"
#include "platform/dos/dos_step_listings.h"
#include "platform/host/fault_trips.h"
#include "platform/host/host_calls.h"

namespace dos {

namespace {

// The path through which the host reaches an open descriptor that has no name.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether a nameless file was reached through /proc once already: /proc stays for
// the run, so one look is enough for all the files after. Not trusted while a test
// has faults armed, so that every copy makes the calls the test means to fail.
bool ProcReaches = false;

bool KnowsProcReaches() { return ProcReaches && (!host::faultsArmed || host::usualCourse); }

// A fresh file without a name in `directoryFd`; -1 (and errno) when the host
// cannot make one or cannot link it later, for the caller to fall back.
int OpenNameless(int directoryFd, mode_t mode) {
  int fd = host::OpenAt(directoryFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  // Linking it later goes through /proc; without /proc it could never get a name.
  struct stat st;
  if (!KnowsProcReaches() && host::Stat(DescriptorPath(fd).c_str(), &st) != 0) {
    host::Close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  ProcReaches = true;
  return fd;
}

// A fresh file under a hidden temporary name in `directoryFd`.
int OpenNamed(int directoryFd, mode_t mode, std::string& temporaryName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryName = HiddenCopyName();
    int fd = host::OpenAt(directoryFd, temporaryName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
    PassOverOwnHiddenChange();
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

// Links the nameless file under `name`; 0 or an errno value. linkat refuses an
// existing name by itself.
int LinkNameless(const Placement& p, const std::string& name) {
  if (host::LinkAt(AT_FDCWD, DescriptorPath(p.fd).c_str(), p.directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  return errno;
}

// Links the nameless file under a fresh hidden name, kept in p.temporaryName.
int LinkTemporary(Placement& p) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    p.temporaryName = HiddenCopyName();
    int err = LinkNameless(p, p.temporaryName);
    PassOverOwnHiddenChange();
    if (err != EEXIST) {
      if (err != 0) p.temporaryName.clear();
      return err;
    }
  }
  p.temporaryName.clear();
  return EEXIST;
}

// Gives the temporary name to the destination: over an existing entry when the
// file replaces one, else only where the name is still free.
int RenameIntoPlace(Placement& p) {
  const char* from = p.temporaryName.c_str();
  const char* to = p.name.c_str();
  if (p.replaces) return host::RenameAt(p.directoryFd, from, p.directoryFd, to) == 0 ? 0 : errno;
  if (host::RenameAt(p.directoryFd, from, p.directoryFd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse by itself: a second link cannot replace anything.
  if (host::LinkAt(p.directoryFd, from, p.directoryFd, to, 0) == 0) {
    host::UnlinkAt(p.directoryFd, from, 0);
    return 0;
  }
  if (!HasNoHardLinks(errno)) return errno;
  // Nor can it make a second link: the name is looked at first, which leaves the
  // moment between the look and the rename to another program.
  struct stat st;
  if (host::FstatAt(p.directoryFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return host::RenameAt(p.directoryFd, from, p.directoryFd, to) == 0 ? 0 : errno;
}

// Removes what of the file has a name, if anything.
void RemoveTemporary(Placement& p) {
  if (!p.temporaryName.empty()) {
    host::UnlinkAt(p.directoryFd, p.temporaryName.c_str(), 0);
    PassOverOwnHiddenChange();
  }
  p.temporaryName.clear();
}

// A close that reports what the host could not write, as a network file system
// reports it at close; the descriptor stays open for the link. 0 or an errno value.
int CloseChecked(int fd) {
  int copy = dup(fd);
  if (copy < 0) return errno;
  if (host::Close(copy) != 0 && errno != EINTR) return errno;
  return 0;
}

int PlaceNameless(Placement& p) {
  if (int err = CloseChecked(p.fd)) return err;
  if (!p.replaces) return LinkNameless(p, p.name);
  if (int err = LinkTemporary(p)) return err;
  if (int err = RenameIntoPlace(p)) return err;
  p.temporaryName.clear();
  return 0;
}

int PlaceNamed(Placement& p) {
  int err = host::Close(p.fd) != 0 && errno != EINTR ? errno : 0;
  p.fd = -1;
  if (err == 0) err = RenameIntoPlace(p);
  if (err == 0) p.temporaryName.clear();
  return err;
}

// Whether the directory gives up no name once made (append-only, chattr +a): the
// hidden name that a replacement, or a file of a host without nameless files, is
// linked under before its rename could then never go again. A host that cannot
// tell is taken at its word at the rename.
bool DirectoryKeepsEveryName(int directoryFd) {
  int flags = 0;
  return host::GetInodeFlags(directoryFd, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

void CloseAll(Placement& p) {
  if (p.fd >= 0) host::Close(p.fd);
  if (p.directoryFd >= 0) host::CloseDirectory(p.directoryFd);
  p = Placement();
}

}  // namespace

bool HasNoHardLinks(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOSYS; }

int OpenPlacement(const std::string& hostDirectory, std::string_view name, bool replaces, mode_t mode,
                  Placement& p) {
  p = Placement();
  p.name = name;
  p.replaces = replaces;
  p.directoryFd = host::OpenDirectory(hostDirectory.c_str());
  if (p.directoryFd < 0) {
    int err = errno;
    p = Placement();
    return err;
  }
  // Refused before a byte is written rather than leave a hidden name behind.
  if (replaces && DirectoryKeepsEveryName(p.directoryFd)) {
    CloseAll(p);
    return EPERM;
  }
  p.fd = OpenNameless(p.directoryFd, mode);
  if (p.fd < 0 && NeedsNamedFile(errno)) {
    if (!replaces && DirectoryKeepsEveryName(p.directoryFd)) {
      CloseAll(p);
      return EPERM;
    }
    p.fd = OpenNamed(p.directoryFd, mode, p.temporaryName);
  }
  if (p.fd >= 0) return 0;
  int err = errno;
  p.temporaryName.clear();
  CloseAll(p);
  return err;
}

int PlaceFile(Placement& p, bool flush) {
  flush = flush || p.replaces;
  // The data reaches the disk before the name does.
  int err = flush && host::Fdatasync(p.fd) != 0 ? errno : 0;
  if (err == 0) err = p.temporaryName.empty() ? PlaceNameless(p) : PlaceNamed(p);
  if (err == 0 && flush && host::Fsync(p.directoryFd) != 0) {
    err = errno;
    // A new name that may not survive is taken back; a replaced file is whole either way.
    if (!p.replaces) host::UnlinkAt(p.directoryFd, p.name.c_str(), 0);
  }
  if (err != 0) RemoveTemporary(p);
  CloseAll(p);
  return err;
}

void DiscardPlacement(Placement& p) {
  RemoveTemporary(p);
  CloseAll(p);
}

void KeepOwnerOfMoved(int fd, const struct stat& source) {
  // Only the super-user gives a file away; a member of its group keeps the group.
  if (host::FChown(fd, source.st_uid, source.st_gid) != 0) {
    (void)host::FChown(fd, static_cast<uid_t>(-1), source.st_gid);
  }
}

}  // namespace dos
