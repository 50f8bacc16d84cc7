// The MS-DOS services of the program, over the host's file system.
//
// Drives. A drive is a host directory (see dos_drives.h for KX_DRIVES). A drive
// marked read-only behaves as a write-protected disk: every create, write, delete,
// rename, make or remove directory and attribute change fails with 150. A drive
// whose host directory does not exist or cannot be read is not ready: file
// functions fail with 152 and the free-space query gives -1.
//
// Names. DOS names are 8.3, upper case, code page 437. A host entry shows under its
// own name upper-cased when that is a valid 8.3 name and no other entry of its
// directory has the same upper-cased name; otherwise under an alias that stays
// attached to that host entry while it exists, whatever else comes and goes in its
// directory (except a new entry whose name differs from the alias only in case).
// Dot names are hidden and aliased. A name longer than 8.3 given to any service is
// cut as MS-DOS cuts it (8 characters of base, 3 of extension).
//
// Paths. Both \ and / separate components; a path may begin with a drive letter and
// a colon; a relative path starts at the drive's current directory. "." and ".."
// resolve inside the drive and never above its root. Components match case-blind
// against the DOS names of their directory, aliases included. A directory path may
// hold at most 64 characters after "X:\" (DosPathLimit).
//
// New names. A file or directory created under a DOS name gets that name in lower
// case on the host, except where a copy creates, or a move or rename gives, exactly
// the DOS name of its source: then the source's host name is kept. A copy is
// recognised by its source being open: Create and CreateNew that give the DOS name
// of a file open through another handle use that file's host name.
//
// Every service returns the MS-DOS error code of its failure (NoError on success,
// dos_error_codes.h), as MS-DOS returns it; critical errors never ask the user
// anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_error_codes.h"

namespace dos {

// Attribute bits.
inline constexpr std::uint8_t ReadOnly = 0x01, Hidden = 0x02, SysFile = 0x04,
                              VolumeId = 0x08, Directory = 0x10, Archive = 0x20,
                              AnyFile = 0x3F;

// The most characters of a directory path after "X:\".
inline constexpr int DosPathLimit = 64;

// The disk transfer area of find first and find next.
struct SearchRec {
  std::uint8_t attr = 0;     // attribute byte of the entry
  std::uint32_t time = 0;    // packed date (high 16 bits) and time (low 16 bits)
  std::int64_t size = 0;     // size in bytes
  std::int64_t allocated = 0;  // bytes its data takes on the disk: less than size where it has holes
  char name[13] = {};        // the DOS name, NUL-terminated, code page 437
  bool isLink = false;       // the host entry is a symbolic link
  bool isMountRoot = false;  // a directory that is the root of another mounted file system
  std::uint32_t search = 0;  // which search FindNext continues (private to the platform)
};

// 4Eh: the first entry matching `path` (a directory path and a pattern with * and ?,
// MS-DOS matching: "*.*" matches a name without extension too) whose attribute fits
// `attr`: normal files always match; hidden, system and directory entries only when
// their bits are in attr. "." and ".." come first in every subdirectory, never in a
// root. The order of the rest is the host name order and stays the same from one
// call to the next. Errors: 18 nothing matches, 3 a directory of the path missing or
// an unknown drive, 152 not ready.
[[nodiscard]] Error FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec);
// 4Eh as the lists of subdirectories need it: as FindFirst with `attr` and the
// directory bit, but only the directories that match are given (and links that
// lead to one), so the files of a large folder are passed over without a look at
// each: what the host's listing tells to be no directory is not asked about. Errors
// as FindFirst's; FindNext goes on with it.
[[nodiscard]] Error FindFirstDirectory(std::string_view path, std::uint8_t attr, SearchRec& rec);
// 4Fh: the next entry of the search `rec` continues; 18 when there is none, or the
// error of a directory that can no longer be read (the search ends then).
[[nodiscard]] Error FindNext(SearchRec& rec);
// Counts into `count` the matches that FindNext would still give the search `rec`,
// and ends the search: what a caller with no room left for them needs to know.
// Where the search takes hidden and system files but no directories, an entry
// that the host's listing tells to be no directory and no link is counted
// without a look at it (no attribute can leave it out); the others are looked at
// as FindNext would. 18 at the end, or FindNext's error of a directory that can
// no longer be read.
[[nodiscard]] Error CountRemainingMatches(SearchRec& rec, std::uint32_t& count);
// 4Eh inside the directory that the search of `directory` gave last (the entry its
// FindFirst or FindNext just returned), without naming it by a path again: for the
// walks over whole trees, which would otherwise have every directory of the path
// read again at each level. The directory is entered relative to the one that
// search holds, never through a symbolic link, and must still be the very one that
// search found; otherwise, or when that search is over, 3. Every search holds its
// directory until it ends and looks at it, and acts on its entries, only through
// that descriptor: a walk never leaves its tree, whatever is renamed or linked
// around it meanwhile. Its path counts against DosPathLimit as any other. Errors
// otherwise as FindFirst's.
[[nodiscard]] Error FindFirstIn(const SearchRec& directory, std::string_view pattern,
                                std::uint8_t attr, SearchRec& rec);

// 0Eh: makes drive `drive` (0 = A:) current; an unknown drive is ignored.
void SelectDisk(int drive);
// 19h: the current drive, 0 = A:.
[[nodiscard]] int CurrentDisk();
// 47h: the current directory of `drive` (0 = the current drive, 1 = A:), without the
// drive and without leading backslash ("" for a root). Error: 15 invalid drive.
[[nodiscard]] Error GetCurrentDirectory(int drive, std::string& path);
// 3Bh: changes the current directory of the path's drive. Error 3: missing, a file,
// or longer than DosPathLimit. The directory is held by the folder itself from then
// on, as a process holds its working directory: paths in it reach that folder even
// after it was renamed and something else put under its name, for as long as it is
// in the drive. Changing to the current directory again keeps the folder held.
[[nodiscard]] Error ChangeDirectory(std::string_view path);
// For the directory selector, which changes directories as it browses: the current
// directory of the current drive is held in the same way as where it started, until
// ReleaseEntryDirectory, so that changing back to it reaches that folder again.
void HoldEntryDirectory();
void ReleaseEntryDirectory();
// The selector's choice: the current directory of the current drive, and the one
// holding it, are held in the same way until ReleaseChosenDirectory (the end of the
// command that asked for the choice), whatever the current directory is meanwhile.
void HoldChosenDirectory();
void ReleaseChosenDirectory();
// 39h. Error 5: exists, a file of that name, no permission, path too long.
[[nodiscard]] Error MakeDirectory(std::string_view path);
// 3Ah. Errors: 5 not empty, a root, not a directory, no permission; 16 the current
// directory of a drive (or a directory that holds one).
[[nodiscard]] Error RemoveDirectory(std::string_view path);

using Handle = std::uint16_t;
inline constexpr std::uint8_t OpenForReading = 0, OpenForWriting = 1, OpenForBoth = 2;

// 3Dh: opens a regular file. Access mode 2 on a file that can be read but not
// written opens it for reading, and writes through it then fail with 5. Errors: 2 no
// such file, 3 a directory of the path missing, 5 a directory, a read-only file for
// writing, not a regular file (pipes, sockets, devices never open), no permission;
// 12 an invalid access mode.
[[nodiscard]] Error Open(std::string_view path, std::uint8_t mode, Handle& handle);
// 3Ch: creates, or truncates, a file, opened for reading and writing; `attr` is its
// attribute (ReadOnly makes a file that can no longer be opened for writing once
// closed). Error 5: a read-only file or a directory of that name, no permission.
[[nodiscard]] Error Create(std::string_view path, std::uint8_t attr, Handle& handle);
// 5Bh: as Create, but never touches an existing file (error 80).
[[nodiscard]] Error CreateNew(std::string_view path, std::uint8_t attr, Handle& handle);

// For the write test: whether the directory `path` keeps every name made in it,
// refusing to erase (or rename) any of its entries - the host's append-only flag
// (chattr +a). A scratch file made there by name would stay for good.
[[nodiscard]] bool KeepsEveryName(std::string_view path);
// For the write test in such a directory: makes a file there that never has a
// name, and lets it go again, so that nothing is left behind. Errors as
// CreateNew's; 1 where the host cannot make a file without a name.
[[nodiscard]] Error ProbeUnnamedFile(std::string_view path);
// 3Eh. Error 6: not an open handle.
[[nodiscard]] Error Close(Handle handle);
// 3Fh: reads up to `count` bytes; `done` < count only at the end of the file.
[[nodiscard]] Error Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& done);
// 40h: writes `count` bytes; a full disk gives done < count and no error.
[[nodiscard]] Error Write(Handle handle, const void* buffer, std::uint32_t count,
                          std::uint32_t& done);
// 42h: from the start, the current position or the end; `position` is the new
// position. Any other origin is InvalidFunction.
inline constexpr std::uint8_t SeekFromStart = 0, SeekFromCurrent = 1, SeekFromEnd = 2;
[[nodiscard]] Error Seek(Handle handle, std::int64_t offset, std::uint8_t origin,
                         std::int64_t& position);
// Moves the handle past a hole of a sparse file that starts at its position (the
// host tells where data lies; a hole reads as zeros), to the next data or the end.
// `skipped` is the bytes passed: 0 where data is, or where the host cannot tell.
[[nodiscard]] Error SkipHole(Handle handle, std::int64_t& skipped);
// 57h/00h and 57h/01h: the file's packed date and time.
[[nodiscard]] Error GetFileTime(Handle handle, std::uint32_t& packed);
[[nodiscard]] Error SetFileTime(Handle handle, std::uint32_t packed);
// As 57h/00h on `from` and 57h/01h on `to`, for a copy: `to` gets the host's own
// modification (and access) time that `from` had when it was opened, as cp -p
// keeps them, to the nanosecond and whatever the year, which the packed form
// would round to two seconds and hold to 1980-2107.
[[nodiscard]] Error CopyFileTime(Handle from, Handle to);

// 41h. Errors: 2 / 3 no such file / path; 5 a read-only file, a directory, no permission.
[[nodiscard]] Error Delete(std::string_view path);
// 41h as the tree deletion needs it on this host, on the entry that the search of
// `rec` gave last, in the directory that search holds: removes the name alone, a file
// whatever its attributes (the host needs only the directory's write permission) or
// a symbolic link whatever it points to. Nothing's mode or stored attributes change
// on the way, so the other names of a hard-linked file and the target of a link stay
// as they were - which setting the attributes to none first, as MS-DOS must, would
// not leave them. Erases only while the name still holds the very entry that search
// found: 2 otherwise, and 2 when the search is over or the entry is "." or "..".
// Errors otherwise as Delete's, without the refusal of a read-only file.
[[nodiscard]] Error EraseFound(const SearchRec& rec);
// 3Ah as the tree deletion needs it: removes the directory that the search of `rec`
// gave last, in the directory that search holds, while the name still holds that
// very directory (3 otherwise, and 3 when the search is over). Errors otherwise as
// RemoveDirectory's.
[[nodiscard]] Error RemoveFoundDirectory(const SearchRec& rec);
// For the tree deletion, whose files go whatever their attributes: gives the
// directory that the search of `rec` gave last the owner's write permission
// (`writable`), or its mode back as that search saw it. Acts on that very directory
// only, opened as FindFirstIn enters it. Errors as RemoveFoundDirectory's, and 5
// where the host refuses the change.
[[nodiscard]] Error SetFoundDirectoryWritable(const SearchRec& rec, bool writable);
// 56h: renames or moves a file within one drive (across host file systems as mv
// does, never losing it), or renames a directory in its own parent. The entry keeps
// its attributes: a dot name, hidden by its name, stores the bit when its new name
// has no dot (a rename that cannot store it is taken back). Errors: 5 the
// target exists, no permission, a directory to another parent; 16 the current
// directory of a drive; 17 across drives; 2 / 3 source missing.
[[nodiscard]] Error Rename(std::string_view from, std::string_view to);
// 43h/00h and 43h/01h. Setting changes the host only where a bit changes; setting a
// file's default bits (archive only) removes the stored value.
[[nodiscard]] Error GetAttributes(std::string_view path, std::uint8_t& attr);
[[nodiscard]] Error SetAttributes(std::string_view path, std::uint8_t attr);
// 43h/00h for the file open under `handle`, without naming it by a path again:
// read-only as its mode was when it was opened, the other bits as stored now.
[[nodiscard]] Error GetOpenFileAttributes(Handle handle, std::uint8_t& attr);
// Whether `path` names an entry of its directory, as 43h/00h would find it, but
// without reading its attributes: NoError, 2 when there is none, or the errors of
// the path (3 a directory of it missing, 152 not ready). A root is there.
[[nodiscard]] Error CheckEntry(std::string_view path);
// The size of the file open under `handle` as it was when it was opened, without
// moving its position: what a seek to its end and back would tell then, without
// the two calls.
[[nodiscard]] Error GetOpenFileSize(Handle handle, std::int64_t& size);

// Which host file is open under a handle: its device and inode, as it was opened.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
[[nodiscard]] Error GetOpenFileIdentity(Handle handle, FileIdentity& identity);

// 36h: the total and the free bytes (what the user may still write) of `drive`
// (0 = the current drive, 1 = A:); both -1 for an invalid or not-ready drive.
struct DiskSpace {
  std::int64_t total;
  std::int64_t free;
};
[[nodiscard]] DiskSpace GetDiskSpace(int drive);

// 2Ah and 2Ch: the date and the time of day (from the console backend's clock).
struct Date {
  std::uint16_t year;
  std::uint8_t month, day, dayOfWeek;
};
struct Time {
  std::uint8_t hour, minute, second, hundredths;
};
[[nodiscard]] Date GetDate();
[[nodiscard]] Time GetTime();

// 33h/01h: extended Ctrl+Break checking. Kept, and without effect: Ctrl+Break is
// acted on at key reads either way.
void SetBreakChecking(bool on);

// Packing of dates and times: the DOS form of a host time (seconds since the epoch,
// taken in local time and held to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58), and back.
[[nodiscard]] std::uint32_t PackHostTime(std::int64_t epochSeconds);
[[nodiscard]] std::int64_t UnpackToHostTime(std::uint32_t packed);

// The host path that a DOS path names (the entry need not exist: its last
// component is then the host name a new entry would get). Errors as FindFirst's.
// For the loader, which runs programs by their DOS path.
[[nodiscard]] Error HostPath(std::string_view dosPath, std::string& hostPath);

// The host path of the entry (or root) a DOS path names, for showing it to the
// user: 2 when no such entry exists, else errors as FindFirst's.
[[nodiscard]] Error EntryHostPath(std::string_view dosPath, std::string& hostPath);

}  // namespace dos
