// The commands on many files as a user runs them: the real kernel on a
// pseudo-terminal, keys typed, in folders of 500, 2000 and 8000 files of 1000 bytes
// with long and short names on a tmpfs (/dev/shm), each beside the host command that
// does the same to the same files in the same run:
//   mark all, Del, A               beside  rm
//   mark all, Alt+C to D:          beside  cp -p
//   mark all, Move into SUB        beside  mv
//   Delete a Tree of N empty folders  beside  rm -rf of a copy
// A command is timed from its first key to the moment the kernel waits for a key
// again with the work done on the host (the panel read again and drawn). Each
// figure is the median of three runs. Printed: the times, the ratios, and how the
// cost per file at each size compares with the cost at 500.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kernel_on_pty.h"

namespace {

namespace fs = std::filesystem;

constexpr int Runs = 3;

std::string MakeFolder(const std::string& under) {
  std::string pattern = under + "/kx-commands-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// `count` files of 1000 bytes: every other one with a long name that needs an alias.
std::vector<std::string> MakeFiles(const std::string& folder, int count) {
  std::vector<std::string> names;
  std::string data(1000, 'x');
  for (int i = 0; i < count; ++i) {
    unsigned scrambled = static_cast<unsigned>(i) * 7919u % 1000003u;
    std::string name = i % 2 == 0 ? "A long file name " + std::to_string(scrambled) + ".text"
                                  : "f" + std::to_string(scrambled) + ".txt";
    int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::abort();
    close(fd);
    names.push_back(folder + "/" + name);
  }
  return names;
}

std::size_t EntriesIn(const std::string& folder) {
  std::error_code error;
  std::size_t count = 0;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return count;
}

using bench::Kernel;
using bench::StartKernel;
using bench::StopKernel;
using bench::TimeHostCommand;
using bench::WaitUntilIdle;

// Starts the kernel in `c`, types `before` (questions answered, not timed) and
// `keys`, and times `keys` until `done`; -1 on failure.
double TimeKernelCommand(const std::string& c, const std::string& d, const std::string& keys,
                         const std::function<bool()>& done, const std::string& before = "") {
  Kernel k;
  if (!StartKernel(k, c, d)) return -1;
  if (!before.empty()) {
    ssize_t typed = write(k.master, before.data(), before.size());
    (void)typed;
    if (!WaitUntilIdle(k, [] { return true; })) return -1;
  }
  double seconds = bench::TimeKeys(k, keys, done);
  StopKernel(k);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  double ours[3];
  double host[3];
};

void RemoveAll(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// One command at one size: three runs of ours and of the host's, each on fresh files.
void Measure(const char* what, int files, int slot, Figures& figures,
             const std::function<double(const std::string&, const std::string&, int)>& ours,
             const std::function<double(const std::string&, const std::string&, int)>& host) {
  std::vector<double> a, b;
  for (int run = 0; run < Runs; ++run) {
    for (int side = 0; side < 2; ++side) {
      std::string c = MakeFolder("/dev/shm"), d = MakeFolder("/dev/shm");
      double seconds = side == 0 ? ours(c, d, files) : host(c, d, files);
      if (seconds < 0) std::fprintf(stderr, "%s at %d files failed (%s)\n", what, files, side == 0 ? "kernel" : "host");
      (side == 0 ? a : b).push_back(seconds);
      RemoveAll(c);
      RemoveAll(d);
    }
  }
  figures.ours[slot] = Median(a);
  figures.host[slot] = Median(b);
}

void Print(const char* what, const char* hostName, const Figures& f) {
  const int sizes[3] = {500, 2000, 8000};
  std::printf("%-34s", what);
  for (int i = 0; i < 3; ++i) {
    std::printf(" | %7.1f ms / %6.1f ms = %5.2fx", f.ours[i] * 1e3, f.host[i] * 1e3, f.ours[i] / f.host[i]);
  }
  double perFile500 = f.ours[0] / sizes[0];
  std::printf(" | per file %.1f / %.1f / %.1f us, growth %.2fx (%s)\n", perFile500 * 1e6,
              f.ours[1] / sizes[1] * 1e6, f.ours[2] / sizes[2] * 1e6, (f.ours[2] / sizes[2]) / perFile500, hostName);
}

std::vector<std::string> Listed(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int main() {
  if (access((std::string(KX_BUILD_DIR) + "/vedudeva").c_str(), X_OK) != 0) {
    std::fprintf(stderr, "the kernel is not built\n");
    return 1;
  }
  const int sizes[3] = {500, 2000, 8000};
  // "-" marks every file (none was marked), Del asks, A answers for all.
  const std::string eraseKeys = "-\x1b[3~a";
  // Alt+C, keep the names, Right to D:, Enter, Esc takes D:'s root.
  const std::string copyKeys = "\x1b" "cy\x1b[C\r\x1b";
  // The Files menu's Move, the current drive, Down to SUB in the selector, Enter.
  const std::string moveKeys = "-\x1b" "fm\r\x1b[B\r";
  // The Directories menu's Delete a Tree, Down to TREE, Enter, Y to the first
  // warning (then its tone of 250 ms), not timed; Y to the second.
  const std::string treeQuestions = "\x1b" "dt\x1b[B\ry";
  const std::string treeKeys = "y";
  // KX_BENCH_ONLY=erase,move runs only those.
  const char* only = std::getenv("KX_BENCH_ONLY");
  auto wanted = [&](const char* what) { return only == nullptr || std::strstr(only, what) != nullptr; };
  Figures erase{}, copy{}, move{}, tree{};
  for (int slot = 0; slot < 3; ++slot) {
    int n = sizes[slot];
    if (wanted("erase")) Measure("erase", n, slot, erase,
            [&](const std::string& c, const std::string& d, int files) {
              MakeFiles(c, files);
              return TimeKernelCommand(c, d, eraseKeys, [&] { return EntriesIn(c) == 0; });
            },
            [&](const std::string& c, const std::string&, int files) {
              std::vector<std::string> words = {"rm", "-f", "--"};
              for (const std::string& name : MakeFiles(c, files)) words.push_back(name);
              return TimeHostCommand(words);
            });
    if (wanted("copy")) Measure("copy", n, slot, copy,
            [&](const std::string& c, const std::string& d, int files) {
              MakeFiles(c, files);
              std::size_t want = static_cast<std::size_t>(files);
              return TimeKernelCommand(c, d, "-" + copyKeys, [&] { return EntriesIn(d) == want; });
            },
            [&](const std::string& c, const std::string& d, int files) {
              std::vector<std::string> words = {"cp", "-p", "--"};
              for (const std::string& name : MakeFiles(c, files)) words.push_back(name);
              words.push_back(d);
              return TimeHostCommand(words);
            });
    if (wanted("move")) Measure("move", n, slot, move,
            [&](const std::string& c, const std::string& d, int files) {
              MakeFiles(c, files);
              mkdir((c + "/sub").c_str(), 0755);
              std::size_t want = static_cast<std::size_t>(files);
              return TimeKernelCommand(c, d, moveKeys, [&] { return EntriesIn(c + "/sub") == want; });
            },
            [&](const std::string& c, const std::string&, int files) {
              std::vector<std::string> words = {"mv", "--"};
              for (const std::string& name : MakeFiles(c, files)) words.push_back(name);
              mkdir((c + "/sub").c_str(), 0755);
              words.push_back(c + "/sub");
              return TimeHostCommand(words);
            });
    if (wanted("tree")) Measure("tree", n, slot, tree,
            [&](const std::string& c, const std::string& d, int folders) {
              mkdir((c + "/tree").c_str(), 0755);
              for (int i = 0; i < folders; ++i) mkdir((c + "/tree/folder " + std::to_string(i)).c_str(), 0755);
              return TimeKernelCommand(c, d, treeKeys, [&] { return !fs::exists(c + "/tree"); }, treeQuestions);
            },
            [&](const std::string& c, const std::string&, int folders) {
              mkdir((c + "/tree").c_str(), 0755);
              for (int i = 0; i < folders; ++i) mkdir((c + "/tree/folder " + std::to_string(i)).c_str(), 0755);
              return TimeHostCommand({"rm", "-rf", "--", c + "/tree"});
            });
    std::fprintf(stderr, "%d files done\n", n);
  }
  (void)Listed;
  // Two files copied and moved: the whole command, from its first key to the
  // panel back, shows that nothing waits after the last file.
  if (wanted("two")) {
    for (const char* what : {"copy", "move"}) {
      std::vector<double> times;
      for (int run = 0; run < 5; ++run) {
        std::string c = MakeFolder("/dev/shm"), d = MakeFolder("/dev/shm");
        MakeFiles(c, 2);
        bool copying = std::strcmp(what, "copy") == 0;
        if (!copying) mkdir((c + "/sub").c_str(), 0755);
        std::string into = copying ? d : c + "/sub";
        times.push_back(TimeKernelCommand(c, d, copying ? "-" + copyKeys : moveKeys,
                                          [&] { return EntriesIn(into) == 2; }));
        RemoveAll(c);
        RemoveAll(d);
      }
      std::printf("%s of two files, first key to the panel back: %.1f ms (median of 5)\n", what,
                  Median(times) * 1e3);
    }
  }
  std::printf("%-34s | %-38s | %-38s | %-38s |\n", "command (ours / host = ratio)", "500", "2000", "8000");
  if (wanted("erase")) Print("mark all, Del, A", "rm", erase);
  if (wanted("copy")) Print("mark all, Alt+C to D:", "cp -p", copy);
  if (wanted("move")) Print("mark all, Move into SUB", "mv", move);
  if (wanted("tree")) Print("Delete a Tree of N empty folders", "rm -rf", tree);
  return 0;
}
