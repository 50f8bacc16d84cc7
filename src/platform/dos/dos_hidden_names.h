// The hidden names under which a copy is written on a drive that cannot make a
// file without a name (O_TMPFILE), and their sweep.
//
// A copy killed there, or cut off from a drive that went away, leaves its
// unfinished file under such a name, and nothing else would ever take it away.
// The names carry a tag of the machine and the number of the process that writes
// them, so that what an ended process of this machine left can be told from what
// a copy still under way writes, here or on another machine of a shared drive.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The hidden names begin with this, then the tag of the machine and the number of
// the process that writes them.
inline constexpr std::string_view HiddenCopyPrefix = ".kx-copy-";

// A fresh hidden name, unlikely to be taken; the callers retry on EEXIST, so
// uniqueness is not relied on.
std::string HiddenCopyName();

// Whether `name` is the hidden name of a copy that a process of this machine left
// unfinished, that process having ended.
bool IsAbandonedHiddenName(std::string_view name);

// Whether `name` is a hidden name this process writes: never left in a directory
// past the call that made it (placed, discarded, or the process ends).
bool IsOwnHiddenName(std::string_view name);

}  // namespace dos
