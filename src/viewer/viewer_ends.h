// Moving the view to the first or the last page of the file at once.
#pragma once

// A key waiting is thrown away; then the view shows the first 23 lines of the file,
// block 1 loaded again unless it is current.
void ViewerFirstPage();

// A key waiting is thrown away; then the view goes on block by block, as Down would,
// to the last line that can be shown (the file's last, or the last of LastBlock) and
// shows it on the bottom row; drawn once at the end.
void ViewerLastPage();
