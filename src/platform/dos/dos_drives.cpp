// The drives: which host directory each letter is, the current drive, and the
// current directory of every drive.
#include "platform/dos/dos_drives.h"

#include <limits.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_held_directories.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"
#include "platform/pc/environment.h"
#include "platform/text/letter_case.h"
#include "platform/text/printable_text.h"

namespace dos {

namespace {

// The drives of the process, A: to Z:. Set up by ConfigureDrives.
DriveRecord Drives[26];
// The current drive, 0 = A:.
int CurrentDrive = 0;
// ConfigureDrives has run (the services set the drives up on first use).
bool DrivesReady = false;

// `path` without ".", "..", doubled and closing slashes (lexically, for a root
// that does not exist and so cannot be made canonical).
std::string NormalizeLexically(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string_view part = path.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out.append(part);
  }
  return out.empty() ? "/" : out;
}

// The canonical form of `path` when it exists, its lexical form otherwise.
std::string CanonicalHostPath(std::string_view path) {
  std::string text(path);
  char resolved[PATH_MAX];
  if (host::RealPath(text.c_str(), resolved) != nullptr) return resolved;
  return NormalizeLexically(text);
}

// `text` without the blanks around it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// `root` ends in ",ro" in any letter case.
bool EndsReadOnly(std::string_view root) {
  if (root.size() < 3) return false;
  std::string_view tail = root.substr(root.size() - 3);
  return tail[0] == ',' && UpperAsciiLetter(static_cast<std::uint8_t>(tail[1])) == 'R' &&
         UpperAsciiLetter(static_cast<std::uint8_t>(tail[2])) == 'O';
}

// Reads one entry of KX_DRIVES ("C=/home/ann" or "A=/media/stick,ro"). False for
// anything else (a folder with a comma among them), and for a letter that an
// earlier entry has already given.
bool ParseDrive(std::string_view entry, DriveRecord (&table)[26]) {
  if (entry.size() < 3 || entry[1] != '=') return false;
  char letter = static_cast<char>(UpperAsciiLetter(static_cast<std::uint8_t>(entry[0])));
  if (letter < 'A' || letter > 'Z') return false;
  DriveRecord& drive = table[letter - 'A'];
  if (drive.configured) return false;
  std::string_view root = entry.substr(2);
  bool readOnly = EndsReadOnly(root);
  if (readOnly) root.remove_suffix(3);
  // A comma left is an option this setting does not have (",rw"), not part of
  // the folder: taking it as one would give a drive the user did not mean.
  if (root.empty() || root[0] != '/' || root.find(',') != std::string_view::npos) return false;
  drive.configured = true;
  drive.readOnly = readOnly;
  drive.root = std::string(root);
  return true;
}

// Reads every entry of `spec` into `table`; the first entry that is not a drive
// goes to `bad` (and the answer is false). Blanks around the entries do not count,
// nor do empty ones; a setting without any drive is bad as a whole.
bool ParseDrives(std::string_view spec, DriveRecord (&table)[26], std::string& bad) {
  bool any = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= spec.size(); ++i) {
    if (i < spec.size() && spec[i] != ';') continue;
    std::string_view entry = Trimmed(spec.substr(start, i - start));
    start = i + 1;
    if (entry.empty()) continue;
    if (!ParseDrive(entry, table)) {
      bad = std::string(entry);
      return false;
    }
    any = true;
  }
  if (!any) bad = std::string(spec);
  return any;
}

void DefaultDrives(DriveRecord (&table)[26]) {
  std::string home = GetEnv("HOME");
  if (!home.empty() && home[0] == '/') {
    table['C' - 'A'] = {true, false, home, {}};
  }
  table['Z' - 'A'] = {true, false, "/", {}};
}

// The drive whose root holds `host` most closely; -1 when none does.
int DriveHolding(const std::string& host) {
  int best = -1;
  std::size_t bestLength = 0;
  for (int i = 0; i < 26; ++i) {
    const DriveRecord& drive = Drives[i];
    if (!drive.configured) continue;
    const std::string& root = drive.root;
    if (IsAtOrBelow(host, root) && (best < 0 || root.size() > bestLength)) {
      best = i;
      bestLength = root.size();
    }
  }
  return best;
}

// The DOS path of `host` below the root of `drive` ("A\B"); false when a
// component cannot be listed or the path is longer than DosPathLimit.
bool DosPathBelow(const DriveRecord& drive, const std::string& host, std::string& dosPath) {
  std::string_view rest = host == drive.root ? std::string_view()
                         : std::string_view(host).substr(drive.root == "/" ? 0 : drive.root.size());
  std::string current = drive.root;
  Listing listing;
  dosPath.clear();
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the slash
    std::size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (ListDirectory(current, listing)) return false;
    std::optional<ListedEntry> entry = FindHostName(listing, name);
    if (!entry) return false;
    if (!dosPath.empty()) dosPath += '\\';
    dosPath += entry->dosName;
    if (dosPath.size() > static_cast<std::size_t>(DosPathLimit)) return false;
    current = JoinHostPath(current, name);
  }
  return true;
}

void SetDirectoryText(DriveRecord& drive, std::string_view text) {
  std::size_t length = std::min(text.size(), sizeof drive.directory - 1);
  std::memcpy(drive.directory, text.data(), length);
  drive.directory[length] = '\0';
}

// Why the program does not start where the user stands; empty when it does.
std::string StartNote;

// The drive and directory of `host` (a path as it is spelled, links and all):
// true when a drive holds it and MS-DOS can name every step down to it.
bool StartAt(const std::string& host) {
  int holder = DriveHolding(host);
  std::string dosPath;
  if (holder < 0 || !DosPathBelow(Drives[holder], host, dosPath)) return false;
  CurrentDrive = holder;
  SetDirectoryText(Drives[holder], dosPath);
  (void)HoldCurrentDirectory(holder, Drives[holder].directory, host);
  return true;
}

// The working directory as the user reached it: PWD when it names the same
// directory (a symbolic link inside a drive is a way the user may go), else the
// host's own path of it.
std::vector<std::string> SpellingsOf(std::string_view workingDirectory) {
  std::vector<std::string> spellings;
  std::string pwd = GetEnv("PWD");
  struct stat there {}, here {};
  if (!pwd.empty() && pwd[0] == '/' && host::Stat(pwd.c_str(), &there) == 0 &&
      host::Stat(std::string(workingDirectory).c_str(), &here) == 0 && there.st_dev == here.st_dev &&
      there.st_ino == here.st_ino) {
    spellings.push_back(NormalizeLexically(pwd));
  }
  spellings.push_back(CanonicalHostPath(workingDirectory));
  return spellings;
}

// Makes the drive that holds the working directory current, in that directory.
void StartAtWorkingDirectory(std::string_view workingDirectory) {
  StartNote.clear();
  CurrentDrive = 0;
  while (CurrentDrive < 25 && !Drives[CurrentDrive].configured) ++CurrentDrive;
  if (workingDirectory.empty()) {
    StartNote = "the working directory cannot be read";
    return;
  }
  std::vector<std::string> spellings = SpellingsOf(workingDirectory);
  for (const std::string& host : spellings) {
    if (StartAt(host)) return;
  }
  const std::string& host = spellings.back();
  int holder = DriveHolding(host);
  if (holder < 0) {
    StartNote = PrintableText(host) + " is on no drive";
    return;
  }
  // Too deep for MS-DOS: the first free letter from D: on is rooted there.
  for (int i = 'D' - 'A'; i < 26; ++i) {
    if (Drives[i].configured) continue;
    Drives[i] = {true, Drives[holder].readOnly, host, {}};
    CurrentDrive = i;
    return;
  }
  CurrentDrive = holder;
  StartNote = PrintableText(host) + " is too deep for MS-DOS and no drive letter is free for it";
}

}  // namespace

bool ConfigureDrives(std::string_view spec, std::string_view workingDirectory) {
  DriveRecord table[26] = {};
  if (spec.empty()) {
    DefaultDrives(table);
  } else {
    std::string bad;
    if (!ParseDrives(spec, table, bad)) return false;
  }
  ReleaseHeldDirectories();
  for (int i = 0; i < 26; ++i) {
    Drives[i] = table[i];
    if (!Drives[i].configured) continue;
    // A root that is a link as configured is followed once, here: the user named it.
    // Its folder is taken now, so that the commands' first look at it costs nothing.
    char resolved[PATH_MAX];
    if (host::RealPath(Drives[i].root.c_str(), resolved) != nullptr) {
      Drives[i].root = Drives[i].rootPath = resolved;
      struct stat st;
      if (host::Stat(resolved, &st) == 0) {
        Drives[i].rootId = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
      }
    } else {
      Drives[i].root = NormalizeLexically(Drives[i].root);
    }
  }
  DrivesReady = true;
  StartAtWorkingDirectory(workingDirectory);
  return true;
}

std::string MalformedDriveEntry(std::string_view spec) {
  if (spec.empty()) return {};
  DriveRecord table[26] = {};
  std::string bad;
  if (ParseDrives(spec, table, bad)) return {};
  return bad;
}

std::string StartingPlaceNote() {
  EnsureDrives();
  if (StartNote.empty()) return {};
  char letter = static_cast<char>('A' + CurrentDrive);
  std::string directory = Drives[CurrentDrive].directory;
  return "starting in " + std::string{letter, ':', '\\'} + directory + ": " + StartNote;
}

bool RefuseMalformedDrives(const char* program) {
  std::string bad = MalformedDriveEntry(GetEnv("KX_DRIVES"));
  if (bad.empty()) return false;
  std::fprintf(stderr,
               "%s: KX_DRIVES: \"%s\" is not a drive (a letter, \"=\", an absolute folder, "
               "optionally \",ro\"; each letter once)\n",
               program, bad.c_str());
  return true;
}

bool InitializeDrives() {
  char cwd[PATH_MAX];
  std::string workingDirectory = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
  if (ConfigureDrives(GetEnv("KX_DRIVES"), workingDirectory)) return true;
  ConfigureDrives("", workingDirectory);
  return false;
}

void EnsureDrives() {
  if (!DrivesReady) InitializeDrives();
}

DriveRecord* DriveAt(int index) {
  EnsureDrives();
  if (index < 0 || index >= 26 || !Drives[index].configured) return nullptr;
  return &Drives[index];
}

int CurrentDriveIndex() {
  EnsureDrives();
  return CurrentDrive;
}

bool IsDriveReady(const DriveRecord& drive) {
  int fd = host::OpenDirectory(drive.root.c_str());
  if (fd < 0) return false;
  host::CloseDirectory(fd);
  return true;
}

Error RootReached(DriveRecord& drive, DirectoryId id) {
  if (drive.rootId.device == id.device && drive.rootId.inode == id.inode && (id.device != 0 || id.inode != 0)) {
    return NoError;
  }
  char resolved[PATH_MAX];
  if (host::RealPath(drive.root.c_str(), resolved) == nullptr) return DriveNotReady;
  if (!drive.rootPath.empty() && drive.rootPath != resolved) return DriveNotReady;
  // The folder listed is the one at that path still (not one reached through a
  // link that has gone again since).
  struct stat st;
  if (host::Stat(resolved, &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != id.device ||
      static_cast<std::uint64_t>(st.st_ino) != id.inode) {
    return DriveNotReady;
  }
  drive.rootPath = resolved;
  drive.rootId = id;
  return NoError;
}

std::string DriveLetters() {
  EnsureDrives();
  std::string letters;
  for (int i = 0; i < 26; ++i) {
    if (Drives[i].configured) letters += static_cast<char>('A' + i);
  }
  return letters;
}

std::string DriveRoot(int drive) {
  const DriveRecord* record = DriveAt(drive - 1);
  return record != nullptr ? record->root : std::string();
}

void SelectDisk(int drive) {
  NoteActivity();
  if (DriveAt(drive) != nullptr) CurrentDrive = drive;
}

int CurrentDisk() { return CurrentDriveIndex(); }

void SaveDosState(DosState& state) {
  EnsureDrives();
  state = DosState{};
  state.currentDrive = static_cast<std::uint8_t>(CurrentDrive);
  for (int i = 0; i < 26; ++i) {
    std::memcpy(state.directories[i], Drives[i].directory, sizeof state.directories[i]);
    if (const HeldDirectory* held = HeldCurrentDirectory(i)) {
      state.devices[i] = held->id.device;
      state.inodes[i] = held->id.inode;
    } else if (Drives[i].configured && Drives[i].directory[0] == '\0') {
      state.devices[i] = Drives[i].rootId.device;
      state.inodes[i] = Drives[i].rootId.inode;
    }
  }
}

void LoadDosState(const DosState& state) {
  EnsureDrives();
  NoteActivity();
  if (DriveAt(state.currentDrive) != nullptr) CurrentDrive = state.currentDrive;
  for (int i = 0; i < 26; ++i) {
    DriveRecord* drive = DriveAt(i);
    if (drive == nullptr) continue;
    const char* text = state.directories[i];
    std::string_view wanted(text, strnlen(text, sizeof state.directories[i]));
    SetDirectoryText(*drive, NearestExistingDirectory(i, wanted));
    std::string host;
    if (drive->directory[0] != '\0' && ResolveDosDirectory(i, drive->directory, host) == NoError) {
      (void)HoldCurrentDirectory(i, drive->directory, host);
    } else {
      (void)HoldCurrentDirectory(i, "", host);
    }
  }
}

}  // namespace dos
