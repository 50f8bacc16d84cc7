// Writing a file that appears only when it is whole: the platform's service for a
// copy that must never leave a partial destination behind.
//
// MS-DOS can only create (or truncate) a file in place, so a failure in the middle
// of a copy would leave half a file, and the old content of a file copied over would
// be gone. A replacement is written instead into a fresh file with no name in the
// destination's directory (O_TMPFILE; a hidden temporary name where the host file
// system cannot do that), and it takes the destination's name only once it has all
// its bytes, its date and its attributes, and has been closed without error: a new
// name is linked to it, an existing file is replaced by one rename. Until then the
// destination is exactly what it was, or absent; a failure, and the end of the
// process, leave nothing behind.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"

namespace dos {

// Opens a replacement for the file `path` (which may exist: it is then replaced
// whole at commit, also when it is read-only, and keeps its host name; a new file
// gets its host name as Create gives it). The handle reads and writes like one of
// Create. Errors: 150 a read-only drive, 152 not ready, 3 a directory of the path
// missing, 5 a directory or a non-regular file of that name, a case twin on the
// host, a file open through another handle (the source of a copy onto itself), no
// permission; 4 no handle free. `expectedSize`, when above 0, is room taken for
// the data at once, as far as the host can (writes ending inside a page then go
// faster); it does not change the file's size.
[[nodiscard]] Error CreateReplacement(std::string_view path, Handle& handle, std::int64_t expectedSize = 0);

// Puts the replacement of `handle` in its place with attribute `attr` (read-only,
// hidden, system, archive), its data and its name flushed to the disk when
// `flush` is set or when it replaces an existing file, and closes the handle. An error of any step (attributes, flush, close, link
// or rename) discards the replacement and leaves the destination as it was.
[[nodiscard]] Error CommitReplacement(Handle handle, std::uint8_t attr, bool flush);

// Discards the replacement of `handle` and closes the handle; the destination stays
// as it was. Nothing to report: nothing of the replacement is left either way.
void AbandonReplacement(Handle handle);

// Erases the source of a finished move in one step, whatever its read-only bit:
// MS-DOS needs the bit cleared first, and a program ended between the two would
// leave the source with an attribute it never had. Errors as Delete's, but never
// for the read-only bit.
[[nodiscard]] Error DeleteMovedFile(std::string_view path);

// Whether `first` and `second` name the same host file (the same device and
// inode), as they can through a new name equal to the old or through two drives
// that share host folders. False when either does not exist. Errors as Open's for
// a path that cannot be resolved.
[[nodiscard]] Error IsSameHostFile(std::string_view first, std::string_view second, bool& same);

}  // namespace dos
