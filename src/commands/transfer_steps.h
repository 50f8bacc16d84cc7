// The steps that copying and moving files share: the refusal to put files into the
// directory the panel shows, the progress box, and the stop key typed while files
// are handled.
#pragma once

#include <string_view>

#include "console/short_text.h"
#include "panel/panel_state.h"

// The " Sys-Error " box: `firstLine` ("Impossible to copy a file") and "in its own
// directory !", then one key. The box stays on the screen for the panel's redraw.
void ShowOwnDirectoryRefusal(std::string_view firstLine);

// The progress box of one file: `heading` ("Copying :"), the source, "To :", the
// destination, and "(S)top". Its inside stays the window; row 6 is left free for
// the progress within a large file. The box is brought to the terminal at once,
// or within a 25th of a second where the files before it went by faster.
void OpenProgressBox(std::string_view heading, std::string_view source, std::string_view destination);

// Whether drive `letter` has room for a copy of `entry`: for what its data takes,
// which for a sparse file is less than its size.
bool HasRoomForCopy(const FileEntry& entry, char letter);

// The stop key after the keys typed while a file was handled: the last of them,
// upper-cased, or `stop` when none waits.
char ReadStopKey(char stop);

// Reads and throws away the keys still waiting.
void DiscardWaitingKeys();
