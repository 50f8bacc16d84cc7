// A file written where nobody sees it and put in its place whole: the one way the
// platform writes a file that must never be seen partial (a copy, and a move
// between two host file systems).
//
// The file is made without a name in its destination's directory (O_TMPFILE),
// or, where the host file system cannot make one or cannot link one later, under
// a hidden temporary name there. It takes its name only once it is complete and
// closed without error: a new name is linked to it, or given by a rename that
// never replaces an entry; an existing file is replaced by one rename. Until then
// the destination is exactly what it was, or absent, and a failure or the end of
// the process leaves nothing behind (but for the instant between linking a
// replacement under its hidden name and renaming it over the old file).
//
// One flush rule: a file that replaces another reaches the disk before it takes
// the name, and its directory after (the old content is given up then); so does
// any file whose caller asks. A new name alone is not flushed: its source is still
// there until the caller has a whole, closed file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace dos {

struct Placement {
  int directoryFd = -1;        // the directory it goes in, open until the file is placed
  int fd = -1;                 // the file, open for reading and writing
  std::string name;            // the host name it takes there
  std::string temporaryName;   // its hidden name while it has one; empty while nameless
  bool replaces = false;       // an existing entry of that name is replaced
};

// Makes the file that is to become `name` in `hostDirectory`, with permission bits
// `mode` (less the umask); `replaces` when an entry of that name exists and is to
// be replaced. 0 or an errno value; nothing is left on failure. A directory that
// gives up no name once made (append-only) is refused with EPERM where the file
// would pass through a hidden name there (it replaces one, or the host makes no
// nameless file): that name could never go again.
int OpenPlacement(const std::string& hostDirectory, std::string_view name, bool replaces, mode_t mode,
                  Placement& placement);

// Puts the complete file in its place (flushed by the rule above, `flush` asking
// for it too) and closes it. 0 or an errno value; on failure the file is discarded
// and the destination is as it was. Either way nothing of `placement` stays open.
int PlaceFile(Placement& placement, bool flush);

// Discards the file and closes it; the destination stays as it was.
void DiscardPlacement(Placement& placement);

// The host's answer (an errno value) to a link on a file system that has no hard
// links.
bool HasNoHardLinks(int err);

// Gives the new file `fd` the owner and group of `source`, or the group alone, as far
// as the host lets this user: what a move keeps of the file it moves.
void KeepOwnerOfMoved(int fd, const struct stat& source);

}  // namespace dos
