// 3Dh open, 3Ch create and 5Bh create new.
//
// Only regular files open. Every host open is non-blocking until fstat has shown
// a regular file, so a fifo or a device never holds the program up.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_listing_edits.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

// The existing regular file `where` names, or the error of what it is.
Error CheckExistingFile(const ResolvedPath& where, EntryStatus& status) {
  if (where.name.empty()) return AccessDenied;  // a root
  if (Error error = StatEntry(where.hostPath, status)) return error;
  if (status.broken || !S_ISREG(status.st.st_mode)) return AccessDenied;
  return NoError;
}

// The host name a new file called `where.name` gets: that of an open file of the
// same DOS name (a copy keeps its source's name), else the name in lower case.
std::string HostNameForNew(const ResolvedPath& where) {
  const std::string* kept = HostNameOfOpen(where.name);
  if (kept != nullptr && !FindHostName(where.listing, *kept)) return *kept;
  return NewHostName(where.name);
}

namespace {

// Opens `hostPath` with `flags`, non-blocking; anything but a regular file is
// refused with 5. `st` is the file's status.
int OpenRegular(const std::string& hostPath, int flags, mode_t mode, int& fd, struct stat& st) {
  fd = host::Open(hostPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return errno;
  // A disk that fails the status is its fault, not a refusal of the entry.
  int err = host::Fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EACCES;
  if (err != 0) {
    host::Close(fd);
    fd = -1;
    // An exclusive create made the file itself: a failed create leaves none.
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) host::Unlink(hostPath.c_str());
    return err;
  }
  // The descriptor stays non-blocking. Reads of files on disk never block anyway,
  // but some files of /proc and /sys that look regular never end (kmsg, trace
  // pipes): a read of one that would wait finds no more data instead of hanging.
  return 0;
}

// The host refuses to open a file for writing that it may still let be read.
bool IsWriteRefusal(int err) {
  return err == EACCES || err == EPERM || err == ETXTBSY || err == EROFS;
}

Error Register(int fd, const struct stat& st, Error writeRefusal, const ResolvedPath& where,
               std::string_view dosName, const std::string& hostName, Handle& handle) {
  OpenFile file;
  file.fd = fd;
  file.status = st;
  file.writeRefusal = writeRefusal;
  file.drive = where.drive;
  std::memcpy(file.dosName, dosName.data(), std::min(dosName.size(), sizeof file.dosName - 1));
  file.hostName = hostName;
  if (AddOpenFile(file, handle)) return NoError;
  host::Close(fd);
  return TooManyOpenFiles;
}

Error TruncateExisting(const ResolvedPath& where, std::uint8_t attr, Handle& handle) {
  EntryStatus status;
  if (Error error = CheckExistingFile(where, status)) return error;
  if ((status.st.st_mode & S_IWUSR) == 0) return AccessDenied;
  // Drives can overlap on the host, so a copy may name its own open source under
  // another drive: truncating it would lose the data about to be copied.
  if (IsHostFileOpen(static_cast<std::uint64_t>(status.st.st_dev),
                     static_cast<std::uint64_t>(status.st.st_ino))) {
    return AccessDenied;
  }
  int fd;
  struct stat st;
  if (int err = OpenRegular(where.hostPath, O_RDWR, 0, fd, st)) {
    return DosErrorFromErrno(err, HostCall::OpenEntry);
  }
  ListedEntry entry = where.Entry();
  // The attributes first: when the host refuses them, the old contents are
  // still there and the create fails as a whole.
  if (Error error = ChangeAttributes(where.hostPath, entry.hostName, attr | Archive)) {
    host::Close(fd);
    return error;
  }
  if (host::Ftruncate(fd, 0) != 0) {
    int err = errno;
    host::Close(fd);
    return DosErrorFromErrno(err, HostCall::WriteData);
  }
  return Register(fd, st, NoError, where, entry.dosName, std::string(entry.hostName), handle);
}

Error CreateFresh(ResolvedPath& where, std::uint8_t attr, bool createNew, Handle& handle) {
  if (where.name.empty()) return AccessDenied;
  std::string hostName = HostNameForNew(where);
  // The host name is taken by an entry of another DOS name (a case twin).
  if (FindHostName(where.listing, hostName)) return createNew ? FileExistsError : AccessDenied;
  std::string hostPath = JoinHostPath(where.hostDirectory, hostName);
  int fd;
  struct stat st;
  if (int err = OpenRegular(hostPath, O_RDWR | O_CREAT | O_EXCL, 0666, fd, st)) {
    if (err == EEXIST) return createNew ? FileExistsError : AccessDenied;
    return DosErrorFromErrno(err, HostCall::Other);
  }
  // MS-DOS sets archive on every file it writes; only the other bits are asked for.
  // A file whose attributes the host refused is not left behind half made.
  if (Error error = ChangeAttributes(hostPath, hostName, attr | Archive)) {
    host::Close(fd);
    host::Unlink(hostPath.c_str());
    DropKeptListing(where.listing.id);
    return error;
  }
  NoteEntryMade(where.listing, hostName, DT_REG);
  return Register(fd, st, NoError, where, where.name, hostName, handle);
}

Error CreateFile(std::string_view path, std::uint8_t attr, bool createNew, Handle& handle) {
  NoteActivity();
  if (Error error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  if (!HasFreeHandle()) return TooManyOpenFiles;
  if (where.entry >= 0) return createNew ? FileExistsError : TruncateExisting(where, attr, handle);
  return CreateFresh(where, attr, createNew, handle);
}

}  // namespace

Error Open(std::string_view path, std::uint8_t mode, Handle& handle) {
  NoteActivity();
  std::uint8_t access = mode & 0x07;  // the sharing and inheritance bits do not apply
  if (access > OpenForBoth) return InvalidAccessCode;
  Error driveRefusal = RefuseReadOnlyDrive(path);
  if (driveRefusal == DriveNotReady) return driveRefusal;
  bool readOnlyDrive = static_cast<bool>(driveRefusal);
  if (readOnlyDrive && access == OpenForWriting) return WriteProtected;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  if (!where.Exists()) return FileNotFound;
  // A plain file by its listing, opened only to be read, needs no look before the
  // open: the open shows what it is (and refuses, without a wait, a fifo or a
  // device put in its place meanwhile). Any other needs its mode, or must not be
  // opened at all.
  bool plainToRead = access == OpenForReading && !where.name.empty() && where.Entry().type == DT_REG;
  EntryStatus status{};
  if (!plainToRead) {
    if (Error error = CheckExistingFile(where, status)) return error;
  }
  bool readOnlyFile = !plainToRead && (status.st.st_mode & S_IWUSR) == 0;
  if (access == OpenForWriting && readOnlyFile) return AccessDenied;
  if (!HasFreeHandle()) return TooManyOpenFiles;
  // Mode 2 on what cannot be written opens for reading; writes then fail. A
  // handle opened for reading refuses writes as MS-DOS does, with 5.
  Error refusal = readOnlyDrive ? WriteProtected
                : readOnlyFile || access == OpenForReading ? AccessDenied : NoError;
  int flags = refusal != NoError ? O_RDONLY
              : access == OpenForWriting ? O_WRONLY : O_RDWR;
  int fd;
  struct stat st;
  int err = OpenRegular(where.hostPath, flags, 0, fd, st);
  // The write bit is not all: other users' files, immutable files, running
  // programs and read-only file systems refuse writing too.
  if (IsWriteRefusal(err) && access == OpenForBoth && flags == O_RDWR) {
    refusal = err == EROFS ? WriteProtected : AccessDenied;
    err = OpenRegular(where.hostPath, O_RDONLY, 0, fd, st);
  }
  if (err != 0) return DosErrorFromErrno(err, HostCall::OpenEntry);
  ListedEntry entry = where.Entry();
  return Register(fd, st, refusal, where, entry.dosName, std::string(entry.hostName), handle);
}

Error Create(std::string_view path, std::uint8_t attr, Handle& handle) {
  return CreateFile(path, attr, false, handle);
}

Error CreateNew(std::string_view path, std::uint8_t attr, Handle& handle) {
  return CreateFile(path, attr, true, handle);
}

}  // namespace dos
