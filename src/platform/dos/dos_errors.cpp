#include "platform/dos/dos_errors.h"

#include <cerrno>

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
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    case ENOMEDIUM:
    case ENODEV:
    case ESTALE:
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

}  // namespace dos
