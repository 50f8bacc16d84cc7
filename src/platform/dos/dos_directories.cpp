// 47h current directory, 3Bh change, 39h make and 3Ah remove directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_held_directories.h"
#include "platform/dos/dos_listing_edits.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_search.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

namespace {

// The DOS path of the entry `where` names ("A\B"; "" a root).
std::string FullDosPath(const ResolvedPath& where) {
  if (where.name.empty()) return where.dosDirectory;
  return where.dosDirectory.empty() ? where.name : where.dosDirectory + "\\" + where.name;
}

bool EndsInSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// "\" or "D:\": a root, which exists already.
bool IsRootText(std::string_view path) {
  return path.size() == 1 || (path.size() == 3 && path[1] == ':');
}

bool IsDirectoryEntry(const std::string& hostPath) {
  struct stat st;
  return host::Stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Error GetCurrentDirectory(int drive, std::string& path) {
  // A read of the MS-DOS state only: nothing on the host is touched.
  const DriveRecord* record = DriveAt(drive == 0 ? CurrentDriveIndex() : drive - 1);
  if (record == nullptr) return InvalidDrive;
  path = record->directory;
  return NoError;
}

Error ChangeDirectory(std::string_view path) {
  NoteActivity();
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error == FileNotFound ? PathNotFound : error;
  if (!where.Exists()) return PathNotFound;
  std::string full = FullDosPath(where);
  if (full.size() > static_cast<std::size_t>(DosPathLimit)) return PathNotFound;
  DriveRecord* drive = DriveAt(where.drive);
  // A directory held already (the current one, which a command goes back to, or
  // the one the selector chose) stays the folder held, wherever its name leads
  // now, while it is in the drive.
  HeldDirectory* held = full.empty() ? nullptr : HeldDirectoryNamed(where.drive, full);
  if (held != nullptr && HeldStillInDrive(*held)) {
    if (held == HeldCurrentDirectory(where.drive)) return NoError;
    where.hostPath = held->path;
  }
  if (full.empty() && !IsDirectoryEntry(where.hostPath)) return PathNotFound;
  if (HoldCurrentDirectory(where.drive, full, where.hostPath)) return PathNotFound;  // a root: none held
  std::memcpy(drive->directory, full.c_str(), full.size() + 1);
  return NoError;
}

void HoldEntryDirectory() {
  int index = CurrentDriveIndex();
  const HeldDirectory* current = HeldCurrentDirectory(index);
  if (current == nullptr) {
    ReleaseSelectorSlot(SelectorSlot::Entry);
  } else {
    (void)HoldForSelector(SelectorSlot::Entry, index, current->dosDirectory, current->path);
  }
}

void ReleaseEntryDirectory() { ReleaseSelectorSlot(SelectorSlot::Entry); }

void HoldChosenDirectory() {
  ReleaseChosenDirectory();
  int index = CurrentDriveIndex();
  const HeldDirectory* current = HeldCurrentDirectory(index);
  if (current == nullptr) return;  // a root is reached by its name
  std::string chosen = current->dosDirectory;
  (void)HoldForSelector(SelectorSlot::Chosen, index, chosen, current->path);
  // The one holding it, for a command on the chosen directory itself (its rename):
  // the folder held under its name (where the selector started, as a rule), else
  // as its name leads now, when the selector has just listed it.
  std::size_t cut = chosen.rfind('\\');
  if (cut == std::string::npos) return;  // the root holds it
  std::string parent = chosen.substr(0, cut);
  std::string parentHost;
  if (const HeldDirectory* known = HeldDirectoryNamed(index, parent)) {
    parentHost = known->path;
  } else if (ResolveDosDirectory(index, parent, parentHost) != NoError) {
    return;
  }
  (void)HoldForSelector(SelectorSlot::ChosenParent, index, parent, parentHost);
}

void ReleaseChosenDirectory() {
  ReleaseSelectorSlot(SelectorSlot::Chosen);
  ReleaseSelectorSlot(SelectorSlot::ChosenParent);
}

Error MakeDirectory(std::string_view path) {
  NoteActivity();
  if (Error error = RefuseReadOnlyDrive(path)) return error;
  // "NEW\" names no directory to make: MS-DOS refuses it rather than make NEW.
  if (EndsInSeparator(path) && !IsRootText(path)) return PathNotFound;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) {
    return where.tooLong ? AccessDenied : error;
  }
  if (where.Exists()) return AccessDenied;
  if (FullDosPath(where).size() > static_cast<std::size_t>(DosPathLimit)) return AccessDenied;
  // The lower-case host name is taken by an entry of another DOS name.
  std::string hostName = NewHostName(where.name);
  if (FindHostName(where.listing, hostName)) return AccessDenied;
  if (host::Mkdir(where.hostPath.c_str(), 0777) != 0) return DosErrorFromErrno(errno, HostCall::WalkPath);
  NoteEntryMade(where.listing, hostName, DT_DIR);
  return NoError;
}

Error RemoveDirectory(std::string_view path) {
  NoteActivity();
  if (Error error = RefuseReadOnlyDrive(path)) return error;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Name, where)) return error == FileNotFound ? PathNotFound : error;
  if (where.name.empty()) return AccessDenied;  // a root
  if (!where.Exists()) return PathNotFound;
  EntryStatus status;
  if (Error error = StatEntry(where.hostPath, status)) return error;
  if (status.isLink || !S_ISDIR(status.st.st_mode)) return AccessDenied;
  if (HoldsCurrentDirectory(where.hostPath)) return CurrentDirectoryError;
  if (host::Rmdir(where.hostPath.c_str()) != 0) return DosErrorFromErrno(errno, HostCall::WalkPath);
  std::string hostName(where.Entry().hostName);
  NoteEntryErased(where.listing, hostName);
  return NoError;
}

Error RemoveFoundDirectory(const SearchRec& rec) {
  NoteActivity();
  FoundEntry found;
  if (!LastFound(rec, found) || found.parentFd < 0 || found.host.isLink) return PathNotFound;
  const DriveRecord* drive = DriveAt(found.drive);
  if (drive != nullptr && drive->readOnly) return WriteProtected;
  const char* name = found.host.hostName.c_str();
  // Its entries went since the search saw it, so only device and inode tell it.
  struct stat st;
  if (host::FstatAt(found.parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    Error error = DosErrorFromErrno(errno, HostCall::OpenEntry);
    return error == FileNotFound ? PathNotFound : error;
  }
  if (!S_ISDIR(st.st_mode) || st.st_dev != found.host.st.st_dev || st.st_ino != found.host.st.st_ino) {
    return PathNotFound;
  }
  // The walk removes directories it has emptied, which can hold a drive's current
  // directory only by being it; one that still holds entries is refused by the
  // host, and only then is it asked whether one lies further down.
  if (IsCurrentDirectoryOfADrive(st)) return CurrentDirectoryError;
  if (host::RmdirAt(found.parentFd, name) != 0) {
    int err = errno;
    bool holdsEntries = err == ENOTEMPTY || err == EEXIST || err == EBUSY;
    if (holdsEntries && HoldsCurrentDirectory(found.hostPath)) return CurrentDirectoryError;
    return DosErrorFromErrno(err, HostCall::WalkPath);
  }
  NoteEntryErased(found.parentListing, found.host.hostName);
  return NoError;
}

}  // namespace dos
