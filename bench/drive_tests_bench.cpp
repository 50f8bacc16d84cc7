// One write test (create-new of the scratch file in the drive's root, close,
// delete) on a tmpfs folder and on a folder of the disk, in an empty root and in a
// root of 2000 files, beside the bare host calls that do the same (open with
// O_CREAT | O_EXCL, close, unlink) in the same folders and run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/drive_tests.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"

namespace {

struct BenchFolders {
  std::string tmpfsEmpty, tmpfsFull, diskEmpty, diskFull;
};
BenchFolders Folders;

std::string MakeFolder(const std::string& parent) {
  std::string pattern = parent + "/kx-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void FillWithFiles(const std::string& folder) {
  for (int i = 0; i < 2000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/file%04d.txt", i);
    std::FILE* f = std::fopen((folder + name).c_str(), "w");
    if (f == nullptr) std::abort();
    std::fclose(f);
  }
}

// E: and F: on tmpfs, G: and H: on the disk; F: and H: hold 2000 files.
void SetUpDrives() {
  std::string shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  Folders.tmpfsEmpty = MakeFolder(shm);
  Folders.tmpfsFull = MakeFolder(shm);
  Folders.diskEmpty = MakeFolder(KX_BUILD_DIR);
  Folders.diskFull = MakeFolder(KX_BUILD_DIR);
  FillWithFiles(Folders.tmpfsFull);
  FillWithFiles(Folders.diskFull);
  UseHeadlessBackend();
  if (!dos::ConfigureDrives("E=" + Folders.tmpfsEmpty + ";F=" + Folders.tmpfsFull + ";G=" +
                                Folders.diskEmpty + ";H=" + Folders.diskFull,
                            Folders.diskEmpty)) {
    std::abort();
  }
}

void WriteTest(benchmark::State& state, char letter) {
  for (auto _ : state) {
    bool protectedDrive = IsWriteProtected(letter);
    if (protectedDrive) state.SkipWithError("the drive counted as write-protected");
    benchmark::DoNotOptimize(protectedDrive);
  }
}

void BareHostCalls(benchmark::State& state, const std::string* folder) {
  std::string path = *folder + "/abcd5432.tmp";
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0 || close(fd) != 0 || unlink(path.c_str()) != 0) state.SkipWithError("host call failed");
  }
}

BENCHMARK_CAPTURE(WriteTest, tmpfs_empty_root, 'E');
BENCHMARK_CAPTURE(BareHostCalls, tmpfs_empty_root, &Folders.tmpfsEmpty);
BENCHMARK_CAPTURE(WriteTest, tmpfs_root_of_2000_files, 'F');
BENCHMARK_CAPTURE(BareHostCalls, tmpfs_root_of_2000_files, &Folders.tmpfsFull);
BENCHMARK_CAPTURE(WriteTest, disk_empty_root, 'G');
BENCHMARK_CAPTURE(BareHostCalls, disk_empty_root, &Folders.diskEmpty);
BENCHMARK_CAPTURE(WriteTest, disk_root_of_2000_files, 'H');
BENCHMARK_CAPTURE(BareHostCalls, disk_root_of_2000_files, &Folders.diskFull);

}  // namespace

int main(int argc, char** argv) {
  SetUpDrives();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string* folder : {&Folders.tmpfsEmpty, &Folders.tmpfsFull, &Folders.diskEmpty, &Folders.diskFull}) {
    std::filesystem::remove_all(*folder);
  }
  return 0;
}
