// The copy of one file, with its date, time and attribute, that never loses data.
//
// The source is only read: it is opened for reading, and its attributes, mode and
// times are never changed, also when the program ends in the middle. The copy is
// written as a replacement (platform/dos/dos_replace.h) and takes the destination's
// place only once it is whole, closed, dated and has the source's attribute; until
// then the destination is as it was, or absent. A copy over an existing file
// reaches the disk before it takes the name (the old content is given up then).
// The copy carries its source's own host time, to the nanosecond, and stays as
// sparse as its source; the host copies the data itself where it can (a reflink on
// btrfs and xfs), in pieces, so that the bar moves and Ctrl+Break ends the program
// in the middle of a large file too.
//
// A full disk (or quota) is no fault of the program: the copy is discarded and the
// caller told, to stop as at a file that does not fit. A source that cannot be read
// (a fifo, a device, a dangling link, another user's file) and a destination the
// host refuses (a directory of that name, a folder this user may not write, an
// immutable file, a read-only mount) are named in a box and skipped. Every other
// failure is fatal, after the replacement is discarded: the program ends with the
// error code, and nothing partial is left.
#pragma once

#include <string_view>

#include "platform/dos/dos.h"

// The buffer each file is streamed through: the largest block the heap has, but
// never more than this.
inline constexpr unsigned CopyBufferLimit = 65521;

// When the copy is flushed to the disk before it takes its name. A move erases
// its source only after a whole, closed copy, so a crash of the program never
// loses the file; flushing every new copy as well would guard it against a power
// cut too, but costs 1.2 ms a file on the disk, where `mv` of 2000 small files
// across file systems takes 0.1 s in all (bench/copy_bench): the moves flush only
// what they replace, and Always is kept for measuring that choice again.
enum class CopyFlush { WhenReplacing, Always };

// Tests only, off unless a test sets it: every copy leaves out the last byte of
// its file and says nothing, the fault the soak must be able to find. Nothing a
// user can do reaches it.
extern bool PlantedShortCopy;

enum class CopyResult {
  Copied,     // the destination is the whole copy
  Skipped,    // refused with a box: the destination is as it was
  DriveFull,  // the destination's disk could not take it: as it was, and no box yet
};

// Copies `source` to `destination` (full paths of at most 79 characters). What the
// screen shows (the progress box) is brought to the terminal first. A destination
// that is the source itself, under another name or through another drive, is never
// opened for writing, and a file whose owner, group or mode the copy could not
// keep is not replaced: the file is skipped with a " Sys-Error " box and a key. A
// large file shows its progress on row 6 of the current window (the progress
// box's inside). `moved`, given for a move, is set to the file that was read, and a
// new copy is that file in another place: it keeps its owner and group where the
// host lets it, as a rename keeps them.
CopyResult CopyFile(std::string_view source, std::string_view destination,
                    CopyFlush flush = CopyFlush::WhenReplacing, dos::FileIdentity* moved = nullptr);
