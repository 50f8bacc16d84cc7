// 56h rename: within one drive, across host file systems as mv does.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_data_copy.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_listing_edits.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_placement.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

namespace {

// Renames without ever replacing an entry (the host may hold a name that no DOS
// name shows, such as a case twin). Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to, bool directory) {
  if (host::RenameAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse by itself: a second name for a file never
  // replaces anything, and the first one goes once it stands.
  if (!directory) {
    if (host::LinkAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
      if (host::Unlink(from.c_str()) == 0) return 0;
      int err = errno;
      host::Unlink(to.c_str());
      return err;
    }
    if (!HasNoHardLinks(errno)) return errno;
  }
  // Nor can it make a second name (a directory, or no hard links there): the name
  // is looked at first, which leaves the moment between the look and the rename
  // to another program.
  struct stat st;
  if (host::Lstat(to.c_str(), &st) == 0) return EEXIST;
  return host::Rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The buffer the move copies through where the host has no copy of its own
// between the two file systems, and the most it asks of that copy at once.
constexpr std::size_t MoveBufferSize = 65536;
constexpr std::int64_t MovePiece = std::int64_t{1} << 30;

// All the data of `in` onto `out`, holes kept; 0 or an errno value.
int CopyData(int in, int out, const struct stat& st) {
  std::unique_ptr<char[]> buffer(new char[MoveBufferSize]);
  DataCopy copy = StartDataCopy(in, out, st);
  for (;;) {
    std::int64_t done = 0;
    DataCopyFailure failure;
    if (int err = CopyDataPiece(copy, buffer.get(), MoveBufferSize, MovePiece, done, failure)) return err;
    if (done == 0) return 0;
  }
}

// Data, mode, times and stored attributes of `in` onto `out`; 0 or an errno value.
int CopyFileContents(int in, int out, const struct stat& st) {
  if (int err = CopyData(in, out, st)) return err;
  if (int err = CopyStoredAttributes(in, out)) return err;
  if (int err = CopyAccessList(in, nullptr, out, false)) return err;
  // Before the mode: a change of owner takes the set-user and set-group bits away.
  KeepOwnerOfMoved(out, st);
  if (host::FChmod(out, st.st_mode & 07777) != 0) return errno;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  return host::Futimens(out, times) == 0 ? 0 : errno;
}

// The move of a file between two host file systems: a copy placed beside the
// target when it is complete (never over an entry), then the source removed. The
// file is never lost: until the source is gone, the copy is what is undone.
Error MoveAcrossFileSystems(const std::string& from, const std::string& targetDirectory,
                            const std::string& name) {
  int in = host::Open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  struct stat st;
  if (host::Fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    host::Close(in);
    return AccessDenied;
  }
  Placement copy;
  int err = OpenPlacement(targetDirectory, name, false, 0600, copy);
  if (err == 0) err = CopyFileContents(in, copy.fd, st);
  host::Close(in);
  if (err == 0) {
    err = PlaceFile(copy, false);
  } else {
    DiscardPlacement(copy);
  }
  if (err != 0) return DosErrorFromErrno(err, HostCall::Other);
  // Only the file that was copied goes: a new version that another program saved
  // under its name meanwhile stays. Where the source went meanwhile, the copy is
  // all that is left of it; where it stays, the move did not happen.
  std::string to = JoinHostPath(targetDirectory, name);
  struct stat now;
  err = host::Stat(from.c_str(), &now) != 0 ? errno : 0;
  if (err == 0 && (now.st_dev != st.st_dev || now.st_ino != st.st_ino)) return NoError;
  if (err == 0 && host::Unlink(from.c_str()) != 0) err = errno;
  if (err == 0 || err == ENOENT) return NoError;
  host::Unlink(to.c_str());
  return DosErrorFromErrno(err, HostCall::Other);
}

// The host name the renamed entry gets: the source's own when the DOS name stays
// the same (so a move of LONGFI~1.TXT keeps "long file name.txt"), else the new
// DOS name in lower case. Empty when that name is taken on the host.
std::string TargetHostName(const ResolvedPath& from, const ResolvedPath& to) {
  ListedEntry source = from.Entry();
  if (to.name == source.dosName && !FindHostName(to.listing, source.hostName)) {
    return std::string(source.hostName);
  }
  std::string name = NewHostName(to.name);
  return !FindHostName(to.listing, name) ? name : std::string();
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
  // The listing tells a plain file from what needs a closer look (a directory, a
  // link that may lead to one, a host that gives no types).
  bool directory = false;
  if (source.Entry().type != DT_REG) {
    EntryStatus status;
    if (Error error = StatEntry(source.hostPath, status)) return error;
    directory = !status.broken && S_ISDIR(status.st.st_mode);
  }
  if (directory && source.dosDirectory != target.dosDirectory) return AccessDenied;
  if (directory && HoldsCurrentDirectory(source.hostPath)) return CurrentDirectoryError;
  std::string hostName = TargetHostName(source, target);
  if (hostName.empty()) return AccessDenied;
  std::string hostTarget = JoinHostPath(target.hostDirectory, hostName);
  int err = RenameNoReplace(source.hostPath, hostTarget, directory);
  if (err == EXDEV && !directory) {
    // Made and removed in steps of their own, with a temporary name at times:
    // both directories are listed again.
    DropKeptListing(source.listing.id);
    DropKeptListing(target.listing.id);
    if (Error error = MoveAcrossFileSystems(source.hostPath, target.hostDirectory, hostName)) return error;
    // The copy is the program's own: only a file system that keeps no attributes
    // refuses the bit, and that is ignored as in every change of attributes.
    (void)KeepHiddenOfDotName(hostTarget, source.Entry().hostName, hostName);
    return NoError;
  }
  if (err != 0) return DosErrorFromErrno(err, HostCall::Other);
  // Taken back rather than leave the entry shown without its hidden bit.
  Error error = KeepHiddenOfDotName(hostTarget, source.Entry().hostName, hostName);
  if (error) {
    (void)RenameNoReplace(hostTarget, source.hostPath, directory);
    DropKeptListing(source.listing.id);
    DropKeptListing(target.listing.id);
    return error;
  }
  std::string sourceName(source.Entry().hostName);
  NoteEntryMoved(source.listing, sourceName, target.listing, hostName, false);
  return NoError;
}

}  // namespace dos
