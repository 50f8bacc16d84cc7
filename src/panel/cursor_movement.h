// Moving the panel's cursor, scrolling by rows and pages, and the refusal tone.
// Used only while the table is not empty; they keep the panel invariant.
#pragma once

void MoveUp();
void MoveDown();
void MoveRight();
void MoveLeft();
void PageUp();
void PageDown();

// 1396 Hz for 50 ms, then the keys typed ahead are thrown away.
void Beep();
