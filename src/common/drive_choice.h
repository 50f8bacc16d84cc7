// The drive choice: the drives MS-DOS accepts, the small box in which the user picks
// one, and the switch to it with the readiness check of the floppy drives A and B.
#pragma once

#include "console/short_text.h"
#include "core/command_row.h"

// One upper-case letter per drive that MS-DOS accepts as current, A to Z in order.
using DriveList = ShortText<26>;

// The drives MS-DOS accepts, found by making each letter current in turn; no disk
// is read, so a floppy drive without a disk is listed. The current drive stays.
DriveList ListDrives();

// The drive-choice box at (10,10)-(70,15), starting on the current drive; Left and
// Right move (no wrap-around), Enter chooses, nothing else leaves. The box stays on
// the screen for the caller to cover or redraw; the window state is given back.
char SelectDrive();

// Makes a drive the user chooses current. For A and B the free space is read, and a
// drive without a ready disk says so and is offered again. The screen is not given
// back: the caller redraws it.
void SwitchDrive();

// The Drive menu's change: SwitchDrive, then the panel read afresh on the new drive.
void ChangeDrive();

inline constexpr CommandRow ChangeDriveRow = {.item = "(C)hange drive", .run = ChangeDrive};
