// Whether the program did anything but draw and read the clock since it last
// asked for a key.
//
// `KeyPressed` may only wait for a key (up to the wall clock's next second) when
// the program is idle: its previous call found no key, the screen did not change
// since, and nothing else happened in between. Every platform service that is real
// work - a key read, a delay, a tone, an MS-DOS file or directory call, a heap block -
// notes activity here, so a loop that works between two `KeyPressed` calls (a copy,
// a comparison, the flush of typed-ahead keys) is never slowed down.
#pragma once

// Marks that the program did real work since the last `KeyPressed`.
void NoteActivity();

// Reads and clears the mark; used by `KeyPressed`.
bool TakeActivity();

// How many times activity was noted: every MS-DOS call notes it once at its
// start, so the kept listings read the host's queued changes once per call.
unsigned long long ActivityMarks();

// Marks that the program took a key, or found none and waited: the user's turn.
// What the program holds of drives that tell it nothing of their changes lasts
// until then (platform/dos/dos_step_listings.h).
void NoteKeyTurn();

// How many turns were noted.
unsigned long long KeyTurns();
