// Fuzzes the services that change the disk (create, create new, write, delete,
// rename, make and remove directory, attributes) with paths of the input, some
// of them under injected host failures.
//
// Input: up to 16 lines, each an operation letter and a DOS path, with a second
// path after '|' for rename; 'f' lines arm a host failure instead. Asserted:
// nothing crashes, and nothing outside drive C:'s host folder changes - not the
// folder beside it, not a read-only drive D:, not what a dangling link inside
// the drive points at.
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_search.h"
#include "platform/host/fault_injection.h"

namespace {

std::string Top;       // the temporary folder of the whole run
std::string DriveDir;  // drive C:, rebuilt for every input
std::string ReadOnlyDir;

void Check(bool condition, const std::string& what) {
  if (!condition) {
    std::fprintf(stderr, "dos_change_fuzz: %s\n", what.c_str());
    abort();
  }
}

void MakeFile(const std::string& path, const char* text) {
  std::ofstream out(path);
  out << text;
}

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  chmod(path, 0700);  // a read-only entry of the last input goes too
  return remove(path);
}

void RemoveAll(const std::string& path) { nftw(path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS); }

void RemoveTop() {
  if (!Top.empty()) RemoveAll(Top);
}

void BuildDrive() {
  RemoveAll(DriveDir);
  for (const std::string& dir : {DriveDir, DriveDir + "/sub", DriveDir + "/sub/nested",
                                 DriveDir + "/Long Folder Name", DriveDir + "/empty"}) {
    mkdir(dir.c_str(), 0755);
  }
  MakeFile(DriveDir + "/readme.txt", "readme");
  MakeFile(DriveDir + "/README.TXT", "twin");
  MakeFile(DriveDir + "/Long File Name.document", "long");
  MakeFile(DriveDir + "/.hidden", "dot");
  MakeFile(DriveDir + "/sub/nested/deep.txt", "deep");
  symlink("sub/nested", (DriveDir + "/in").c_str());
  // Dangling, pointing out of the drive: nothing may ever be made there.
  symlink((Top + "/beside/ghost.txt").c_str(), (DriveDir + "/ghost.txt").c_str());
  symlink((Top + "/beside/ghostdir").c_str(), (DriveDir + "/ghostdir").c_str());
}

void BuildTree() {
  char pattern[] = "/tmp/kx-change-fuzz-XXXXXX";
  Check(mkdtemp(pattern) != nullptr, "mkdtemp");
  char real[PATH_MAX];
  Check(realpath(pattern, real) != nullptr, "realpath");
  Top = real;
  DriveDir = Top + "/drive";
  ReadOnlyDir = Top + "/readonly";
  for (const std::string& dir : {Top + "/beside", Top + "/beside/folder", ReadOnlyDir,
                                 ReadOnlyDir + "/dir"}) {
    mkdir(dir.c_str(), 0755);
  }
  MakeFile(Top + "/beside/secret.txt", "secret");
  MakeFile(Top + "/drive.txt", "a name that starts like the drive's");
  MakeFile(ReadOnlyDir + "/file.txt", "protected");
  atexit(RemoveTop);
}

// Everything under Top but the drive: kind, mode, size, contents, link target.
std::map<std::string, std::string> Snapshot;

int Record(const char* path, const struct stat* st, int, struct FTW*) {
  std::string name = path;
  // The drive's own folder grows and shrinks with what is made in it.
  if (name == DriveDir || name.compare(0, DriveDir.size() + 1, DriveDir + "/") == 0) return 0;
  std::ostringstream entry;
  entry << (st->st_mode & 0170777) << ' ' << st->st_size << ' ';
  if (S_ISREG(st->st_mode)) {
    std::ifstream in(name);
    entry << in.rdbuf();
  } else if (S_ISLNK(st->st_mode)) {
    char target[PATH_MAX];
    ssize_t n = readlink(path, target, sizeof target);
    entry << std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  Snapshot[name] = entry.str();
  return 0;
}

std::map<std::string, std::string> TakeSnapshot() {
  Snapshot.clear();
  nftw(Top.c_str(), Record, 16, FTW_PHYS);
  return Snapshot;
}

void ArmFault(const std::string& text) {
  static constexpr host::Call Calls[] = {host::Call::Open,   host::Call::Write, host::Call::Close,
                                         host::Call::Rename, host::Call::Unlink, host::Call::Mkdir,
                                         host::Call::Rmdir,  host::Call::SetXattr, host::Call::Chmod,
                                         host::Call::Sync,   host::Call::Read,  host::Call::Stat};
  static constexpr int Errors[] = {EXDEV, EIO, ENOSPC, EACCES, EEXIST, ENOENT, EOPNOTSUPP, EROFS};
  if (text.size() < 3) return;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  host::InjectFault(Calls[byte(0) % std::size(Calls)], 1 + byte(1) % 4, Errors[byte(2) % std::size(Errors)]);
  if (text.size() > 3 && byte(3) % 4 == 0) host::InjectNoSpaceAfter(byte(3));
}

// Every outcome of an operation is allowed: what is checked is the disk afterwards,
// so the codes the services give are dropped on purpose.
void RunOperation(char op, const std::string& path, const std::string& other) {
  dos::Handle handle = 0;
  std::uint32_t done = 0;
  switch (op) {
    case 'c':
    case 'n':
    case 'w': {
      std::uint8_t attr = static_cast<std::uint8_t>(other.empty() ? 0 : other[0]);
      dos::Error error = op == 'n' ? dos::CreateNew(path, attr, handle)
                         : op == 'c' ? dos::Create(path, attr, handle)
                                     : dos::Open(path, dos::OpenForBoth, handle);
      if (!error) {
        (void)dos::Write(handle, other.data(), static_cast<std::uint32_t>(other.size()), done);
        (void)dos::Close(handle);
      }
      break;
    }
    case 'd': (void)dos::Delete(path); break;
    case 'r': (void)dos::Rename(path, other); break;
    case 'm': (void)dos::MakeDirectory(path); break;
    case 'x': (void)dos::RemoveDirectory(path); break;
    case 'a': (void)dos::SetAttributes(path, static_cast<std::uint8_t>(other.empty() ? 0 : other[0])); break;
    case 'h': (void)dos::ChangeDirectory(path); break;
    case 'f': ArmFault(path); break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Top.empty()) BuildTree();
  if (size > 4096) return 0;
  BuildDrive();
  Check(dos::ConfigureDrives("C=" + DriveDir + ";D=" + ReadOnlyDir + ",ro", DriveDir), "ConfigureDrives");
  std::map<std::string, std::string> before = TakeSnapshot();

  std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(input);
  std::string line;
  for (int n = 0; n < 16 && std::getline(lines, line); ++n) {
    if (line.empty()) continue;
    std::string rest = line.substr(1);
    std::size_t bar = rest.find('|');
    std::string path = rest.substr(0, bar);
    std::string other = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    RunOperation(line[0], path, other);
  }
  host::ClearFaults();
  dos::CloseAllHandles();
  dos::ResetSearches();

  std::map<std::string, std::string> after = TakeSnapshot();
  for (const auto& [name, entry] : after) {
    auto it = before.find(name);
    Check(it != before.end(), "made outside the drive: " + name);
    Check(it->second == entry, "changed outside the drive: " + name);
  }
  Check(before.size() == after.size(), "removed outside the drive");
  return 0;
}
