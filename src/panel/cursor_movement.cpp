#include "panel/cursor_movement.h"

#include "console/screen.h"
#include "panel/panel.h"
#include "platform/console/console.h"

namespace {

constexpr int BeepHertz = 1396;
constexpr int BeepMilliseconds = 50;

// Makes the panel window current with the cursor on its top row, where InsertLine
// and DeleteLine move the panel's rows by one.
void EnterPanelTopRow() {
  SetWindow(1, PanelTop, ScreenColumns, PanelBottom);
  MoveTo(1, 1);
}

}  // namespace

void Beep() {
  Sound(BeepHertz);
  Delay(BeepMilliseconds);
  NoSound();
  // Keys typed ahead go, so that a held-down key does not run on past the refusal.
  while (KeyPressed()) ReadKey();
}

void MoveUp() {
  WindowState saved;
  SaveWindowState(saved);
  if (EntryRow(CursorIndex) > 1) {
    CursorIndex -= 2;
  } else if (FirstShown > 2) {
    CursorIndex -= 2;
    FirstShown -= 2;
    EnterPanelTopRow();
    InsertLine();
    DrawRow(CursorIndex);
  } else {
    Beep();
    DrawRow(CursorIndex);
  }
  RestoreWindowState(saved);
}

void MoveDown() {
  WindowState saved;
  SaveWindowState(saved);
  if (CursorIndex + 2 > FileCount) {
    // There is no entry directly below, even when the next row begins with one.
    Beep();
  } else if (EntryRow(CursorIndex) >= PanelRows) {
    FirstShown += 2;
    CursorIndex += 2;
    EnterPanelTopRow();
    DeleteLine();
    DrawRow(CursorIndex);
  } else {
    CursorIndex += 2;
    DrawRow(CursorIndex);
  }
  RestoreWindowState(saved);
}

void MoveRight() {
  if (CursorIndex >= FileCount) return;
  if (CursorIndex < LastShown()) {
    ++CursorIndex;
    return;
  }
  // The last entry of a full page, in the right column, with more to come: to the
  // left entry of its row, then one row down, which scrolls.
  while (CursorIndex % 2 == 0) --CursorIndex;
  MoveDown();
}

void MoveLeft() {
  if (CursorIndex <= 1) return;
  if (CursorIndex > FirstShown) {
    --CursorIndex;
    return;
  }
  // The first entry shown, not entry 1: to the right entry of its row, then one row
  // up, which scrolls back.
  while (CursorIndex % 2 != 0) ++CursorIndex;
  MoveUp();
}

void PageUp() {
  if (FirstShown >= PageEntries) {
    FirstShown -= PageEntries;
    if (FirstShown + PageEntries > CursorIndex) {
      CursorIndex = FirstShown;
    } else {
      CursorIndex -= PageEntries;
    }
    DrawPanel();
  } else if (CursorIndex != 1) {
    FirstShown = 1;
    CursorIndex = 1;
    DrawPanel();
  }
}

void PageDown() {
  if (FirstShown + PageEntries > FileCount) {
    // The last page: to its last entry.
    if (CursorIndex == LastShown()) return;
    CursorIndex = LastShown();
    DrawPanel();
    return;
  }
  FirstShown += PageEntries;
  CursorIndex += PageEntries;
  if (CursorIndex > LastShown()) CursorIndex = LastShown();
  DrawPanel();
}
