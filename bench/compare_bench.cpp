// Comparing two identical files of 1 GiB with the compare command's comparison
// (blocks of 10,240 bytes from each file) beside `cmp` on the same files in the
// same run; both read from the page cache after a first warming read.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/compare_report.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"

namespace {

constexpr std::int64_t FileBytes = 1LL << 30;

std::string Folder;

void WriteFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
  for (std::int64_t done = 0; done < FileBytes; done += static_cast<std::int64_t>(block.size())) {
    if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) std::abort();
  }
  if (std::fclose(f) != 0) std::abort();
}

void SetUpFiles() {
  Folder = std::string(KX_BUILD_DIR) + "/kx-compare-XXXXXX";
  if (mkdtemp(Folder.data()) == nullptr) std::abort();
  WriteFile(Folder + "/one.dat");
  WriteFile(Folder + "/two.dat");
  UseHeadlessBackend();
  if (!dos::ConfigureDrives("C=" + Folder, Folder)) std::abort();
}

void SameContents1GiB(benchmark::State& state) {
  for (auto _ : state) {
    bool equal = SameContents("C:\\ONE.DAT", "C:\\TWO.DAT");
    if (!equal) state.SkipWithError("the files compared different");
  }
  state.SetBytesProcessed(state.iterations() * 2 * FileBytes);
}

void Cmp1GiB(benchmark::State& state) {
  std::string command = "cmp '" + Folder + "/one.dat' '" + Folder + "/two.dat'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cmp failed");
  }
  state.SetBytesProcessed(state.iterations() * 2 * FileBytes);
}

// Warming read first, so that both measure reads from the page cache.
BENCHMARK(Cmp1GiB)->Unit(benchmark::kMillisecond)->Iterations(1)->Name("warm_up_cmp");
BENCHMARK(SameContents1GiB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Cmp1GiB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  SetUpFiles();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder);
  return 0;
}
