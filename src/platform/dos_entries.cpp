// 41h delete and the tree deletion's erase, 43h attributes, 36h free space, and the host
// path of a DOS path.
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/activity.h"
#include "platform/dos.h"
#include "platform/dos_attributes.h"
#include "platform/dos_drive_table.h"
#include "platform/dos_errors.h"
#include "platform/dos_paths.h"
#include "platform/dos_search.h"
#include "platform/host_calls.h"

namespace dos {

int Delete(std::string_view path) {
  NoteActivity();
  if (int error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (int error = ResolvePath(path, LastPart::Name, where)) return error;
  if (where.name.empty()) return AccessDenied;  // a root
  if (!where.Exists()) return FileNotFound;
  EntryStatus status;
  if (int error = StatEntry(where.hostPath, status)) return error;
  // A symbolic link goes as a file, whatever it points to: only the link is removed.
  if (!status.isLink && S_ISDIR(status.st.st_mode)) return AccessDenied;
  // MS-DOS refuses to erase a file with the read-only attribute.
  if (!status.broken && (status.st.st_mode & S_IWUSR) == 0) return AccessDenied;
  if (host::Unlink(where.hostPath.c_str()) != 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  return NoError;
}

int EraseFound(const SearchRec& rec) {
  NoteActivity();
  FoundEntry found;
  if (!LastFound(rec, found)) return FileNotFound;
  const DriveRecord* drive = DriveAt(found.drive);
  if (drive != nullptr && drive->readOnly) return WriteProtected;
  EntryStatus status;
  if (int error = StatEntry(found.hostPath, status)) return error;
  if (!IsSameEntry(FoundHost{found.host.hostName, status.st, status.isLink}, found.host)) {
    return FileNotFound;
  }
  if (!status.isLink && S_ISDIR(status.st.st_mode)) return AccessDenied;
  if (host::Unlink(found.hostPath.c_str()) != 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  return NoError;
}

int GetAttributes(std::string_view path, std::uint8_t& attr) {
  NoteActivity();
  ResolvedPath where;
  if (int error = ResolvePath(path, LastPart::Name, where)) return error;
  if (!where.Exists()) return FileNotFound;
  if (where.name.empty()) {
    attr = Directory;  // a root has no entry of its own to carry more
    return NoError;
  }
  EntryStatus status;
  if (int error = StatEntry(where.hostPath, status)) return error;
  attr = AttributesOf(where.hostPath, where.Entry().hostName, status);
  return NoError;
}

int SetAttributes(std::string_view path, std::uint8_t attr) {
  NoteActivity();
  if (int error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (int error = ResolvePath(path, LastPart::Name, where)) return error;
  if (where.name.empty()) return AccessDenied;  // a root keeps its mode
  if (!where.Exists()) return FileNotFound;
  return ChangeAttributes(where.hostPath, where.Entry().hostName, attr);
}

DiskSpace GetDiskSpace(int drive) {
  NoteActivity();
  const DriveRecord* record = DriveAt(drive == 0 ? CurrentDriveIndex() : drive - 1);
  struct statvfs fs;
  if (record == nullptr || !IsDriveReady(*record) || host::StatVfs(record->root.c_str(), &fs) != 0) {
    return {-1, -1};
  }
  auto unit = static_cast<std::int64_t>(fs.f_frsize);
  return {static_cast<std::int64_t>(fs.f_blocks) * unit, static_cast<std::int64_t>(fs.f_bavail) * unit};
}

int HostPath(std::string_view dosPath, std::string& hostPath) {
  NoteActivity();
  ResolvedPath where;
  if (int error = ResolvePath(dosPath, LastPart::Name, where)) return error;
  hostPath = where.hostPath;
  return NoError;
}

}  // namespace dos
