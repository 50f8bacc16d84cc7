// Erasing one entry of a tree that is being deleted, as rm does it.
#pragma once

#include <string_view>

namespace dos {

// Erases the entry `path` names by removing that name alone: a file whatever its
// attributes (the host needs only the directory's write permission), or a symbolic
// link whatever it points to, dangling or not. No mode or stored attribute of any
// file changes on the way, so the other names of a hard-linked file and the target
// of a link stay exactly as they were - which setting the attributes to none first,
// as MS-DOS must, would not leave them. Errors: 150 / 152 a read-only / not-ready
// drive, 2 / 3 no such file / path, 5 a directory (not a link to one), a root, no
// permission.
int EraseEntry(std::string_view path);

}  // namespace dos
