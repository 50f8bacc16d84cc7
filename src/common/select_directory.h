// The directory selector: the user walks the tree of the current drive and picks a
// directory, which comes back as a text; the current directory is left as it was.
//
// It takes over the whole screen without saving it: the callers save and restore
// the screen or redraw the panel afterwards. It never changes the drive.
#pragma once

#include "console/short_text.h"

// The chosen directory in full form: "D:\" for a root, "D:\TOOLS\UTIL" otherwise.
// Enter takes the highlighted entry (the root entry "\" is the root), Esc the
// directory being shown. On return the current drive and the current directory of
// every drive are what they were on entry - unless the entry directory itself was
// removed meanwhile, in which case the nearest directory above it is current (a
// caller that keeps the panel then reads it afresh: RefreshPanelIfMoved).
//
// A directory removed or renamed by another program while it is browsed is never
// fatal: the selector shows the nearest directory that still exists instead.
//
// The chosen directory stays held (dos::HoldChosenDirectory) until the caller, at
// the end of its command, calls dos::ReleaseChosenDirectory: what the command
// does in it reaches the folder chosen, whatever another program renames meanwhile.
ShortText<67> SelectDirectory();
