// The drives of the MS-DOS services: which host directory each letter is, which
// drive is current, and the current directory of every drive.
//
// KX_DRIVES maps letters to host directories:
//   KX_DRIVES='C=/home/ann;D=/mnt/data;A=/media/stick,ro'
// entries separated by ';', each a letter, '=', an absolute host directory and
// optionally ",ro" for a read-only drive; no other comma. Without KX_DRIVES: C: is
// HOME and Z: is /.
//
// At start the current drive is the one whose host directory holds the working
// directory most closely, with the working directory current on it; every other
// drive starts at its root. When the working directory's DOS path would be longer
// than 64 characters after "X:\", the first free letter from D: on becomes a drive
// rooted at the working directory. A working directory outside every drive leaves
// the first drive current, at its root.
//
// The current drive and directories belong to MS-DOS, not to the program: under the
// loader they are carried from one run of the kernel to the next (DosState).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// Sets up the drives from the environment (KX_DRIVES, HOME) and the host working
// directory. The services call it themselves on first use; calling it again starts
// over. False when KX_DRIVES cannot be read (the drives are then the defaults).
bool InitializeDrives();

// The first entry of a KX_DRIVES value `spec` that is not a drive (a letter, "=",
// an absolute folder without a comma, optionally ",ro" in any case; blanks around
// entries allowed) or gives a letter again; the whole value when it names no
// drive. Empty when the value is sound or empty. The programs refuse to start on
// a bad value rather than fall back to the defaults, which would open the whole
// file system writable.
std::string MalformedDriveEntry(std::string_view spec);

// Why the program starts where it does when that is not the working directory
// ("starting in C:\: /mnt/x is on no drive"); empty when it starts there.
std::string StartingPlaceNote();

// When KX_DRIVES holds a bad entry: says so on standard error in one line, as
// `program`, and answers true (the program then ends without starting).
bool RefuseMalformedDrives(const char* program);

// Tests and tools: the drives of `spec` (the form of KX_DRIVES; empty: the defaults)
// with `workingDirectory` as the host working directory. False when spec is invalid
// (nothing is changed then).
bool ConfigureDrives(std::string_view spec, std::string_view workingDirectory);

// The letters of the configured drives, in alphabetical order ("CZ" by default).
std::string DriveLetters();

// The host directory of drive `drive` (1 = A:), empty when no such drive.
std::string DriveRoot(int drive);

// What outlives one run of the kernel: the current drive and the current directory
// of each drive, as MS-DOS reports them (without drive and leading backslash), and
// the folder each of those was when it was saved, so that whoever takes the state
// over can tell a folder that another program put under that name meanwhile.
struct DosState {
  std::uint8_t currentDrive;       // 0 = A:
  char directories[26][65];        // NUL-terminated; "" for a root
  std::uint64_t devices[26];       // the folder's device and inode; both 0: not known
  std::uint64_t inodes[26];        // (a root never reached, or a folder that could not be held)
};
void SaveDosState(DosState& state);
// Takes the state over; a directory that no longer exists leaves its drive at the
// nearest ancestor that does. Drives that are not configured are ignored.
void LoadDosState(const DosState& state);

}  // namespace dos
