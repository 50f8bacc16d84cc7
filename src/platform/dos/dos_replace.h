// Writing a copy that appears only when it is whole: the platform's service for a
// copy that must never leave a partial destination behind.
//
// MS-DOS can only create (or truncate) a file in place, so a failure in the middle
// of a copy would leave half a file, and the old content of a file copied over would
// be gone. A replacement is written instead where nobody sees it (dos_placement.h)
// and takes the destination's name only once it has all its bytes, its date and its
// attributes, and has been closed without error. Until then the destination is
// exactly what it was, or absent; a failure, and the end of the process, leave
// nothing behind.
//
// Who may read the copy: a new copy has its source's permission bits (less the
// umask, as cp gives them), and an existing file that is replaced keeps its owner,
// group, permission bits and access list, as it is the same file to its owner; the
// DOS attributes come on top (read-only takes every write permission away). A file
// the host will not let the copy give its owner or group, its access list, or its
// mode without widening it, is not replaced at all.
//
// No file outside the drives is changed: a destination that is a symbolic link to
// a file inside a drive has that file replaced (the link stays a link), but a link
// to a file outside every drive is itself replaced by the copy, and its file stays
// as it was.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"

namespace dos {

// Why a replacement was refused where the host would have made it.
enum class ReplaceRefusal : std::uint8_t {
  None,
  SameFile,      // `path` is a file open through another handle: the copy's own source
  OwnerNotKept,  // the file's owner, group or mode could not be kept
};

// Opens a replacement for the file `path`, to be a copy of the file open under
// `source` (`path` may exist: it is then replaced whole at commit, also when it is
// read-only, and keeps its host name; a new file gets its host name as Create gives
// it). The handle reads and writes like one of Create. Errors: 150 a read-only
// drive, 152 not ready, 3 a directory of the path missing, 5 a directory or a
// non-regular file of that name, a case twin on the host, no permission, and the
// refusals that `refusal` names; 101 the disk is full; 4 no handle free; 6
// `source` is not open. For a move (`moving`), a new file is the source itself in
// another place: it gets the source's owner and group too, where the host lets it,
// and its access list (as mv gives them).
[[nodiscard]] Error CreateReplacement(std::string_view path, Handle source, Handle& handle,
                                      ReplaceRefusal& refusal, bool moving = false);

// Copies the next piece of `source` (the handle CreateReplacement was given) into
// the replacement, from where each stands: by the host's own copy where the two
// file systems allow it (a reflink on btrfs and xfs), else read and written through
// `buffer` of `size` bytes; the holes of a sparse source
// are passed, so the copy stays sparse. `done` is how far the source went on, at
// most `most` bytes; 0 at its end, when the replacement has the source's length.
// Errors: 101 the disk (or the quota) is full, read and write faults, 6 handles.
[[nodiscard]] Error CopyPiece(Handle source, Handle replacement, void* buffer, std::uint32_t size,
                              std::int64_t most, std::int64_t& done);

// Puts the replacement of `handle` in its place with attribute `attr` (read-only,
// hidden, system, archive), its data and its name flushed to the disk when
// `flush` is set or when it replaces an existing file, and closes the handle. An
// error of any step (attributes, flush, close, link or rename; 101 a full disk)
// discards the replacement and leaves the destination as it was.
[[nodiscard]] Error CommitReplacement(Handle handle, std::uint8_t attr, bool flush);

// Discards the replacement of `handle` and closes the handle; the destination stays
// as it was. Nothing to report: nothing of the replacement is left either way.
void AbandonReplacement(Handle handle);

// Whether a replacement of `path` would replace the symbolic link itself: a link to
// a file outside every drive. False for anything else, also for what does not exist.
[[nodiscard]] Error IsLinkOutsideDrives(std::string_view path, bool& outside);

// Tests: discards every replacement still open, as AbandonReplacement does, also
// one whose handle was closed already: its slot would otherwise outlive it and be
// taken for the replacement of the next file given that handle number.
void AbandonAllReplacements();

// Erases the source of a finished move in one step, whatever its read-only bit:
// MS-DOS needs the bit cleared first, and a program ended between the two would
// leave the source with an attribute it never had. Errors as Delete's, but never
// for the read-only bit.
[[nodiscard]] Error DeleteMovedFile(std::string_view path);

// The same for the source of a move that copied the file `moved`: only that file
// goes. A new version that another program saved under its name meanwhile (written
// aside and renamed over it) stays, and a source already gone is no error.
[[nodiscard]] Error DeleteMovedFile(std::string_view path, const FileIdentity& moved);

// Whether `first` and `second` name the same host file (the same device and
// inode, following links), as a link and its target do, or two names of one file.
// False when either does not exist. Errors as Open's for a path that cannot be
// resolved.
[[nodiscard]] Error IsSameHostFile(std::string_view first, std::string_view second, bool& same);

}  // namespace dos
