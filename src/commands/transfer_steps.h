// The steps that copying and moving files share: going back to the directory the
// panel shows, the refusal to put files into it, the progress box, and the stop
// key typed while files are handled.
#pragma once

#include <string_view>

#include "console/short_text.h"
#include "core/path_texts.h"  // FilePath

// Makes `saved` ("C:\DOCS", "C:\") current again, drive and directory together.
// False when another program removed or renamed it meanwhile: the nearest
// directory left is current then, and the panel's names name no file there (or
// another one), so nothing may be done with them. A drive that cannot be read is
// fatal.
bool ReturnToDirectory(std::string_view saved);

// The " Sys-Error " box: `firstLine` ("Impossible to copy a file") and "in its own
// directory !", then one key. The box stays on the screen for the panel's redraw.
void ShowOwnDirectoryRefusal(std::string_view firstLine);

// A root "D:\" as "D:", so that destination + "\" + name has one backslash; any
// other directory as it is.
ShortText<67> WithoutRootBackslash(std::string_view destination);


// `destination` + "\" + `name`.
FilePath PathInto(std::string_view destination, std::string_view name);

// The progress box of one file: `heading` ("Copying :"), the source, "To :", the
// destination, and "(S)top". Its inside stays the window; row 6 is left free for
// the progress within a large file.
void OpenProgressBox(std::string_view heading, std::string_view source, std::string_view destination);

// The stop key after the keys typed while a file was handled: the last of them,
// upper-cased, or `stop` when none waits.
char ReadStopKey(char stop);

// Reads and throws away the keys still waiting.
void DiscardWaitingKeys();
