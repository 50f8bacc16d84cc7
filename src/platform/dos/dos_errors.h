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

}  // namespace dos
