// Copying and moving measured beside the standard tools on the same files, in the
// same run and timed the same way (wall clock):
//  - CopyFile of one file of 1 GiB against `dd bs=64K` and `cp`;
//  - 2000 moves on one drive (renames) against `mv` of the same files;
//  - 2000 small files moved across two host file systems (a tmpfs to the disk,
//    where a tmpfs can be mounted; else two folders of the disk) against `mv`,
//    with and without the flush of each copy before its source is erased.
// The files are made in temporary folders at start (between the timed runs for the
// moves) and removed at the end; the ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t BigBytes = std::int64_t{1} << 30;
constexpr int SmallFiles = 2000;
constexpr int SmallBytes = 1000;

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

void MakeBigFile() {
  std::string path = Disk + "/big.dat";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> chunk(1 << 20);
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + 7);
  for (std::int64_t done = 0; done < BigBytes; done += static_cast<std::int64_t>(chunk.size())) {
    if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) std::abort();
  }
  close(fd);
}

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

// --- one file of 1 GiB -------------------------------------------------------------

// Removes the copy and writes back what is still in the cache, so that no run pays
// for the writing of the one before.
void Settle() {
  fs::remove(Other + "/big.dat");
  sync();
}

void BM_CopyFile1GiB(benchmark::State& state) {
  Settle();
  for (auto _ : state) {
    int code = RunProgram([] { CopyFile("C:\\BIG.DAT", "D:\\BIG.DAT"); });
    state.PauseTiming();
    if (code != 0 || fs::file_size(Other + "/big.dat") != static_cast<std::uintmax_t>(BigBytes)) {
      state.SkipWithError("the copy failed");
    }
    Settle();
    state.ResumeTiming();
  }
}

// dd with 64 KiB blocks, and with the copy's own 65,521 bytes (blocks that end
// inside a page, which costs the host more).
void BM_Dd1GiB(benchmark::State& state) {
  std::string blocks = std::to_string(state.range(0));
  Settle();
  for (auto _ : state) {
    if (!RunShell("dd if=" + Disk + "/big.dat of=" + Other + "/big.dat bs=" + blocks + " 2>/dev/null")) {
      state.SkipWithError("dd failed");
    }
    state.PauseTiming();
    Settle();
    state.ResumeTiming();
  }
}

void BM_Cp1GiB(benchmark::State& state) {
  Settle();
  for (auto _ : state) {
    if (!RunShell("cp " + Disk + "/big.dat " + Other + "/big.dat")) state.SkipWithError("cp failed");
    state.PauseTiming();
    Settle();
    state.ResumeTiming();
  }
}

// --- 2000 moves ------------------------------------------------------------------------

// Moves every file of `fromDos` (a DOS directory) to `toDos`, as the command does
// for each target.
void MoveAll(const std::string& fromDos, const std::string& toDos, bool sameDrive, CopyFlush flush) {
  int code = RunProgram([&] {
    for (int i = 0; i < SmallFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "\\F%05d.TXT", i);
      if (sameDrive || flush == CopyFlush::WhenReplacing) {
        MoveFile(fromDos + name, toDos + name, sameDrive);
      } else if (CopyFile(fromDos + name, toDos + name, flush)) {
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

BENCHMARK(BM_CopyFile1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Dd1GiB)->Arg(65536)->Arg(CopyBufferLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Cp1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Move2000OneDrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Mv2000OneDrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Move2000Across)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Mv2000Across)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Prints the table as usual and keeps each benchmark's time for the ratios.
class TimeKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  double Of(const std::string& prefix) const {
    for (const auto& [name, time] : times) {
      if (name.rfind(prefix + "/", 0) == 0) return time;
    }
    return 0;
  }
  std::map<std::string, double> times;
};

// Prints ours / theirs as a time ratio, or as a speed ratio (theirs / ours).
void PrintRatio(const TimeKeeper& k, const char* what, const std::string& ours, const std::string& theirs,
                bool speed) {
  double a = k.Of(ours), b = k.Of(theirs);
  if (a <= 0 || b <= 0) return;
  std::printf("%-56s %6.2fx %s\n", what, speed ? b / a : a / b, speed ? "the speed" : "the time");
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/var/tmp/kx-copy-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  std::string root = pattern;
  Disk = root + "/c";
  Other = root + "/d";
  Mounted = root + "/t";
  fs::create_directories(Disk);
  fs::create_directories(Other);
  fs::create_directories(Mounted);
  HaveTmpfs = geteuid() == 0 && mount("tmpfs", Mounted.c_str(), "tmpfs", 0, "size=64m") == 0;
  if (!HaveTmpfs) std::printf("no tmpfs here: the moves across drives stay on one file system\n");
  MakeBigFile();
  UseHeadlessBackend();
  ResetHeap(DefaultHeapCapacity);
  std::string drives = "C=" + Disk + ";D=" + Other + (HaveTmpfs ? ";T=" + Mounted : "");
  if (!dos::ConfigureDrives(drives, Disk)) return 1;

  benchmark::Initialize(&argc, argv);
  TimeKeeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  benchmark::Shutdown();

  std::printf("\n");
  PrintRatio(keeper, "CopyFile 1 GiB / dd bs=64K", "BM_CopyFile1GiB", "BM_Dd1GiB/65536", true);
  PrintRatio(keeper, "CopyFile 1 GiB / dd bs=65521", "BM_CopyFile1GiB", "BM_Dd1GiB/65521", true);
  PrintRatio(keeper, "CopyFile 1 GiB / cp", "BM_CopyFile1GiB", "BM_Cp1GiB", true);
  PrintRatio(keeper, "2000 moves on one drive / mv", "BM_Move2000OneDrive", "BM_Mv2000OneDrive", false);
  PrintRatio(keeper, "2000 moves across file systems, flushed / mv", "BM_Move2000Across/1", "BM_Mv2000Across",
             false);
  PrintRatio(keeper, "2000 moves across file systems, not flushed / mv", "BM_Move2000Across/0",
             "BM_Mv2000Across", false);

  if (HaveTmpfs) umount2(Mounted.c_str(), MNT_DETACH);
  fs::remove_all(root);
  return 0;
}
