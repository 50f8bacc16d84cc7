// Fuzzes DOS paths against a small drive, and the alias rule of host directories.
//
// Input: a DOS path, a newline, then a pattern or a set of host names separated
// by '/'. The first byte chooses which half runs. Asserted: nothing crashes, every
// host path a DOS path gives lies inside the drive (or goes out only through the
// symbolic link that stands inside it), and no DOS name names two entries of a
// directory nor changes when another entry goes.
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_names.h"

namespace {

std::string Top;       // the temporary folder of the whole run
std::string DriveDir;  // drive C:
std::string Outside;   // a folder beside the drive, reached only through C:\OUT

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "dos_path_fuzz: %s\n", what);
    abort();
  }
}

void MakeFile(const std::string& path, const char* text) {
  std::ofstream out(path);
  out << text;
}

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void RemoveTree() {
  if (!Top.empty()) nftw(Top.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

void BuildTree() {
  char pattern[] = "/tmp/kx-dos-fuzz-XXXXXX";
  Check(mkdtemp(pattern) != nullptr, "mkdtemp");
  char real[PATH_MAX];
  Check(realpath(pattern, real) != nullptr, "realpath");
  Top = real;
  DriveDir = Top + "/drive";
  Outside = Top + "/outside";
  for (const std::string& dir : {DriveDir, Outside, DriveDir + "/sub", DriveDir + "/sub/nested",
                                 DriveDir + "/Long Folder Name"}) {
    mkdir(dir.c_str(), 0755);
  }
  MakeFile(DriveDir + "/readme.txt", "readme");
  MakeFile(DriveDir + "/Long File Name.document", "long");
  MakeFile(DriveDir + "/README.TXT", "twin");
  MakeFile(DriveDir + "/.hidden", "dot");
  MakeFile(DriveDir + "/sub/nested/deep.txt", "deep");
  MakeFile(Outside + "/secret.txt", "secret");
  symlink(Outside.c_str(), (DriveDir + "/out").c_str());
  symlink("sub/nested", (DriveDir + "/in").c_str());
  atexit(RemoveTree);
  Check(dos::ConfigureDrives("C=" + DriveDir, DriveDir), "ConfigureDrives");
}

bool HasPrefix(const std::string& text, const std::string& prefix) {
  return text == prefix || (text.compare(0, prefix.size(), prefix) == 0 && text[prefix.size()] == '/');
}

// A host path from the services: lexically inside the drive, without "." or ".."
// components, and really inside unless it goes through C:\OUT.
void CheckInside(const std::string& host) {
  Check(HasPrefix(host, DriveDir), "host path outside the drive");
  Check(host.find("/./") == std::string::npos && host.find("/../") == std::string::npos,
        "dot component in a host path");
  std::string tail = host.substr(host.rfind('/'));
  Check(tail != "/." && tail != "/..", "dot component at the end of a host path");
  char real[PATH_MAX];
  if (realpath(host.c_str(), real) != nullptr && !HasPrefix(real, DriveDir)) {
    Check(HasPrefix(host, DriveDir + "/out") && HasPrefix(real, Outside), "escaped the drive");
  }
}

void FuzzPath(const std::string& path, const std::string& second) {
  std::string host;
  if (!dos::HostPath(path, host)) CheckInside(host);
  dos::SearchRec rec;
  int count = 0;
  for (dos::Error e = dos::FindFirst(path, dos::AnyFile, rec); !e && count < 64; e = dos::FindNext(rec)) {
    Check(dos::IsValidShortName(rec.name) || std::string(rec.name) == "." ||
              std::string(rec.name) == "..", "find gave an invalid name");
    ++count;
  }
  dos::Handle handle;
  // Any path may be refused: only a crash or a way out of the drive is a finding,
  // so the codes of the calls that only exercise the path are dropped on purpose.
  if (!dos::Open(path, dos::OpenForReading, handle)) {
    char buffer[16];
    std::uint32_t done;
    (void)dos::Read(handle, buffer, sizeof buffer, done);
    Check(!dos::Close(handle), "close");
  }
  std::uint8_t attr;
  (void)dos::GetAttributes(path, attr);
  if (!dos::ChangeDirectory(path)) {
    if (!dos::HostPath(second, host)) CheckInside(host);
    if (!dos::HostPath(".", host)) CheckInside(host);
    (void)dos::ChangeDirectory("C:\\");
  }
}

std::vector<std::string> HostNames(const std::string& text) {
  std::set<std::string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size() && names.size() < 64; ++i) {
    if (i < text.size() && text[i] != '/' && text[i] != '\0') continue;
    std::string name = text.substr(start, std::min<std::size_t>(i - start, 255));
    start = i + 1;
    if (!name.empty() && name != "." && name != "..") names.insert(name);
  }
  return {names.begin(), names.end()};
}

void CheckUnique(const std::vector<std::string>& dosNames) {
  std::set<std::string> seen;
  for (const std::string& name : dosNames) {
    Check(dos::IsValidShortName(name), "invalid DOS name");
    Check(seen.insert(name).second, "two entries with one DOS name");
  }
}

void FuzzAliases(const std::string& text, std::uint8_t choice) {
  std::vector<std::string> hosts = HostNames(text);
  if (hosts.empty()) return;
  static std::uint64_t directory = 0;
  dos::DirectoryId id{0xF0, ++directory};
  std::vector<std::string> before, after;
  dos::AssignDosNames(id, hosts, before);
  CheckUnique(before);
  std::size_t gone = choice % hosts.size();
  std::vector<std::string> rest = hosts;
  rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(gone));
  dos::AssignDosNames(id, rest, after);
  CheckUnique(after);
  for (std::size_t i = 0, j = 0; i < hosts.size(); ++i) {
    if (i == gone) continue;
    Check(after[j++] == before[i], "a DOS name changed when another entry went");
  }
  dos::ForgetRememberedAliases();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Top.empty()) BuildTree();
  if (size == 0 || size > 4096) return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t cut = input.find('\n');
  std::string first = input.substr(0, cut);
  std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  if (data[0] & 1) {
    FuzzAliases(second.empty() ? first : second, data[0]);
  } else {
    FuzzPath(first, second);
    if (!second.empty()) FuzzPath(second, first);
  }
  return 0;
}
