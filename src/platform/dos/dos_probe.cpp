// The write test's file without a name, for a directory that keeps every name.
#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

namespace {

// The host directory of the DOS directory `path`; empty when it names none.
std::string HostDirectoryOf(std::string_view path, Error& error) {
  ResolvedPath where;
  error = ResolvePath(path, LastPart::Name, where);
  if (!error && !where.Exists()) error = PathNotFound;
  return error ? std::string() : where.hostPath;
}

}  // namespace

bool KeepsEveryName(std::string_view path) {
  NoteActivity();
  Error error;
  std::string host = HostDirectoryOf(path, error);
  if (error) return false;
  int fd = host::OpenDirectory(host.c_str());
  if (fd < 0) return false;
  int flags = 0;
  bool kept = host::GetInodeFlags(fd, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
  (void)host::CloseDirectory(fd);  // only read
  return kept;
}

Error ProbeUnnamedFile(std::string_view path) {
  NoteActivity();
  if (Error error = RefuseReadOnlyDrive(path)) return error;
  Error error;
  std::string host = HostDirectoryOf(path, error);
  if (error) return error;
  int fd = host::Open(host.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    int err = errno;
    if (err == EOPNOTSUPP || err == EISDIR || err == EINVAL) return InvalidFunction;
    return NotReadyWhenGone(DosErrorFromErrno(err, HostCall::Other), DriveOfPath(path));
  }
  // Nothing was written and nothing has a name: its close can lose nothing.
  (void)host::Close(fd);
  return NoError;
}

}  // namespace dos
