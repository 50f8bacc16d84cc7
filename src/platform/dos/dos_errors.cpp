#include "platform/dos/dos_errors.h"

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drive_table.h"

namespace dos {

int DosErrorFromErrno(int err, HostCall call) {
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
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    case ENOMEDIUM:
    case ENODEV:
    case ESTALE:     // a handle of a network file system whose server lost it
    case ENOTCONN:   // a FUSE drive whose daemon has ended
      return DriveNotReady;
    case EIO:
      // The critical errors "write fault" (0Ah) and "read fault" (0Bh), offset by
      // 150 as the file functions report them; "general failure" otherwise.
      if (call == HostCall::ReadData) return ReadFault;
      if (call == HostCall::WriteData) return WriteFault;
      return GeneralFailure;
    case EBADF:
      return InvalidHandle;
    default:
      return AccessDenied;
  }
}

bool IsDiskFault(int error) {
  return error == DriveNotReady || error == ReadFault || error == WriteFault || error == GeneralFailure;
}

int NotReadyWhenGone(int error, int drive) {
  if (error == DriveNotReady || !IsDiskFault(error) || drive < 0) return error;
  const DriveRecord* record = DriveAt(drive);
  return record != nullptr && !IsDriveReady(*record) ? DriveNotReady : error;
}

}  // namespace dos
