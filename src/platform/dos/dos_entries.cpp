// 41h delete and the tree deletion's erase, 43h attributes, 36h free space, and the host
// path of a DOS path.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_held_directories.h"
#include "platform/dos/dos_listing_edits.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_search.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

Error EraseEntry(std::string_view path, bool refuseReadOnly, const FileIdentity* only) {
  NoteActivity();
  if (Error error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  if (where.name.empty()) return AccessDenied;  // a root
  if (!where.Exists()) return only != nullptr ? NoError : FileNotFound;
  EntryStatus status;
  if (Error error = StatEntry(where.hostPath, status)) return error;
  if (only != nullptr && (static_cast<std::uint64_t>(status.st.st_dev) != only->device ||
                          static_cast<std::uint64_t>(status.st.st_ino) != only->inode)) {
    return NoError;
  }
  // A symbolic link goes as a file, whatever it points to: only the link is removed.
  if (!status.isLink && S_ISDIR(status.st.st_mode)) return AccessDenied;
  // MS-DOS refuses to erase a file with the read-only attribute.
  if (refuseReadOnly && !status.broken && (status.st.st_mode & S_IWUSR) == 0) return AccessDenied;
  if (host::Unlink(where.hostPath.c_str()) != 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  std::string hostName(where.Entry().hostName);
  NoteEntryErased(where.listing, hostName);
  return NoError;
}

Error Delete(std::string_view path) {
  return EraseEntry(path, true);
}

Error EraseFound(const SearchRec& rec) {
  NoteActivity();
  FoundEntry found;
  if (!LastFound(rec, found) || found.parentFd < 0) return FileNotFound;
  const DriveRecord* drive = DriveAt(found.drive);
  if (drive != nullptr && drive->readOnly) return WriteProtected;
  const char* name = found.host.hostName.c_str();
  EntryStatus status;
  if (Error error = StatEntryAt(found.parentFd, name, status)) return error;
  if (!IsSameEntry(FoundHost{found.host.hostName, status.st, status.isLink}, found.host)) {
    return FileNotFound;
  }
  if (!status.isLink && S_ISDIR(status.st.st_mode)) return AccessDenied;
  if (host::UnlinkAt(found.parentFd, name, 0) != 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  NoteEntryErased(found.parentListing, found.host.hostName);
  return NoError;
}

Error SetFoundDirectoryWritable(const SearchRec& rec, bool writable) {
  NoteActivity();
  FoundEntry found;
  if (!LastFound(rec, found) || found.parentFd < 0 || found.host.isLink) return PathNotFound;
  const DriveRecord* drive = DriveAt(found.drive);
  if (drive != nullptr && drive->readOnly) return WriteProtected;
  Error error;
  int fd = EnterFoundDirectory(found, error);
  if (fd < 0) return error;
  mode_t mode = found.host.st.st_mode & 07777;
  if (writable) mode |= S_IWUSR;
  int result = host::FChmod(fd, mode);
  int err = errno;
  (void)host::CloseDirectory(fd);  // only read
  return result == 0 ? NoError : DosErrorFromErrno(err, HostCall::Other);
}

namespace {

// Holds the host file whose attributes `where` changes: the entry itself, or the
// file a symbolic link leads to, which must lie on the link's drive. A link may
// show a file outside its drive, but a change made on the drive never reaches one
// there. What is held is what was looked at: an entry that whoever may write in its
// directory swaps for a link meanwhile, or a link turned elsewhere, changes nothing
// else. `none` for a broken link: nothing of it can be changed.
Error HoldAttributeTarget(const ResolvedPath& where, HeldEntry& held, bool& none) {
  none = false;
  if (Error error = HoldEntry(where.hostPath, false, held)) return error;
  if (!held.status.isLink) return NoError;
  HeldEntry file;
  if (HoldEntry(where.hostPath, true, file) != NoError) {
    none = true;
    return NoError;
  }
  // Where the held file lies now, not where its link's name led before.
  char resolved[PATH_MAX];
  const DriveRecord* drive = DriveAt(where.drive);
  char root[PATH_MAX];
  if (host::RealPath(file.path.c_str(), resolved) == nullptr || drive == nullptr ||
      host::RealPath(drive->root.c_str(), root) == nullptr || !IsAtOrBelow(resolved, root)) {
    return AccessDenied;
  }
  std::swap(held.fd, file.fd);
  std::swap(held.status, file.status);
  std::swap(held.path, file.path);
  return NoError;
}

}  // namespace

Error GetAttributes(std::string_view path, std::uint8_t& attr) {
  NoteActivity();
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  if (!where.Exists()) return FileNotFound;
  if (where.name.empty()) {
    attr = Directory;  // a root has no entry of its own to carry more
    return NoError;
  }
  EntryStatus status;
  if (Error error = StatEntry(where.hostPath, status)) return error;
  attr = AttributesOf(where.hostPath, where.Entry().hostName, status);
  return NoError;
}

Error CheckEntry(std::string_view path) {
  NoteActivity();
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  return where.Exists() ? NoError : FileNotFound;
}

Error SetAttributes(std::string_view path, std::uint8_t attr) {
  NoteActivity();
  if (Error error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  if (where.name.empty()) return AccessDenied;  // a root keeps its mode
  if (!where.Exists()) return FileNotFound;
  HeldEntry held;
  bool none = false;
  if (Error error = HoldAttributeTarget(where, held, none)) return error;
  if (none) return NoError;
  return ChangeHeldAttributes(held, where.Entry().hostName, attr);
}

DiskSpace GetDiskSpace(int drive) {
  NoteActivity();
  int index = drive == 0 ? CurrentDriveIndex() : drive - 1;
  const DriveRecord* record = DriveAt(index);
  struct statvfs fs;
  // A root whose watched listing is kept was read and has not changed since: it is
  // ready without asking the host again (the room test runs once per file copied).
  if (record == nullptr || !(HasKeptRoot(index) || IsDriveReady(*record)) ||
      host::StatVfs(record->root.c_str(), &fs) != 0) {
    return {-1, -1};
  }
  auto unit = static_cast<std::int64_t>(fs.f_frsize);
  return {static_cast<std::int64_t>(fs.f_blocks) * unit, static_cast<std::int64_t>(fs.f_bavail) * unit};
}

Error HostPath(std::string_view dosPath, std::string& hostPath) {
  NoteActivity();
  ResolvedPath where;
  if (Error error = ResolvePath(dosPath, LastPart::Name, where)) return error;
  hostPath = ShownHostPath(where.hostPath);
  return NoError;
}

Error EntryHostPath(std::string_view dosPath, std::string& hostPath) {
  ResolvedPath where;
  if (Error error = ResolvePath(dosPath, LastPart::Name, where)) return error;
  if (!where.Exists()) return FileNotFound;
  hostPath = ShownHostPath(where.hostPath);
  return NoError;
}

}  // namespace dos
