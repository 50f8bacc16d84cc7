#include "platform/dos/dos_errors.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "platform/dos/dos_drive_table.h"
#include "platform/host/host_calls.h"

namespace dos {

Error DosErrorFromErrno(int err, HostCall call) {
  switch (err) {
    case ENOENT:
      return call == HostCall::OpenEntry ? FileNotFound : PathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
      return AccessDenied;
    case EROFS:
      return WriteProtected;
    case ENOSPC:
    case EDQUOT:
      // The disk, its inodes or the user's quota are full: how a full disk shows
      // to a program of MS-DOS, whatever the call that met it.
      return DiskWriteError;
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    case ENOMEDIUM:
    case ENODEV:
    case ESTALE:        // a handle of a network file system whose server lost it
    case ENOTCONN:      // a FUSE drive whose daemon has ended
    case ECONNABORTED:  // a call that was waiting on it then
      return DriveNotReady;
    case EIO:
      // The critical errors "write fault" (0Ah) and "read fault" (0Bh) as the file
      // functions report them; "general failure" otherwise.
      if (call == HostCall::ReadData) return ReadFault;
      if (call == HostCall::WriteData) return WriteFault;
      return GeneralFailure;
    case EBADF:
      return InvalidHandle;
    default:
      return AccessDenied;
  }
}

bool IsDiskFault(Error error) {
  return error == DriveNotReady || error == ReadFault || error == WriteFault || error == GeneralFailure;
}

Error NotReadyWhenGone(Error error, int drive) {
  if (error == DriveNotReady || !IsDiskFault(error) || drive < 0) return error;
  const DriveRecord* record = DriveAt(drive);
  if (record == nullptr) return error;
  // Opening a directory of sshfs does not reach its server; its file system's
  // figures do.
  struct statvfs fs;
  bool answers = IsDriveReady(*record) && host::StatVfs(record->root.c_str(), &fs) == 0;
  return answers ? error : DriveNotReady;
}

}  // namespace dos
