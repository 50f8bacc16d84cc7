// Small tests on drives that the file and directory commands share: the current
// drive's letter, whether a drive can be written, whether it has room for a size.
// They draw nothing.
#pragma once

#include <cstdint>

#include "console/short_text.h"

// The current drive's letter, upper case: the first character of the current
// directory's text.
char CurrentDriveLetter();

// An 8-character name for the write test's scratch file: four letters drawn from A
// to Y, then the first four decimal digits of the current date and time packed in
// the MS-DOS file time form.
ShortText<8> ProbeFileName();

// Starts the letters of ProbeFileName over from `seed`, so that a test can know the
// names that will be drawn. A seed of 0 makes the next draw seed them afresh from
// the host's random device, as at start-up.
void SeedProbeLetters(std::uint32_t seed);

// True when no scratch file can be created in the root of drive `letter`. Probing
// never truncates or replaces a file: the scratch file is made with create-new, and
// a name that is taken draws a fresh one. The scratch file is removed again; a
// refusal to close or remove it ends the program. In a root that refuses erasing
// (append-only) the file made has no name, so that none is left there.
bool IsWriteProtected(char letter);

// True when the free space of drive `letter` is at least `size` bytes. A drive
// whose free space cannot be read counts as -1 bytes.
bool HasRoomFor(std::int64_t size, char letter);
