// The viewer's buffers for one file: obtained from the heap after the lines were
// counted, given back before the file is closed.
#pragma once

// Obtains the four buffers, loads block 1 with the view at its first line, and
// shows the help row, the name, the buffer field, the text and the position field.
void StartViewer();

// Gives back the current block's lines and the four buffers.
void ReleaseViewer();

// After the program ended in the middle of a view (Ctrl+Break, a fatal error):
// gives back whatever the viewer still holds (lines, buffers, the open file and its
// read buffer). Does nothing when no file is being viewed.
void AbandonViewer();
