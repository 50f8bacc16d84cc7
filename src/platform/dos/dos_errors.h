// How host failures (errno) become MS-DOS error codes.
//
// The same errno means different things to different services: a missing
// entry is "file not found" (2) when it was the last component of the path and
// "path not found" (3) when it was a directory on the way, and an I/O error is a
// read or a write fault depending on the call.
#pragma once

#include "platform/dos/dos_error_codes.h"

namespace dos {

// What the failing host call was doing.
enum class HostCall {
  OpenEntry,   // acting on the last component of a path (open, delete, stat)
  WalkPath,    // acting on a directory of the path
  ReadData,    // read(2)
  WriteData,   // write(2), ftruncate(2)
  Other,       // anything else (rename, mkdir, attribute changes, ...)
};

// The MS-DOS code for `err` (an errno value) raised by `call`. Never 0.
Error DosErrorFromErrno(int err, HostCall call);

// `error` as a call on drive `drive` (0 = A:) reports it: a read fault, write
// fault or general failure of a drive whose root no longer lists is "drive not
// ready" (152), as MS-DOS reports a floppy taken out. A network drive whose server
// went away and a FUSE drive whose daemon ended fail every call with EIO or
// ENOTCONN, while a disk with a bad block still lists its root. Other codes, and
// an unknown drive (-1), pass unchanged.
Error NotReadyWhenGone(Error error, int drive);

// Whether `error` is one of a disk that fails: not ready, or a read fault, write
// fault or general failure.
bool IsDiskFault(Error error);

}  // namespace dos
