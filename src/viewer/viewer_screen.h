// Drawing the viewer's text rows straight into the screen memory.
#pragma once

// Text row i (1..23, screen row i + 1): columns 1..80 get the characters FirstColumn
// .. FirstColumn + 79 of ScreenLines[i] in yellow on blue. Written into the screen
// memory directly: the console's cursor and window are not touched, nothing scrolls.
void DrawTextRow(int i);

// When RedrawOn: draws the 23 text rows, then shows the position field.
void RedrawText();
