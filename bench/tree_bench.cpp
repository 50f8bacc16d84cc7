// The directory tree and the tree deletion on big folders, each beside the host's
// own tool in the same run:
//  - BuildTree on 10,000 directories (depth 4, fan-outs from 6 to 18) beside
//    `find DIR -type d | wc -l`, with the program's heap taken per directory;
//  - the walk of the tree deletion over 10,000 files in 1,010 directories beside
//    `rm -rf` of the same folder. The walk draws its progress box on the terminal
//    backend, on a pseudo-terminal of 80 x 25 read by a thread, which counts the
//    bytes the terminal has to take.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/boxes.h"
#include "directories/tree_destroy.h"
#include "directories/tree_nodes.h"
#include "platform/console/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"

#include "bench_pty.h"

namespace {

namespace fs = std::filesystem;

constexpr int TreeDirectories = 10000;
constexpr int TopFolders = 10, FoldersEach = 100, FilesEach = 10;

std::string MakeTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "kx-tree-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  return pattern;
}

// Breadth first from the root, each directory taking 6 to 18 children in a fixed
// irregular pattern, until there are 10,000; nothing deeper than four levels.
void MakeDirectoryTree(const std::string& root) {
  struct Pending {
    std::string path;
    int depth;
  };
  std::vector<Pending> queue{{root, 0}};
  int made = 0;
  for (std::size_t next = 0; next < queue.size() && made < TreeDirectories; ++next) {
    Pending at = queue[next];
    if (at.depth == 4) break;
    int fanOut = 6 + static_cast<int>((next * 7 + 3) % 13);
    for (int k = 0; k < fanOut && made < TreeDirectories; ++k, ++made) {
      std::string path = at.path + "/d" + std::to_string(k);
      fs::create_directory(path);
      queue.push_back({path, at.depth + 1});
    }
  }
}

void MakeFileTree(const std::string& root) {
  for (int top = 0; top < TopFolders; ++top) {
    for (int folder = 0; folder < FoldersEach; ++folder) {
      std::string path = root + "/t" + std::to_string(top) + "/f" + std::to_string(folder);
      fs::create_directories(path);
      for (int file = 0; file < FilesEach; ++file) {
        std::ofstream(path + "/file" + std::to_string(file) + ".txt") << "some contents " << file;
      }
    }
  }
}

struct Folders {
  std::string tree;      // the drive of BuildTree
  std::string files;     // the template of the deletion
  std::string scratch;   // the drive the copies are deleted on
  Folders() {
    tree = MakeTemporaryFolder();
    files = MakeTemporaryFolder();
    scratch = MakeTemporaryFolder();
    MakeDirectoryTree(tree);
    MakeFileTree(files);
  }
  ~Folders() {
    std::error_code ignored;
    for (const std::string* path : {&tree, &files, &scratch}) fs::remove_all(*path, ignored);
  }
};

const Folders& TheFolders() {
  static Folders folders;
  return folders;
}

int CountNodes(const TreeNode* node) {
  int count = 0;
  for (; node != nullptr; node = node->nextSibling) count += 1 + CountNodes(node->firstChild);
  return count;
}

void BM_BuildTree(benchmark::State& state) {
  const Folders& folders = TheFolders();
  dos::ConfigureDrives("C=" + folders.tree, folders.tree);
  ResetHeap();
  int directories = 0;
  double heapPerDirectory = 0;
  for (auto _ : state) {
    std::size_t before = MaxAvail();
    DirectoryTree tree = BuildTree();
    std::size_t used = before - MaxAvail();
    directories = CountNodes(tree.Root()->firstChild);
    heapPerDirectory = static_cast<double>(used) / (directories + 1);
    tree.Release();
  }
  if (directories != TreeDirectories) {
    std::fprintf(stderr, "%d directories\n", directories);
    state.SkipWithError("the tree does not hold every directory");
  }
  state.counters["directories"] = directories;
  state.counters["heap_bytes_per_directory"] = heapPerDirectory;
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FindTypeD(benchmark::State& state) {
  std::string command = "find " + TheFolders().tree + " -type d | wc -l > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_FindTypeD)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void CopyTemplate(benchmark::State& state, const std::string& to) {
  std::string command = "cp -a " + TheFolders().files + " " + to;
  if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
}

void BM_DestroyTree(benchmark::State& state) {
  const Folders& folders = TheFolders();
  std::string copy = folders.scratch + "/work";
  long long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CopyTemplate(state, copy);
    dos::ConfigureDrives("C=" + folders.scratch, folders.scratch);
    SetTextMode();
    OpenAlertBox(10, 15, 70, 22, " Destroying... ", " ESC=STOP ");
    Delay(0);
    long long before = pty.bytes;
    state.ResumeTiming();
    StopKey = 'Y';
    int code = RunProgram([] { DestroyTarget("C:\\WORK"); });
    Delay(0);
    state.PauseTiming();
    bytes = pty.bytes - before;
    if (code != 0 || fs::exists(copy)) state.SkipWithError("the walk did not delete the tree");
    state.ResumeTiming();
  }
  state.counters["terminal_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DestroyTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_RmRf(benchmark::State& state) {
  std::string copy = TheFolders().scratch + "/work";
  std::string command = "rm -rf " + copy;
  for (auto _ : state) {
    state.PauseTiming();
    CopyTemplate(state, copy);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("rm failed");
  }
}
BENCHMARK(BM_RmRf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheFolders();
  if (!OpenTerminal()) {
    std::fputs("tree_bench: no pseudo-terminal\n", stderr);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  CloseTerminal();
  benchmark::Shutdown();
  return 0;
}
