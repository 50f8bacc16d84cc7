// The viewer's buffers for one file: obtained from the heap after the lines were
// counted, given back before the file is closed.
#pragma once

// Obtains the four buffers, loads block 1 with the view at its first line, and
// shows the help row, the name, the buffer field, the text and the position field.
void StartViewer();

// Gives back the current block's lines and the four buffers.
void ReleaseViewer();

// Held by ViewFile around a view: when it ends, whatever the viewer still holds
// (lines, buffers, the open file and its read buffer) goes back. That is nothing
// after a view that ran to its end; after the program halted in the middle of one
// (Ctrl+Break, a fatal error), at a key or in a block's load, it is everything.
struct ViewerHold {
  ViewerHold() = default;
  ~ViewerHold();
  ViewerHold(const ViewerHold&) = delete;
  ViewerHold& operator=(const ViewerHold&) = delete;
};
