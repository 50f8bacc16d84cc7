// Replacements: copies written where nobody sees them and put in their place whole.
#include "platform/dos/dos_replace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_data_copy.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_listing_edits.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_hidden_names.h"
#include "platform/dos/dos_hidden_sweep.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_placement.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

namespace {

// One replacement being written. A slot is free while `handle` is 0.
struct Replacement {
  Handle handle = 0;
  int drive = -1;        // the drive it is written on (0 = A:)
  Handle source = 0;     // the file it is a copy of
  Placement placement;   // where it goes, and its descriptor
  DataCopy data;         // how far the source's data is copied
  Listing listing;       // the listing of its directory, to be told of it; none for a
                         // file a link leads to elsewhere
};

inline constexpr int MaxReplacements = 4;
Replacement Replacements[MaxReplacements];

Replacement* ReplacementOf(Handle handle) {
  for (Replacement& r : Replacements) {
    if (r.handle != 0 && r.handle == handle) return &r;
  }
  return nullptr;
}

Replacement* FreeReplacement() {
  for (Replacement& r : Replacements) {
    if (r.handle == 0) return &r;
  }
  return nullptr;
}

// Where a replacement goes and what it must keep of the file it replaces.
struct Target {
  std::string directory;     // host directory
  std::string name;          // host name there
  bool replaces = false;     // an entry of that name is replaced
  bool keepsOwner = false;   // the replaced file's owner, group and mode are kept
  struct stat old {};        // that file's status
};

bool IsInsideADrive(const std::string& hostPath) {
  for (int drive = 0; drive < 26; ++drive) {
    const DriveRecord* record = DriveAt(drive);
    if (record != nullptr && IsAtOrBelow(hostPath, record->root)) return true;
  }
  return false;
}

// Where the file that the symbolic link `where` names lies (canonical), and whether
// that is inside a drive. 0 or a DOS error.
Error LinkTarget(const ResolvedPath& where, std::string& real, bool& inside) {
  char* resolved = host::RealPath(where.hostPath.c_str(), nullptr);
  if (resolved == nullptr) return DosErrorFromErrno(errno, HostCall::OpenEntry);
  real = resolved;
  free(resolved);
  inside = IsInsideADrive(real);
  return NoError;
}

// The target of an existing entry: the entry itself, the file a symbolic link
// points to inside the drives (the link stays a link), or the link itself when
// that file lies outside them.
Error ExistingTarget(const ResolvedPath& where, Target& t, ReplaceRefusal& refusal) {
  EntryStatus status;
  if (Error error = CheckExistingFile(where, status)) return error;
  // A copy onto a file that is open (its own source, under another name, through
  // a hard link or another drive) would have nothing left to copy once replaced.
  if (IsHostFileOpen(static_cast<std::uint64_t>(status.st.st_dev),
                     static_cast<std::uint64_t>(status.st.st_ino))) {
    refusal = ReplaceRefusal::SameFile;
    return AccessDenied;
  }
  t.directory = where.hostDirectory;
  t.name = std::string(where.Entry().hostName);
  t.old = status.st;
  t.keepsOwner = true;
  if (!status.isLink) return NoError;
  std::string real;
  bool inside = false;
  if (Error error = LinkTarget(where, real, inside)) return error;
  if (!inside) {
    // A new file in the link's place: the file outside is no business of the copy.
    t.keepsOwner = false;
    return NoError;
  }
  std::size_t slash = real.rfind('/');
  t.directory = slash == 0 ? "/" : real.substr(0, slash);
  t.name = real.substr(slash + 1);
  return NoError;
}

Error TargetOf(const ResolvedPath& where, Target& t, ReplaceRefusal& refusal) {
  t.replaces = where.entry >= 0;
  if (t.replaces) return ExistingTarget(where, t, refusal);
  t.directory = where.hostDirectory;
  t.name = HostNameForNew(where);
  // The host name is taken by an entry of another DOS name (a case twin).
  return FindHostName(where.listing, t.name) ? AccessDenied : NoError;
}

// The permission bits a new file starts with: `bits`, writable by its owner while
// it is written (stored attributes need that); the read-only attribute takes the
// write permissions away at commit.
mode_t StartMode(mode_t bits) { return (bits & 0777) | S_IWUSR; }

// Gives the replacement of an existing file that file's access list, owner, group
// and mode.
// False when the host refuses and the replacement would then be another user's
// file or more widely readable or writable than the file it replaces.
bool KeepOwnerAndMode(int fd, const std::string& oldPath, const struct stat& old, int& err) {
  // Who else may read or write it goes first: the mode set after it sets the
  // list's own bits as they must be while the file is written.
  err = CopyAccessList(-1, oldPath.c_str(), fd, true);
  if (err != 0) return false;
  mode_t mode = StartMode(old.st_mode);
  bool modeSet = host::FChmod(fd, mode) == 0;
  bool ownerSet = host::FChown(fd, old.st_uid, old.st_gid) == 0;
  if (modeSet && ownerSet) return true;
  // A host without owners (a FAT or network drive) gives every file the same ones.
  struct stat now;
  if (host::Fstat(fd, &now) != 0) {
    err = errno;
    return false;
  }
  if (!ownerSet && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) return false;
  return modeSet || (now.st_mode & 0777 & ~mode) == 0;
}

// What a moved file keeps of its source besides its data: its owner and group as
// far as the host lets this user, and its access list. 0 or an errno value.
int KeepWhoMayReadMoved(int fd, int sourceFd, const struct stat& source) {
  KeepOwnerOfMoved(fd, source);
  bool copied = false;
  if (int err = CopyAccessList(sourceFd, nullptr, fd, false, &copied)) return err;
  // The list gave the file its source's mode bits; the owner writes it still.
  if (!copied) return 0;
  return host::FChmod(fd, StartMode(source.st_mode)) == 0 ? 0 : errno;
}

void Release(Replacement& r) {
  RemoveOpenFile(r.handle);
  r = Replacement();
}

// Registers the placed file of `r` as a handle of DOS name `dosName`.
Error Register(Replacement& r, std::string_view dosName) {
  OpenFile file;
  file.fd = r.placement.fd;
  file.drive = r.drive;
  std::memcpy(file.dosName, dosName.data(), std::min(dosName.size(), sizeof file.dosName - 1));
  file.hostName = r.placement.name;
  if (AddOpenFile(file, r.handle)) return NoError;
  DiscardPlacement(r.placement);
  r = Replacement();
  return TooManyOpenFiles;
}

}  // namespace

Error CreateReplacement(std::string_view path, Handle source, Handle& handle, ReplaceRefusal& refusal,
                        bool moving) {
  NoteActivity();
  refusal = ReplaceRefusal::None;
  if (Error error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  if (where.name.empty()) return AccessDenied;  // a root
  const OpenFile* from = OpenFileOf(source);
  if (from == nullptr) return InvalidHandle;
  Replacement* r = FreeReplacement();
  if (r == nullptr || !HasFreeHandle()) return TooManyOpenFiles;
  const struct stat& copied = from->status;
  Target t;
  if (Error error = TargetOf(where, t, refusal)) return error;
  mode_t mode = t.keepsOwner ? StartMode(t.old.st_mode) : StartMode(copied.st_mode);
  if (int err = OpenPlacement(t.directory, t.name, t.replaces, mode, r->placement)) {
    return NotReadyWhenGone(DosErrorFromErrno(err, HostCall::Other), where.drive);
  }
  // What copies killed here before left under hidden names goes.
  if (t.directory == where.hostDirectory) SweepAbandoned(r->placement.directoryFd, where.listing);
  int err = 0;
  bool kept = true;
  if (t.keepsOwner) {
    kept = KeepOwnerAndMode(r->placement.fd, JoinHostPath(t.directory, t.name), t.old, err);
  } else if (moving) {
    err = KeepWhoMayReadMoved(r->placement.fd, from->fd, copied);
    kept = err == 0;
  }
  if (!kept) {
    DiscardPlacement(r->placement);
    if (err != 0) return NotReadyWhenGone(DosErrorFromErrno(err, HostCall::Other), where.drive);
    refusal = ReplaceRefusal::OwnerNotKept;
    return AccessDenied;
  }
  r->drive = where.drive;
  r->source = source;
  if (t.directory == where.hostDirectory) r->listing = where.listing;
  r->data = StartDataCopy(from->fd, r->placement.fd, copied);
  if (Error error = Register(*r, where.name)) return error;
  handle = r->handle;
  return NoError;
}

Error CopyPiece(Handle source, Handle replacement, void* buffer, std::uint32_t size, std::int64_t most,
                std::int64_t& done) {
  NoteActivity();
  done = 0;
  Replacement* r = ReplacementOf(replacement);
  if (r == nullptr || r->source != source || OpenFileOf(source) == nullptr) return InvalidHandle;
  DataCopyFailure failure = DataCopyFailure::None;
  int err = CopyDataPiece(r->data, buffer, size, most, done, failure);
  if (err == 0) return NoError;
  if (failure == DataCopyFailure::DiskFull) return DiskWriteError;
  HostCall call = failure == DataCopyFailure::Read ? HostCall::ReadData : HostCall::WriteData;
  return NotReadyWhenGone(DosErrorFromErrno(err, call), r->drive);
}

Error CommitReplacement(Handle handle, std::uint8_t attr, bool flush) {
  NoteActivity();
  Replacement* r = ReplacementOf(handle);
  if (r == nullptr || OpenFileOf(handle) == nullptr) return InvalidHandle;
  // The attributes go on while the file has no visible name, as the name it gets
  // would show them (a dot name is hidden by its name).
  Error error = SetFreshAttributes(r->placement.fd, r->placement.name, attr);
  if (error != NoError) {
    DiscardPlacement(r->placement);
  } else {
    std::string name = r->placement.name;
    bool replaces = r->placement.replaces;
    if (int err = PlaceFile(r->placement, flush)) {
      error = DosErrorFromErrno(err, HostCall::WriteData);
    } else if (r->listing.contents) {
      NoteEntryPlaced(r->listing, name, replaces);
    }
  }
  int drive = r->drive;
  Release(*r);
  return NotReadyWhenGone(error, drive);
}

void AbandonReplacement(Handle handle) {
  NoteActivity();
  Replacement* r = ReplacementOf(handle);
  if (r == nullptr) return;
  DiscardPlacement(r->placement);
  Release(*r);
}

Error IsLinkOutsideDrives(std::string_view path, bool& outside) {
  NoteActivity();
  outside = false;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error;
  if (where.entry < 0) return NoError;
  EntryStatus status;
  if (StatEntry(where.hostPath, status) != NoError || !status.isLink || status.broken) return NoError;
  std::string real;
  bool inside = true;
  if (Error error = LinkTarget(where, real, inside)) return error;
  outside = !inside;
  return NoError;
}

void AbandonAllReplacements() {
  for (Replacement& r : Replacements) {
    if (r.handle != 0) AbandonReplacement(r.handle);
  }
}

Error DeleteMovedFile(std::string_view path) { return EraseEntry(path, false); }

Error DeleteMovedFile(std::string_view path, const FileIdentity& moved) { return EraseEntry(path, false, &moved); }

Error IsSameHostFile(std::string_view first, std::string_view second, bool& same) {
  NoteActivity();
  same = false;
  ResolvedPath a, b;
  if (Error error = ResolvePath(first, LastPart::Name, a)) return error;
  if (Error error = ResolvePath(second, LastPart::Name, b)) return error;
  if (!a.Exists() || !b.Exists()) return NoError;
  struct stat sa, sb;
  if (host::Stat(a.hostPath.c_str(), &sa) != 0 || host::Stat(b.hostPath.c_str(), &sb) != 0) return NoError;
  same = sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return NoError;
}

}  // namespace dos
