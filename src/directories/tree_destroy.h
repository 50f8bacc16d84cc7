// The walk of the tree deletion: everything below a directory erased depth first,
// in the order MS-DOS lists the entries, each directory removed right after its
// last entry, the paths written in the progress box as they go. Esc, noticed
// between two entries, stops the walk: what was erased stays erased, and no
// directory is removed after it.
//
// The walk never leaves its tree: a symbolic link is erased as an entry (the link,
// never what it points to, wherever that is, and nothing of its target's mode or
// attributes changes); the root of another mounted file system is never entered,
// so nothing on it is touched (the directories that hold it then cannot be removed,
// which stops the walk as any refused erase or removal does: named in a box, as
// after Esc; a disk that fails ends the program); a hard-linked file loses this
// name only, with its mode and attributes as they were for its other names. Each
// directory is held open by its search while its entries go, entered and removed
// by its name in its parent's (dos.h, FindFirstIn): another program that renames a
// directory of the tree, or puts a link in its place, cannot turn the walk onto
// another folder. A read-only directory is lent the write permission for its
// entries to go, and has its mode back when it stays (after Esc, or a refusal). A
// directory deeper than MS-DOS's paths reach is named in a box and stops the walk
// as Esc does.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/short_text.h"

// The one key shared by all levels of the walk: the answer Y of the warnings when
// it starts, then the last key read during it; Esc stops the walk. Its home is here.
extern std::uint8_t StopKey;

// Erases everything in `path` (a directory of at most 67 characters) and below,
// then removes `path`, unless StopKey is or becomes Esc. Writes into the current
// window, the progress box's inside. For a target that no search finds;
// DestroyTarget walks the others.
void DestroyTree(std::string_view path);

namespace dos {
struct SearchRec;
}

// The start of the walk on the chosen target, `found` by a search of it (held since,
// so that the tree walked is the one found, whatever another program does to the
// folders above it meanwhile); `found` null when no search found it. A target that
// is itself a symbolic link is erased as an entry, so that what it points to is
// never walked. The progress lines are all shown at the end.
void DestroyFoundTarget(std::string_view target, const dos::SearchRec* found);

// The same, with the target searched for now.
void DestroyTarget(std::string_view target);
