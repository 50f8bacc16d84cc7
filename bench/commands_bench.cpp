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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

// Runs a host command (no shell) and returns its time in seconds.
double TimeHostCommand(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The kernel on a pseudo-terminal of 80 x 25.
struct Kernel {
  pid_t pid = -1;
  int master = -1;
};

// Takes what the kernel sent (answering its cursor position queries, as a
// terminal would); false when it ended.
bool Drain(Kernel& k, int waitMs) {
  pollfd ready{k.master, POLLIN, 0};
  if (poll(&ready, 1, waitMs) <= 0) return true;
  char buffer[65536];
  ssize_t got = read(k.master, buffer, sizeof buffer);
  if (got <= 0) return false;
  if (std::string_view(buffer, static_cast<std::size_t>(got)).find("\x1b[6n") != std::string_view::npos) {
    ssize_t sent = write(k.master, "\x1b[1;1R", 6);
    (void)sent;
  }
  return true;
}

// The kernel is blocked waiting for input (poll or select), with nothing left to send.
bool WaitsForKey(const Kernel& k) {
  std::ifstream file("/proc/" + std::to_string(k.pid) + "/syscall");
  std::string number;
  file >> number;
  return number == "7" || number == "271" || number == "23" || number == "270";
}

// Waits (in steps of a millisecond or for output) until `done` holds on the host
// and the kernel waits for a key; false after 600 s or when it ended.
bool WaitUntilIdle(Kernel& k, const std::function<bool()>& done) {
  auto limit = Clock::now() + std::chrono::seconds(600);
  while (Clock::now() < limit) {
    if (!Drain(k, 1)) return false;
    // The kernel first: a look at the folder while the kernel works in it would
    // hold up its changes (the folder's lock).
    if (WaitsForKey(k) && done()) {
      if (!Drain(k, 0)) return false;
      if (WaitsForKey(k)) return true;
    }
  }
  return false;
}

bool StartKernel(Kernel& k, const std::string& c, const std::string& d) {
  const std::string kernel = std::string(KX_BUILD_DIR) + "/vedudeva";
  winsize size{25, 80, 0, 0};
  k.pid = forkpty(&k.master, nullptr, nullptr, &size);
  if (k.pid == 0) {
    setenv("TERM", "tmux-256color", 1);
    setenv("ESCDELAY", "1", 1);  // the selector's lone Esc is typed alone
    setenv("KX_DRIVES", ("C=" + c + ";D=" + d).c_str(), 1);
    if (chdir(c.c_str()) != 0) _exit(126);
    execl(kernel.c_str(), kernel.c_str(), "-DIRU", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (k.pid < 0) return false;
  return WaitUntilIdle(k, [] { return true; });
}

void StopKernel(Kernel& k) {
  ssize_t sent = write(k.master, "\x1b", 1);
  (void)sent;
  auto limit = Clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (Clock::now() < limit && waitpid(k.pid, &status, WNOHANG) == 0) Drain(k, 5);
  if (waitpid(k.pid, &status, WNOHANG) == 0) {
    kill(k.pid, SIGKILL);
    waitpid(k.pid, &status, 0);
  }
  close(k.master);
}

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
  auto start = Clock::now();
  ssize_t sent = write(k.master, keys.data(), keys.size());
  (void)sent;
  bool finished = WaitUntilIdle(k, done);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  StopKernel(k);
  return finished ? seconds : -1;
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
