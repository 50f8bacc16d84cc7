/*
 * Removes one name from its directory, once the drive, the path and the kind of entry have each
 * had the chance to refuse.
 */
#include "platform/dos_erase.h"

#include <cerrno>

#include "platform/activity.h"
#include "platform/dos.h"
#include "platform/dos_attributes.h"
#include "platform/dos_errors.h"
#include "platform/dos_paths.h"
#include "platform/host_calls.h"

namespace dos {

int EraseEntry(std::string_view path) {
  NoteActivity();
  if (int error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (int error = ResolvePath(path, LastPart::Name, where)) return error;
  if (where.name.empty()) return AccessDenied;  // a root
  if (!where.Exists()) return FileNotFound;
  EntryStatus status;
  if (int error = StatEntry(where.hostPath, status)) return error;
  // The link test comes first, so a link to a directory goes on to be unlinked and only a real
  // directory is refused.
  if (!status.isLink && S_ISDIR(status.st.st_mode)) return AccessDenied;
  if (host::Unlink(where.hostPath.c_str()) != 0) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  return NoError;
}

}  // namespace dos
