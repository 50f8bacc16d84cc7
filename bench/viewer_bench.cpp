// The text viewer's reading measured beside standard tools on the same files, in the
// same run and timed the same way (wall clock):
//  - counting the lines of a file of 2,500,000 lines against `wc -l`;
//  - the worst block change, from block 499 to block 500, against one read of the
//    file (`cat` into /dev/null and a plain read loop): once about a read of the whole
//    file, now a read of the block, with the block starts noted by the count;
//  - End from the first page to the last, block by block, against the same read;
//  - the heap taken by a loaded block of 5000 lines of 80 characters against the
//    400,000 bytes of its text.
// The files are made in a temporary folder at start and removed at the end; the
// ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/heap.h"
#include "ratio_report.h"
#include "viewer/text_file.h"
#include "viewer/viewer_block.h"
#include "viewer/viewer_buffers.h"
#include "viewer/viewer_ends.h"
#include "viewer/viewer_moves.h"
#include "viewer/viewer_state.h"

extern char** environ;

namespace {

constexpr std::uint32_t BigLines = MaxFileLines;  // 500 full blocks
constexpr int LineChars = 80;
constexpr std::size_t BlockTextBytes = std::size_t{MaxBlockLines} * LineChars;

std::string Folder;  // the temporary folder, drive C:

std::string HostPath(const char* name) { return Folder + "/" + name; }

// `lines` lines of exactly LineChars characters, each ended by CR LF; the line's
// number leads it, so a wrong line is easy to tell.
void MakeNumberedFile(const char* name, std::uint32_t lines) {
  std::FILE* out = std::fopen(HostPath(name).c_str(), "wb");
  if (out == nullptr) std::abort();
  std::vector<char> chunk;
  chunk.reserve(1 << 20);
  char line[LineChars + 2];
  std::memset(line, 'x', LineChars);
  line[LineChars] = '\r';
  line[LineChars + 1] = '\n';
  for (std::uint32_t n = 1; n <= lines; ++n) {
    std::snprintf(line, 12, "%010u ", n);
    line[11] = ' ';
    chunk.insert(chunk.end(), line, line + sizeof line);
    if (chunk.size() >= (1u << 20) - sizeof line) {
      std::fwrite(chunk.data(), 1, chunk.size(), out);
      chunk.clear();
    }
  }
  std::fwrite(chunk.data(), 1, chunk.size(), out);
  std::fclose(out);
}

// Keeps the viewer's look for typed keys answered with "none" while it loads.
void QueueNoKey() {
  HeadlessAction([] { QueueNoKey(); });
}

// A fresh headless console whose user types nothing.
void KeepNoKeysTyped() {
  UseHeadlessBackend();
  QueueNoKey();
}

// Starts a tool as a child process with its output into /dev/null, waits for it.
bool RunTool(const char* tool, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, tool, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void OpenViewerFile(const char* name) {
  Viewer = {};
  Viewer.name = name;
  OpenTextFile(Viewer.file, Viewer.name);
}

// --- counting -------------------------------------------------------------------

void BM_CountLines(benchmark::State& state) {
  OpenViewerFile("BIG.TXT");
  for (auto _ : state) {
    CountLines();
    benchmark::DoNotOptimize(Viewer.TotalLines);
  }
  if (Viewer.TotalLines != BigLines) state.SkipWithError("wrong line count");
  CloseTextFile(Viewer.file);
}

void BM_WcLines(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunTool("wc", {"-l", HostPath("big.txt")})) state.SkipWithError("wc -l failed");
  }
}

// --- the worst block change -----------------------------------------------------

// The view at the foot of block 499 (lines 4978..5000 on screen), as 498 full
// blocks and a Down at the end of each would leave it: the blocks before are full
// whenever memory is plentiful, so their counts are set rather than read.
void ViewAtTheFootOfBlock499() {
  for (int b = 1; b <= 498; ++b) Viewer.BlockSizes[b] = MaxBlockLines;
  LoadBlock(499);
  Viewer.CurrentBlock = 499;
  ShowBlockFrom(MaxBlockLines - TextRows + 1);
}

bool LineIs(int i, std::uint32_t number) {
  char expected[11];
  std::snprintf(expected, sizeof expected, "%010u", number);
  return Viewer.BlockLines.Length(i) == LineChars && std::memcmp(Viewer.BlockLines.Text(i), expected, 10) == 0;
}

void BM_WorstBlockChange(benchmark::State& state) {
  OpenViewerFile("BIG.TXT");
  KeepNoKeysTyped();
  CountLines();
  StartViewer();
  ViewAtTheFootOfBlock499();
  if (Viewer.BlockSizes[499] != MaxBlockLines || !LineIs(1, 2490001)) state.SkipWithError("block 499 is wrong");
  for (auto _ : state) {
    ViewerLineDown();  // loads block 500
    state.PauseTiming();
    if (Viewer.CurrentBlock != 500 || Viewer.BlockSizes[500] != MaxBlockLines || !LineIs(1, 2495001)) {
      state.SkipWithError("block 500 is wrong");
      break;
    }
    ViewerLineUp();  // back into block 499, not timed
    state.ResumeTiming();
  }
  ReleaseViewer();
  CloseTextFile(Viewer.file);
}

// End from the first page: block by block to the last page of the file.
void BM_EndOfFile(benchmark::State& state) {
  OpenViewerFile("BIG.TXT");
  KeepNoKeysTyped();
  CountLines();
  StartViewer();
  for (auto _ : state) {
    ViewerLastPage();
    state.PauseTiming();
    if (Viewer.CurrentBlock != 500 || Viewer.BottomLine != MaxBlockLines || !Viewer.AtEnd) {
      state.SkipWithError("End did not reach the last line");
      break;
    }
    ViewerFirstPage();
    state.ResumeTiming();
  }
  ReleaseViewer();
  CloseTextFile(Viewer.file);
}

void BM_CatFile(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunTool("cat", {HostPath("big.txt")})) state.SkipWithError("cat failed");
  }
}

// One read of the file as a program with nothing else to do would make it, through
// a buffer of the viewer's size and through one of 1 MiB.
void BM_ReadLoop(benchmark::State& state) {
  std::vector<char> buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    int fd = open(HostPath("big.txt").c_str(), O_RDONLY);
    std::size_t total = 0;
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(n);
    close(fd);
    benchmark::DoNotOptimize(total);
  }
}

// --- the memory of a block ------------------------------------------------------

void BM_BlockMemory(benchmark::State& state) {
  OpenViewerFile("BLOCK.TXT");
  KeepNoKeysTyped();
  CountLines();
  StartViewer();
  std::size_t heapBytes = 0;
  std::size_t hostBytes = 0;
  for (auto _ : state) {
    FreeBlock();
    Viewer.BlockSizes[1] = 0;
    std::size_t heapBefore = MemAvail();
    std::size_t hostBefore = mallinfo2().uordblks;
    LoadBlock(1);
    heapBytes = heapBefore - MemAvail();
    hostBytes = mallinfo2().uordblks - hostBefore;
  }
  if (Viewer.BlockSizes[1] != MaxBlockLines) state.SkipWithError("the block is not full");
  // The per-line lengths and piece addresses are taken once, by StartViewer.
  const double indexBytes = (MaxBlockLines + 1) * (sizeof(std::uint8_t) + sizeof(char*));
  state.counters["text"] = BlockTextBytes;
  state.counters["heap"] = static_cast<double>(heapBytes);
  state.counters["heap_ratio"] = static_cast<double>(heapBytes) / BlockTextBytes;
  state.counters["with_index_ratio"] = (static_cast<double>(heapBytes) + indexBytes) / BlockTextBytes;
  state.counters["host_malloc_ratio"] = static_cast<double>(hostBytes) / BlockTextBytes;
  ReleaseViewer();
  CloseTextFile(Viewer.file);
}

BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WorstBlockChange)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EndOfFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CatFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ReadLoop)->Arg(TextBufferSize)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BlockMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/kx-viewer-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  Folder = pattern;
  MakeNumberedFile("big.txt", BigLines);
  MakeNumberedFile("block.txt", MaxBlockLines);
  // As for a file that was not written just now: the viewer trusts its block
  // starts only then (dos_file_stamp.h).
  struct timeval past[2];
  gettimeofday(&past[0], nullptr);
  past[0].tv_sec -= 60;
  past[1] = past[0];
  utimes(HostPath("big.txt").c_str(), past);
  KeepNoKeysTyped();
  ResetHeap(DefaultHeapCapacity);
  if (!dos::ConfigureDrives("C=" + Folder, Folder)) return 1;

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n");
  PrintRatio(reporter, "CountLines / wc -l", "BM_CountLines/min_time:2.000/real_time",
             "BM_WcLines/min_time:2.000/real_time", 1.5);
  PrintRatio(reporter, "block 499 -> 500 / cat > /dev/null", "BM_WorstBlockChange/min_time:2.000/real_time",
             "BM_CatFile/min_time:2.000/real_time", 1.5);
  PrintRatio(reporter, "End from the first page / cat > /dev/null", "BM_EndOfFile/min_time:2.000/real_time",
             "BM_CatFile/min_time:2.000/real_time", 1.5);
  PrintRatio(reporter, "block 499 -> 500 / read loop, same buffer", "BM_WorstBlockChange/min_time:2.000/real_time",
             "BM_ReadLoop/" + std::to_string(TextBufferSize) + "/min_time:2.000/real_time", 1.5);
  PrintRatio(reporter, "block 499 -> 500 / read loop, 1 MiB buffer", "BM_WorstBlockChange/min_time:2.000/real_time",
             "BM_ReadLoop/1048576/min_time:2.000/real_time", 1.5);
  auto heap = reporter.counters.find("heap_ratio");
  if (heap != reporter.counters.end()) {
    std::printf("%-44s %6.2fx  (target 1.25x: %s)\n", "block heap / 400,000 bytes of text", heap->second,
                heap->second <= 1.25 ? "met" : "NOT met");
    std::printf("%-44s %6.2fx\n", "  with the length and address arrays", reporter.counters["with_index_ratio"]);
    std::printf("%-44s %6.2fx\n", "  host allocator's bytes in use", reporter.counters["host_malloc_ratio"]);
  }

  std::remove(HostPath("big.txt").c_str());
  std::remove(HostPath("block.txt").c_str());
  rmdir(Folder.c_str());
  return 0;
}
