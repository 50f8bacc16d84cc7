// The attribute byte of a host entry, and how it is changed.
//
// Read-only is the owner's write permission. Hidden is a dot name, or the stored
// bit. System, archive and hidden of other names are stored in the extended
// attribute user.DOSATTRIB as "0x" and hex digits (the form other DOS emulators
// and file servers write); without a stored value a regular file has archive set.
// Entries that are neither regular files nor directories (fifos, sockets,
// devices, broken symbolic links) show the system bit; symbolic links show what
// they point to.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_error_codes.h"

namespace dos {

// What a host entry shows.
struct EntryStatus {
  struct stat st;  // the link target's status, or the entry's own for a broken link
  bool isLink;     // the entry is a symbolic link
  bool broken;     // a symbolic link whose target cannot be reached
};

// Errors as for the last component of a path (2 missing, 3 a directory on the way).
Error StatEntry(const std::string& hostPath, EntryStatus& status);

// The same for the entry `name` of the open directory `directory`. With
// `mountRoot`, that gets whether the entry itself (not what a link points to) is
// the root of a mount, learnt in the same question to the host.
Error StatEntryAt(int directory, const char* name, EntryStatus& status, bool* mountRoot = nullptr);

// The attribute byte of the entry `hostPath` (host name `hostName`).
std::uint8_t AttributesOf(const std::string& hostPath, std::string_view hostName,
                          const EntryStatus& status);

// The same for the entry `hostName` of the open directory `directory` (at
// `directoryPath`), its stored value read relative to that directory where the
// host can (Linux 6.13 on), else by the path.
std::uint8_t AttributesAt(int directory, const std::string& directoryPath, std::string_view hostName,
                          const EntryStatus& status);

// The attribute byte of the open file `fd` (host name `hostName`) whose mode was
// `st`: as AttributesOf, its stored value read through the descriptor.
std::uint8_t AttributesOfOpen(int fd, std::string_view hostName, const struct stat& st);

// Sets `attr` on the regular file `fd` just made (host name `hostName`), which has
// no stored value yet and is writable by its owner: the stored value where the
// bits are not the default, then the write permissions taken away for read-only.
Error SetFreshAttributes(int fd, std::string_view hostName, std::uint8_t attr);

// An entry held open without its data (O_PATH) while its attributes change: `path`
// reaches exactly that entry through the process's descriptors, whatever another
// program puts under its name meanwhile (where /proc is missing, it is the entry's
// host path again). Closed when it goes.
struct HeldEntry {
  int fd = -1;
  EntryStatus status{};  // of the entry held (isLink: a link held as such)
  std::string path;
  HeldEntry() = default;
  ~HeldEntry();
  HeldEntry(const HeldEntry&) = delete;
  HeldEntry& operator=(const HeldEntry&) = delete;
};

// Holds the entry `hostPath` names: what a symbolic link points to when
// `followLink`, else a link itself. Errors as for the last component of a path.
Error HoldEntry(const std::string& hostPath, bool followLink, HeldEntry& held);

// Sets read-only, hidden, system and archive to those of `attr` (other bits are
// ignored). Touches the host only where a bit changes; the default bits (archive
// only for a file, none for a directory) remove the stored value. The entry is
// held from its first look to its last change; a link's file takes the change.
Error ChangeAttributes(const std::string& hostPath, std::string_view hostName, std::uint8_t attr);

// The same for the held entry `held` (never a link), whose host name is `hostName`.
Error ChangeHeldAttributes(const HeldEntry& held, std::string_view hostName, std::uint8_t attr);

// After a rename of an entry from the host name `oldName` to `newName`, now at
// `hostPath`: a dot name, hidden by its name alone, that lost its dot gets the
// hidden bit stored, so that the entry keeps its attributes as a file renamed by
// MS-DOS does. Nothing to do for other names, and for a symbolic link (whose stored
// value would be its target's). Errors as ChangeAttributes'.
Error KeepHiddenOfDotName(const std::string& hostPath, std::string_view oldName, std::string_view newName);

// The stored value of `fromFd`, if any, onto `toFd` (for a file moved by copying).
// 0, or the errno of the failure; a file system that cannot hold extended
// attributes on either side is no failure.
int CopyStoredAttributes(int fromFd, int toFd);

// The access list (POSIX ACL) of the file `fromFd`, or of `fromPath` when `fromFd`
// is -1, onto `toFd`: who else may read or write the file beyond what its mode
// tells, named users denied included. To be followed by the mode, which the list
// sets too. 0 when there is none or it is on; else the errno of the failure. A
// destination that keeps no lists fails only where the list is `required` (a file
// replaced in place of one that had it); a move there goes on without it, as mv's.
// `copied`, when given, tells whether a list was set.
int CopyAccessList(int fromFd, const char* fromPath, int toFd, bool required, bool* copied = nullptr);

}  // namespace dos
