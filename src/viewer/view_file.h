// The text viewer: one file on the whole screen until Esc.
#pragma once

#include <string_view>

// Shows the file `name` (at most 79 characters, relative to the current directory):
// a status row on top, 23 text rows, the help row at the bottom. Up, Down, PgUp and
// PgDn scroll, Left and Right shift the text by 5 columns, Esc leaves. A file of more
// than MaxFileLines lines is refused with a blinking message until Esc.
//
// On return the video mode is the colour text mode, the cursor is hidden, Ctrl-Break
// checking is off, and the window and TextAttr are those of the last status field
// written: the caller restores its own screen and window state.
void ViewFile(std::string_view name);
