// Moving the view over the file: by one line, crossing into the neighbouring block
// when the view runs past the current block, and by a page of 23 lines.
#pragma once

// One line further into the file; nothing when the file's last line, or the last
// line that can be shown (LastBlock), is on screen.
void ViewerLineDown();
// One line back; nothing when the file's first line is on the top text row.
void ViewerLineUp();

// A key waiting is thrown away; then 23 line moves with drawing off, and one
// drawing at the end.
void ViewerPageDown();
void ViewerPageUp();
