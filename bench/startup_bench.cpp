// Start-up to the first full screen and Esc, stand-alone, in folders of 2000 and of
// 100,000 files: the whole kernel on the headless console, and the real kernel on a
// pseudo-terminal (with its peak memory, VmHWM, read just before the Esc).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "panel/panel_state.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "shell/command_line.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

// The panel's table holds 65,535 entries: a larger folder fills it.
constexpr int TableEntries = FileTableSize;

// A temporary folder of `files` files with names in no sorted order and sizes of
// their own, every fourth with a long name that needs an alias, made once for all
// the benchmarks and removed at the end.
class FileFolder {
 public:
  explicit FileFolder(int files) {
    std::string pattern = (fs::temp_directory_path() / "kx-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    for (int i = 0; i < files; ++i) {
      unsigned scrambled = static_cast<unsigned>(i) * 7919u % 1000003u;
      std::string name = i % 4 == 3 ? "Long file name " + std::to_string(scrambled) + ".text"
                                    : "f" + std::to_string(scrambled) + ".txt";
      std::ofstream file(path_ + "/" + name);
      file << std::string(static_cast<std::size_t>(i % 97), 'x');
    }
  }
  ~FileFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const FileFolder& Folder(std::int64_t files) {
  if (files <= 2000) {
    static FileFolder small(static_cast<int>(files));
    return small;
  }
  static FileFolder big(static_cast<int>(files));
  return big;
}

// The peak memory of process `pid` in kB (VmHWM), 0 when it cannot be read.
double PeakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  }
  return 0;
}

void BM_StartUpToFirstScreenAndEsc_Headless(benchmark::State& state) {
  const std::string& folder = Folder(state.range(0)).Path();
  int shown = static_cast<int>(std::min<std::int64_t>(state.range(0), TableEntries));
  CommandLine line;
  AddParameter(line, "-DIRU");
  for (auto _ : state) {
    UseHeadlessBackend();
    ResetHeap();
    dos::ConfigureDrives("C=" + folder, folder);
    HeadlessKeys("\x1b");
    int code = RunProgram([&] { Main(line); });
    if (code != 0 || FileCount != shown) state.SkipWithError("the program did not show the folder");
  }
}
BENCHMARK(BM_StartUpToFirstScreenAndEsc_Headless)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reads the pseudo-terminal until `text` has come or the program ended; false on a
// timeout of five seconds. Answers the cursor position queries as a terminal would
// (the cursor stands at the top left of a fresh terminal), so that no time goes on
// waiting for an answer a bare pseudo-terminal never gives.
bool ReadUntil(int master, const std::string& text, std::string& seen) {
  static const std::string Query = "\x1b[6n";
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) return false;
    char buffer[8192];
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    std::size_t from = seen.size() < Query.size() ? 0 : seen.size() - Query.size() + 1;
    seen.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t at = seen.find(Query, from); at != std::string::npos;
         at = seen.find(Query, at + 1)) {
      ssize_t sent = write(master, "\x1b[1;1R", 6);
      (void)sent;
    }
    if (seen.find(text) != std::string::npos) return true;
  }
}

// The real kernel, from its exec to the sort field drawn on the terminal, then Esc
// and its end.
void BM_StartUpToFirstScreenAndEsc_Terminal(benchmark::State& state) {
  const std::string kernel = std::string(KX_BUILD_DIR) + "/vedudeva";
  if (access(kernel.c_str(), X_OK) != 0) {
    state.SkipWithError("the kernel is not built");
    return;
  }
  const std::string& folder = Folder(state.range(0)).Path();
  winsize size{25, 80, 0, 0};
  double peak = 0;
  for (auto _ : state) {
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("KX_DRIVES", ("C=" + folder).c_str(), 1);
      if (chdir(folder.c_str()) != 0) _exit(126);
      execl(kernel.c_str(), kernel.c_str(), "-DIRU", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (child < 0) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    std::string seen;
    bool shown = ReadUntil(master, "SORT:", seen);
    if (shown) {
      peak = PeakKilobytes(child);
      ssize_t sent = write(master, "\x1b", 1);
      (void)sent;
      // The report's last number line, written after the user's screen is back.
      shown = ReadUntil(master, "IORESULT = ", seen);
    }
    if (!shown) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    if (!shown) {
      state.SkipWithError("the kernel did not show its screen and end");
      return;
    }
  }
  state.counters["VmHWM_kB"] = peak;
}
BENCHMARK(BM_StartUpToFirstScreenAndEsc_Terminal)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
