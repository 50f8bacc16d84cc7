// Deleting 2000 marked files with the delete command (answered "all" at the first
// file) on the headless console, beside `rm` of the same 2000 files, in one
// folder of the disk; the files are made anew, outside the timing, for each run.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/delete_files.h"
#include "panel/panel.h"
#include "panel/selection.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"

namespace {

constexpr int Files = 2000;

std::string Folder;

void MakeFiles() {
  for (int i = 0; i < Files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%05d.txt", i);
    std::FILE* f = std::fopen((Folder + name).c_str(), "w");
    if (f == nullptr || std::fputs("some bytes\n", f) < 0 || std::fclose(f) != 0) std::abort();
  }
}

bool FolderIsEmpty() { return std::filesystem::is_empty(Folder); }

void DeleteFiles2000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    MakeFiles();
    RefreshPanel();
    SelectAll();
    HeadlessKeys("a");
    // Every later file of the "all" run looks once for a waiting S.
    for (int i = 1; i < Files; ++i) HeadlessAction([] {});
    state.ResumeTiming();
    DeleteFiles();
    state.PauseTiming();
    if (!FolderIsEmpty()) state.SkipWithError("files were left");
    state.ResumeTiming();
  }
}

void Rm2000(benchmark::State& state) {
  std::string command = "cd '" + Folder + "' && rm -f -- *";
  for (auto _ : state) {
    state.PauseTiming();
    MakeFiles();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("rm failed");
    state.PauseTiming();
    if (!FolderIsEmpty()) state.SkipWithError("files were left");
    state.ResumeTiming();
  }
}

BENCHMARK(DeleteFiles2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Rm2000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  Folder = std::string(KX_BUILD_DIR) + "/kx-delete-XXXXXX";
  if (mkdtemp(Folder.data()) == nullptr) std::abort();
  UseHeadlessBackend();
  SetTextMode();
  if (!dos::ConfigureDrives("C=" + Folder, Folder)) std::abort();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder);
  return 0;
}
