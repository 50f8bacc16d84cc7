// Opening files through the MS-DOS services in a folder of 2000 files, against the
// host's own open and close of the same files, in the same run: 2000 opens and
// closes, each of another file, per iteration. The folder is made at start (its
// modification time set a minute back, as for a folder that has not just been
// changed) and removed at the end; the ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_listing_cache.h"
#include "ratio_report.h"

namespace {

constexpr int FolderFiles = 2000;

std::string Folder;
std::vector<std::string> DosNames;   // "C:\F123.TXT"
std::vector<std::string> HostNames;  // the same files' host paths

void MakeFolder() {
  char pattern[] = "/tmp/kx-open-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  Folder = pattern;
  for (int i = 0; i < FolderFiles; ++i) {
    unsigned scrambled = static_cast<unsigned>(i) * 7919u % 100000u;
    std::string name = "f" + std::to_string(scrambled) + ".txt";
    HostNames.push_back(Folder + "/" + name);
    std::string upper = "C:\\F" + std::to_string(scrambled) + ".TXT";
    DosNames.push_back(upper);
    int fd = open(HostNames.back().c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) std::abort();
    close(fd);
  }
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  utimensat(AT_FDCWD, Folder.c_str(), times, 0);
}

void OpenEveryFile(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : DosNames) {
      dos::Handle handle = 0;
      if (dos::Open(name, dos::OpenForReading, handle)) {
        state.SkipWithError("a file did not open");
        return;
      }
      if (dos::Close(handle)) {
        state.SkipWithError("a file did not close");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * FolderFiles);
}

void BM_DosOpen(benchmark::State& state) {
  dos::SetKeepingListings(true);
  OpenEveryFile(state);
}

// Every directory listed again at every call.
void BM_DosOpenFreshListings(benchmark::State& state) {
  dos::SetKeepingListings(false);
  OpenEveryFile(state);
  dos::SetKeepingListings(true);
}

void BM_HostOpen(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : HostNames) {
      int fd = open(name.c_str(), O_RDONLY);
      if (fd < 0) {
        state.SkipWithError("a file did not open");
        return;
      }
      close(fd);
    }
  }
  state.SetItemsProcessed(state.iterations() * FolderFiles);
}

BENCHMARK(BM_DosOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DosOpenFreshListings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  MakeFolder();
  if (!dos::ConfigureDrives("C=" + Folder, Folder)) return 1;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n");
  PrintRatio(reporter, "2000 DOS opens / 2000 host opens", "BM_DosOpen/real_time", "BM_HostOpen/real_time", 3.0);
  PrintRatio(reporter, "  with every listing read again", "BM_DosOpenFreshListings/iterations:2/real_time",
             "BM_HostOpen/real_time", 3.0);
  for (const std::string& name : HostNames) unlink(name.c_str());
  rmdir(Folder.c_str());
  return 0;
}
