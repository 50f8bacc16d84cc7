// One Down in the directory selector with its preview, in a folder of 2000
// subdirectories of 100 subdirectories each, beside `ls -f` of a previewed folder in
// the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/select_directory.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/keys.h"
#include "shell/kernel_state.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int Folders = 2000;
constexpr int FolderSubdirectories = 100;

// C:\BIG with D0001 ... D2000, each holding S001 ... S100; made once for all the
// benchmarks and removed at the end.
class TreeFolder {
 public:
  TreeFolder() {
    std::string pattern = (fs::temp_directory_path() / "kx-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    std::string big = path_ + "/big";
    mkdir(big.c_str(), 0755);
    char name[32];
    for (int i = 1; i <= Folders; ++i) {
      std::snprintf(name, sizeof name, "/d%04d", i);
      std::string folder = big + name;
      mkdir(folder.c_str(), 0755);
      for (int k = 1; k <= FolderSubdirectories; ++k) {
        std::snprintf(name, sizeof name, "/s%03d", k);
        mkdir((folder + name).c_str(), 0755);
      }
    }
  }
  ~TreeFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const TreeFolder& Tree() {
  static TreeFolder tree;
  return tree;
}

using Clock = std::chrono::steady_clock;

// Each iteration is a selector shown in C:\BIG that gets 200 Down keys and Esc;
// the time counted runs from the first Down to the Esc, so that the listing of
// C:\BIG and the first preview are left out.
void BM_SelectorDownWithPreview(benchmark::State& state) {
  constexpr int Downs = 200;
  const std::string& root = Tree().Path();
  if (root.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  for (auto _ : state) {
    UseHeadlessBackend();
    ResetKernelState();
    SetTextMode();
    dos::ConfigureDrives("C=" + root, root);
    if (dos::ChangeDirectory("C:\\BIG")) {
      state.SkipWithError("C:\\BIG is out of reach");
      return;
    }
    Clock::time_point first, last;
    HeadlessAction([&first] { first = Clock::now(); });
    for (int i = 0; i < Downs; ++i) HeadlessExtendedKey(Scan::Down);
    HeadlessAction([&last] { last = Clock::now(); });
    HeadlessKeys("\x1b");
    benchmark::DoNotOptimize(SelectDirectory());
    state.SetIterationTime(std::chrono::duration<double>(last - first).count() / Downs);
  }
}
// Ten selectors of 200 keys each are plenty: a Down takes milliseconds.
BENCHMARK(BM_SelectorDownWithPreview)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

// `ls -f` of one previewed folder (its 100 subdirectories), its output thrown away.
void BM_LsOfPreviewedFolder(benchmark::State& state) {
  std::string folder = Tree().Path() + "/big/d1000";
  char ls[] = "ls", f[] = "-f";
  char* argv[] = {ls, f, folder.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawnp(&child, "ls", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("ls did not start");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_LsOfPreviewedFolder)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
