// Copying and moving measured beside the standard tools on the same files, in the
// same run and timed the same way (wall clock):
//  - CopyFile of one file of 1 GiB against `cp --reflink=auto` on btrfs and xfs
//    (both copy by a reflink, in milliseconds) and on ext4 (the host copies inside
//    the kernel), each a file system of its own on a loop image made at start (as
//    root; else only the machine's own disk); a sparse file of 1 GiB with 1 MiB of
//    data; and 1 GiB from a tmpfs to the ext4 image, where the data is read and
//    written. The two are run in turn, the median of each taken;
//  - 2000 moves on one drive (renames) against `mv` of the same files;
//  - 2000 small files moved across two host file systems (a tmpfs to the disk,
//    where a tmpfs can be mounted; else two folders of the disk) against `mv`,
//    with and without the flush of each copy before its source is erased.
// The files and the file systems are made at start and removed at the end; the
// ratios are printed after the table of the moves.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/move_files.h"
#include "common/copy_file.h"
#include "core/fatal_error.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_replace.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "ratio_report.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t BigBytes = std::int64_t{1} << 30;
constexpr int CopyRuns = 7;
constexpr int SmallFiles = 2000;
constexpr int SmallBytes = 1000;

std::string Root;       // everything of the run
std::string Disk;       // a folder on the disk: drive C:
std::string Other;      // a second folder on the disk: drive D:
std::string Mounted;    // a tmpfs, when one can be mounted: drive T:
bool HaveTmpfs = false;

bool RunShell(const std::string& command) {
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Milliseconds(const std::function<void()>& body) {
  auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// `bytes` bytes of data, or a file of that size with only its middle MiB written.
void MakeBigFile(const std::string& path, std::int64_t bytes, bool sparse) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> chunk(1 << 20);
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + 7);
  if (sparse) {
    if (pwrite(fd, chunk.data(), chunk.size(), bytes / 2) != static_cast<ssize_t>(chunk.size())) std::abort();
    if (ftruncate(fd, bytes) != 0) std::abort();
  } else {
    for (std::int64_t done = 0; done < bytes; done += static_cast<std::int64_t>(chunk.size())) {
      if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) std::abort();
    }
  }
  close(fd);
  sync();
}

// --- one file of 1 GiB, beside cp --------------------------------------------------

// One comparison: a source folder and a destination folder, each a drive.
struct CopyCase {
  std::string what;         // what the row says
  std::string from, to;     // host folders
  char fromDrive, toDrive;  // their letters
  std::string name;         // the file, on the host in lower case
  double target;            // the ratio aimed at
  bool ready = false;
};

// A file system of `kind` on a loop image, mounted at Root/<kind>; false when it
// cannot be made here (not root, no mkfs).
bool MountImage(const std::string& kind) {
  std::string image = Root + "/" + kind + ".img";
  std::string mount = Root + "/" + kind;
  fs::create_directories(mount);
  std::string force = kind == "ext4" ? "-F" : "-f";
  return geteuid() == 0 && RunShell("truncate -s 3G " + image) &&
         RunShell("mkfs." + kind + " -q " + force + " " + image + " >/dev/null 2>&1") &&
         RunShell("mount -o loop " + image + " " + mount);
}

void UnmountImage(const std::string& kind) {
  RunShell("umount " + Root + "/" + kind + " 2>/dev/null");
}

// Removes the copy and writes back what is still in the cache, so that no run pays
// for the writing of the one before.
void Settle(const CopyCase& c) {
  fs::remove(c.to + "/" + c.name);
  sync();
}

// Times CopyFile and cp in turn, CopyRuns times each; prints the medians and the ratio.
void CompareWithCp(const CopyCase& c) {
  std::string dos = std::string(1, c.fromDrive) + ":\\" + c.name;
  std::string dosTo = std::string(1, c.toDrive) + ":\\" + c.name;
  for (char& ch : dos) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (char& ch : dosTo) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::vector<double> ours, theirs;
  Settle(c);
  for (int run = 0; run < CopyRuns; ++run) {
    auto copy = [&] {
      ours.push_back(Milliseconds([&] {
        if (RunProgram([&] { CopyFile(dos, dosTo); }) != 0) std::abort();
      }));
      Settle(c);
    };
    auto cp = [&] {
      theirs.push_back(Milliseconds([&] {
        if (!RunShell("cp --reflink=auto " + c.from + "/" + c.name + " " + c.to + "/" + c.name)) std::abort();
      }));
      Settle(c);
    };
    // In turn, each first every other run, so that neither always finds the cache warmer.
    if (run % 2 == 0) {
      copy();
      cp();
    } else {
      cp();
      copy();
    }
  }
  double a = Median(ours), b = Median(theirs);
  std::printf("%-48s %9.2f ms %9.2f ms %6.2fx  (target %.1fx: %s)\n", c.what.c_str(), a, b, a / b, c.target,
              a / b <= c.target ? "met" : "NOT met");
}

// --- 2000 moves ------------------------------------------------------------------------

// `SmallFiles` files of `SmallBytes` in `folder`/src, and an empty `folder`/dst.
void MakeSmallFiles(const std::string& from, const std::string& to) {
  fs::remove_all(from);
  fs::remove_all(to);
  fs::create_directories(from);
  fs::create_directories(to);
  std::string bytes(SmallBytes, 'x');
  for (int i = 0; i < SmallFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/f%05d.txt", i);
    int fd = open((from + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (write(fd, bytes.data(), bytes.size()) != SmallBytes) std::abort();
    close(fd);
  }
}

// Moves every file of `fromDos` (a DOS directory) to `toDos`, as the command does
// for each target.
void MoveAll(const std::string& fromDos, const std::string& toDos, bool sameDrive, CopyFlush flush) {
  int code = RunProgram([&] {
    for (int i = 0; i < SmallFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "\\F%05d.TXT", i);
      if (sameDrive || flush == CopyFlush::WhenReplacing) {
        MoveFile(fromDos + name, toDos + name, sameDrive);
      } else if (CopyFile(fromDos + name, toDos + name, flush) == CopyResult::Copied) {
        RequireDosSuccess(dos::DeleteMovedFile(fromDos + name));
      }
    }
  });
  if (code != 0) std::abort();
}

void BM_Move2000OneDrive(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    MakeSmallFiles(Disk + "/src", Disk + "/dst");
    state.ResumeTiming();
    MoveAll("C:\\SRC", "C:\\DST", true, CopyFlush::WhenReplacing);
  }
}

void BM_Mv2000OneDrive(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    MakeSmallFiles(Disk + "/src", Disk + "/dst");
    state.ResumeTiming();
    if (!RunShell("mv " + Disk + "/src/* " + Disk + "/dst/")) state.SkipWithError("mv failed");
  }
}

// The source folder of the moves across file systems: the tmpfs, or a folder of
// the disk when there is none.
std::string AcrossSource() { return HaveTmpfs ? Mounted + "/src" : Other + "/src"; }
std::string AcrossSourceDos() { return HaveTmpfs ? "T:\\SRC" : "D:\\SRC"; }

void BM_Move2000Across(benchmark::State& state) {
  CopyFlush flush = state.range(0) == 1 ? CopyFlush::Always : CopyFlush::WhenReplacing;
  for (auto _ : state) {
    state.PauseTiming();
    MakeSmallFiles(AcrossSource(), Disk + "/dst");
    state.ResumeTiming();
    MoveAll(AcrossSourceDos(), "C:\\DST", false, flush);
  }
  state.SetLabel(flush == CopyFlush::Always ? "flushed" : "not flushed (as the command)");
}

void BM_Mv2000Across(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    MakeSmallFiles(AcrossSource(), Disk + "/dst");
    state.ResumeTiming();
    if (!RunShell("mv " + AcrossSource() + "/* " + Disk + "/dst/")) state.SkipWithError("mv failed");
  }
}

BENCHMARK(BM_Move2000OneDrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Mv2000OneDrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Move2000Across)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Mv2000Across)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The copies of 1 GiB: on each file system that could be mounted, in one folder to
// another; a sparse file on ext4; from the tmpfs to ext4. The drives E: to N:.
std::vector<CopyCase> MakeCopyCases() {
  std::vector<CopyCase> cases;
  char letter = 'E';
  auto add = [&](const std::string& what, const std::string& from, const std::string& to,
                 const std::string& name, double target) {
    fs::create_directories(from);
    fs::create_directories(to);
    CopyCase c{what, from, to, letter, static_cast<char>(letter + 1), name, target, true};
    letter = static_cast<char>(letter + 2);
    cases.push_back(c);
  };
  for (const char* kind : {"btrfs", "xfs", "ext4"}) {
    std::string base = Root + "/" + kind;
    if (!MountImage(kind)) {
      std::printf("no %s here (it needs root and mkfs.%s): its copy is not measured\n", kind, kind);
      continue;
    }
    add(std::string("1 GiB on ") + kind + " / cp --reflink=auto", base + "/src", base + "/dst", "big.dat",
        std::string(kind) == "ext4" ? 1.0 : 1.2);
    MakeBigFile(base + "/src/big.dat", BigBytes, false);
    if (std::string(kind) == "ext4") {
      add("1 GiB sparse (1 MiB of data) on ext4 / cp", base + "/src", base + "/dst", "sparse.dat", 1.2);
      MakeBigFile(base + "/src/sparse.dat", BigBytes, true);
      if (HaveTmpfs) {
        add("1 GiB from a tmpfs to ext4 (read, written) / cp", Mounted + "/big", base + "/dst", "big.dat", 1.2);
        MakeBigFile(Mounted + "/big/big.dat", BigBytes, false);
      }
    }
  }
  if (cases.empty()) {
    add("1 GiB on the machine's disk / cp", Disk + "/big", Other + "/big", "big.dat", 1.0);
    MakeBigFile(Disk + "/big/big.dat", BigBytes, false);
  }
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/var/tmp/kx-copy-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  Root = pattern;
  Disk = Root + "/c";
  Other = Root + "/d";
  Mounted = Root + "/t";
  fs::create_directories(Disk);
  fs::create_directories(Other);
  fs::create_directories(Mounted);
  HaveTmpfs = geteuid() == 0 && mount("tmpfs", Mounted.c_str(), "tmpfs", 0, "size=1200m") == 0;
  if (!HaveTmpfs) std::printf("no tmpfs here: the moves across drives stay on one file system\n");
  std::vector<CopyCase> copies = MakeCopyCases();
  UseHeadlessBackend();
  ResetHeap(DefaultHeapCapacity);
  std::string drives = "C=" + Disk + ";D=" + Other + (HaveTmpfs ? ";T=" + Mounted : "");
  for (const CopyCase& c : copies) {
    drives += std::string(";") + c.fromDrive + "=" + c.from + ";" + c.toDrive + "=" + c.to;
  }
  if (!dos::ConfigureDrives(drives, Disk)) return 1;

  std::printf("%-48s %12s %12s %7s\n", "Copy of one file (medians of 7 runs each)", "CopyFile", "cp", "ratio");
  for (const CopyCase& c : copies) CompareWithCp(c);
  std::printf("\n");

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n");
  auto ratio = [&](const char* what, const std::string& ours, const std::string& theirs) {
    const char* suffix = "/iterations:3/real_time";
    auto a = reporter.times.find(ours + suffix), b = reporter.times.find(theirs + suffix);
    if (a != reporter.times.end() && b != reporter.times.end()) {
      std::printf("%-48s %6.2fx the time\n", what, a->second / b->second);
    }
  };
  ratio("2000 moves on one drive / mv", "BM_Move2000OneDrive", "BM_Mv2000OneDrive");
  ratio("2000 moves across file systems, flushed / mv", "BM_Move2000Across/1", "BM_Mv2000Across");
  ratio("2000 moves across file systems (as the command) / mv", "BM_Move2000Across/0", "BM_Mv2000Across");

  for (const char* kind : {"btrfs", "xfs", "ext4"}) UnmountImage(kind);
  if (HaveTmpfs) umount2(Mounted.c_str(), MNT_DETACH);
  fs::remove_all(Root);
  return 0;
}
