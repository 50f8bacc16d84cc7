// DOS paths as the kernel writes them: the one place that puts a drive, its
// current directory and a name together.
//
// A directory text is "D:\" for a root and "D:\TOOLS\UTIL" for any other directory
// (no closing backslash), at most 67 characters, as MS-DOS reports a current
// directory. Names given by the user may be relative, hold "." and "..", use "/" or
// "\" and be in lower case; `ExpandedPath` turns them into that form.
#pragma once

#include <string>
#include <string_view>

#include "console/short_text.h"

// The current directory of the current drive: "D:\" for a root, "D:\TOOLS\UTIL" else.
ShortText<67> CurrentDirectoryText();

// `name` as a full path, as MS-DOS expands it: the current drive and directory in
// front of a relative name (a name's own drive "E:..." uses that drive's current
// directory), "." and ".." resolved (never above the root), "/" read as "\", and
// a..z upper-cased. A drive alone ("E:") is that drive's current directory.
std::string ExpandedPath(std::string_view name);

// A file path: the deepest directory MS-DOS takes (67 characters with its drive),
// a backslash and a full 8.3 name. A path is never cut, which would name another
// file than the one shown (ABCDEFGH.TX for ABCDEFGH.TXT).
using FilePath = ShortText<80>;

// `name` inside `directory`: one backslash between them, also when `directory`
// is a root that ends with its own ("D:\" + "X" is "D:\X").
std::string PathInDirectory(std::string_view directory, std::string_view name);
