// Changes of directory that survive another program: a directory listed a moment
// ago may have been removed or renamed since, and that must not end the program.
#pragma once

#include <string_view>

#include "console/short_text.h"

// Changes the current directory to `path`. True when it succeeded; false when
// MS-DOS answered "path not found" (the directory is gone, or the path is longer
// than MS-DOS allows) or "access denied" (a folder of the path may no longer be
// searched). Every other refusal (a drive that is not ready) is fatal.
bool TryChangeDirectory(std::string_view path);

// Changes to `path` (a full directory text, "D:\" or "D:\A\B"), or, when it is gone,
// to the nearest directory above it that still exists. The root is always there;
// on a drive that cannot be read at all (its folder removed) nothing is known, and
// its current directory stays as it was. Returns the current directory, in full
// form.
ShortText<67> ChangeToNearestDirectory(std::string_view path);

// Makes `saved` ("C:\DOCS", "C:\"), the directory a command started in, current
// again, drive and directory together. False when another program removed or
// renamed it meanwhile: the nearest directory left is current then, and the
// panel's names name no file there (or another one), so nothing may be done with
// them. A drive that cannot be read is fatal.
bool ReturnToDirectory(std::string_view saved);

// Reads the panel afresh when the current directory is no longer `shown`, the one
// the panel was read in: a selector had to leave it for the nearest directory
// because another program removed or renamed it. The panel's names are taken as
// names of the current directory, so a panel left showing the old names would let
// a command reach another file of the same name.
void RefreshPanelIfMoved(std::string_view shown);
