// How a DOS path becomes a host path.
//
// The path is cut into components at \ and /, after an optional drive letter and
// colon; a relative path starts at the drive's current directory. "." and ".."
// are resolved lexically, inside the drive and never above its root. Every other
// component is cut to 8.3 and matched against the DOS names of its directory, and
// the host path is built only from the host names of entries actually listed: no
// DOS path leads out of its drive except through a symbolic link that stands
// inside it.
//
// A path whose directory is, or lies below, a folder held as a current directory
// or as the selector's choice (dos_held_directories.h) is walked from that folder
// itself: its host path starts with the folder's /proc/self/fd path. Such a folder
// that is gone, or was moved out of its drive, is a directory that does not exist.
// Every other path is walked from the drive's root by its name; a root whose name
// now leads through a link to another folder is a drive that is not ready.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/dos/dos_error_codes.h"
#include "platform/dos/dos_listing.h"

namespace dos {

// What the last component of a path is.
enum class LastPart {
  Name,     // a name; "." and ".." resolve, so the path may end up naming a root
  Pattern,  // a find pattern with * and ?; kept as it is and not looked up
};

struct ResolvedPath {
  int drive = 0;               // 0 = A:
  std::string dosDirectory;    // the directory holding the last part: "" root, "A\B"
  std::string hostDirectory;   // its host path
  Listing listing;             // its entries, as listed for this resolution
  std::string name;            // the last part cut to 8.3; "" when the path is a root
  int entry = -1;              // the record in listing of the entry called `name`; -1 none
  std::string hostPath;        // that entry's host path, or the one a new entry of
                               // that name gets; the root's host path for a root
  bool tooLong = false;        // refused because the directory part is too long
  bool Exists() const { return entry >= 0 || name.empty(); }
  ListedEntry Entry() const { return RecordEntry(*listing.contents, static_cast<std::uint32_t>(entry)); }
};

// The drive a path names (0 = A:): its drive letter, or the current drive.
int DriveOfPath(std::string_view path);

// 150 when the drive of `path` is configured read-only, else NoError (before
// anything on the host is changed). A read-only drive that is not ready gives
// 152: without its disk a drive cannot tell whether the disk is write-protected.
Error RefuseReadOnlyDrive(std::string_view path);

// Resolves `path`. Errors: 3 an unknown drive, an illegal component, a directory
// of the path missing or not a directory, or a directory part longer than
// DosPathLimit; 152 the drive is not ready; 5 a directory that cannot be listed.
// A last part that does not exist is no error (entry stays -1).
Error ResolvePath(std::string_view path, LastPart mode, ResolvedPath& out);

// The program removed or renamed the entry `hostName` of the directory `id`: a
// resolution that went through it is walked again.
void ForgetResolvedThrough(DirectoryId id, std::string_view hostName);

// The root of drive `drive` was resolved and listed, and its listing is kept and
// watched: it is there and readable, without a host call.
bool HasKeptRoot(int drive);

// The host path of the directory `dosDirectory` ("" root, "A\B") of drive `drive`.
Error ResolveDosDirectory(int drive, std::string_view dosDirectory, std::string& hostPath);

// The longest leading part of `dosDirectory` ("A\B") that is an existing
// directory of drive `drive`; all of it (when its names are valid) when the drive
// is not ready, since nothing can be known then.
std::string NearestExistingDirectory(int drive, std::string_view dosDirectory);

struct HeldDirectory;  // dos_held_directories.h

// The held folder can still be reached in its drive: gone, or moved out of the
// drive, it cannot.
bool HeldStillInDrive(HeldDirectory& held);

// The entry `hostPath` is, or holds, the current directory of a drive.
bool HoldsCurrentDirectory(const std::string& hostPath);

// The directory of status `directory` is itself the current directory of a drive
// (by device and inode). For an empty directory this is all HoldsCurrentDirectory
// can find, at a stat a drive instead of the real paths of them all.
bool IsCurrentDirectoryOfADrive(const struct stat& directory);

// The host name a new entry called `dosName` gets: its UTF-8 form in lower case.
std::string NewHostName(std::string_view dosName);

struct EntryStatus;  // dos_attributes.h

// The host name a new file called `where.name` gets: that of an open file of the
// same DOS name (a copy keeps its source's name), else NewHostName.
std::string HostNameForNew(const ResolvedPath& where);

// The existing regular file `where` names (its status in `status`), or the error
// of what it is: 5 for a root, a directory, a device or a dangling link.
Error CheckExistingFile(const ResolvedPath& where, EntryStatus& status);

struct FileIdentity;  // dos.h

// Erases the file (or symbolic link) `path` names, as Delete does; a read-only file
// is refused only with `refuseReadOnly` (the erase of a moved file's source goes
// in one step, never through clearing its bit first). With `only`, only that file
// goes: a name that holds another one now, or none, is left as it is (NoError).
Error EraseEntry(std::string_view path, bool refuseReadOnly, const FileIdentity* only = nullptr);

}  // namespace dos
