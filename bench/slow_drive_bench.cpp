// The kernel on a slow drive: a FUSE layer (slow_drive_layer) over a folder of a
// tmpfs that waits KX_SLOW_MS milliseconds (20 unless set) before each operation,
// as a drive on the far side of a slow link does. Beside the host's own commands on
// the same drive, in one run:
//   the start-up of the kernel in a folder of 2000 files   beside  ls -l of it
//   one copy of 100 files (mark all, Alt+C to a folder      beside  cp -p of the
//   of the drive: D:)                                                same files
// Each is timed once, its folder's cached names and statuses let go first (the
// kernel's FUSE caches keep them a second), and the operations the layer served
// are counted: on such a drive they are the cost. KX_BENCH_ONLY=copy (or
// start-up) measures one of the two. Needs root and /dev/fuse; elsewhere it says
// why and does nothing.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel_on_pty.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;

constexpr double Aim = 1.5;
constexpr int ListedFiles = 2000;
constexpr int CopiedFiles = 100;

// Something is mounted on `path`: it lies on another device than its parent.
bool IsMountPoint(const std::string& path) {
  struct stat here, above;
  return stat(path.c_str(), &here) == 0 && stat((path + "/..").c_str(), &above) == 0 && here.st_dev != above.st_dev;
}

// The layer, mounted, and the pipe it reports its counts on.
struct SlowDrive {
  std::string store;  // the folder behind the drive
  std::string mount;
  pid_t layer = -1;
  int counts = -1;
  std::string problem;
};

bool Fail(SlowDrive& drive, const std::string& why) {
  drive.problem = why;
  return false;
}

bool Mount(SlowDrive& drive, int delayMs) {
  const std::string layer = std::string(KX_BUILD_DIR) + "/bench/slow_drive_layer";
  if (access(layer.c_str(), X_OK) != 0) return Fail(drive, "the layer is not built (libfuse3-dev missing?)");
  if (geteuid() != 0) return Fail(drive, "mounting the drive needs root");
  if (access("/dev/fuse", R_OK | W_OK) != 0) return Fail(drive, "no /dev/fuse");
  // A mount namespace of the benchmark's own: the drive goes with the benchmark.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return Fail(drive, std::string("no mount namespace of its own: ") + std::strerror(errno));
  }
  std::string store = "/dev/shm/kx-slow-store-XXXXXX", point = "/tmp/kx-slow-drive-XXXXXX";
  if (mkdtemp(store.data()) == nullptr || mkdtemp(point.data()) == nullptr) return Fail(drive, "no folders");
  drive.store = store;
  drive.mount = point;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return Fail(drive, "no pipe");
  pid_t parent = getpid();
  drive.layer = fork();
  if (drive.layer == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(pipeFds[1], 1);
    std::string delay = std::to_string(delayMs);
    execl(layer.c_str(), layer.c_str(), store.c_str(), point.c_str(), delay.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  drive.counts = pipeFds[0];
  auto limit = Clock::now() + std::chrono::seconds(20);
  while (!IsMountPoint(drive.mount)) {
    int status;
    if (waitpid(drive.layer, &status, WNOHANG) == drive.layer) return Fail(drive, "the layer could not mount");
    if (Clock::now() > limit) return Fail(drive, "the layer did not mount in 20 s");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void Unmount(SlowDrive& drive) {
  if (drive.layer > 0) {
    if (umount2(drive.mount.c_str(), 0) != 0) umount2(drive.mount.c_str(), MNT_DETACH);
    kill(drive.layer, SIGTERM);
    waitpid(drive.layer, nullptr, 0);
  }
  std::error_code ignored;
  if (!drive.store.empty()) fs::remove_all(drive.store, ignored);
  if (!drive.mount.empty()) rmdir(drive.mount.c_str());
}

// The operations the layer served so far, by kind, with their sum under "all";
// empty when it does not say.
using Served = std::map<std::string, long>;

Served OperationsServed(SlowDrive& drive) {
  kill(drive.layer, SIGUSR1);
  std::string line;
  auto limit = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < limit) {
    pollfd ready{drive.counts, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char c;
    if (read(drive.counts, &c, 1) != 1) return {};
    if (c != '\n') {
      line += c;
      continue;
    }
    // "ops 123 getattr=40 readdir=3 ..."
    std::istringstream words(line);
    Served served;
    std::string word;
    words >> word >> served["all"];
    while (words >> word) {
      std::size_t equals = word.find('=');
      if (equals != std::string::npos) served[word.substr(0, equals)] = std::stol(word.substr(equals + 1));
    }
    return served;
  }
  return {};
}

// The kernel's FUSE caches keep names and statuses a second: each side starts
// without them.
void LetCachesExpire() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

void MakeFiles(const std::string& folder, int count, std::size_t bytes, int longEvery) {
  fs::create_directories(folder);
  std::string data(bytes, 'x');
  for (int i = 0; i < count; ++i) {
    unsigned scrambled = static_cast<unsigned>(i) * 7919u % 1000003u;
    std::string name = i % longEvery == longEvery - 1 ? "A long file name " + std::to_string(scrambled) + ".text"
                                                      : "f" + std::to_string(scrambled) + ".txt";
    std::ofstream(folder + "/" + name) << data;
  }
}

// The entries of `folder` that are not hidden (a copy under way writes a dot name).
std::size_t VisibleEntries(const std::string& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    if (it->path().filename().string()[0] != '.') ++count;
  }
  return count;
}

struct Figure {
  double seconds = -1;
  Served operations;  // served while it ran, by kind
};

template <typename Run>
Figure Measure(SlowDrive& drive, Run run) {
  LetCachesExpire();
  Served before = OperationsServed(drive);
  Figure figure;
  figure.seconds = run();
  Served after = OperationsServed(drive);
  if (before.empty() || after.empty()) return figure;
  for (const auto& [kind, count] : after) {
    if (count != before[kind]) figure.operations[kind] = count - before[kind];
  }
  return figure;
}

std::string ByKind(const Served& served) {
  std::string text;
  for (const auto& [kind, count] : served) {
    if (kind != "all") text += " " + kind + " " + std::to_string(count);
  }
  return text;
}

// The kernel from its start to its first screen, waiting for a key.
double StartUp(const std::string& drives, const std::string& folder) {
  bench::Kernel k;
  auto start = Clock::now();
  if (!bench::LaunchKernel(k, drives, folder)) return -1;
  k.keepSeen = true;
  bool shown = bench::WaitUntilIdle(k, [&] { return k.seen.find("SORT:") != std::string::npos; });
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  bench::StopKernel(k);
  return shown ? seconds : -1;
}

void Print(const char* what, const char* hostName, const Figure& ours, const Figure& host, int files) {
  if (ours.seconds < 0 || host.seconds < 0) {
    std::printf("%-44s failed (%s)\n", what, ours.seconds < 0 ? "the kernel" : hostName);
    return;
  }
  double ratio = ours.seconds / host.seconds;
  std::printf("%-44s %8.2f s / %8.2f s = %5.2fx  (aim %.1fx: %s)\n", what, ours.seconds, host.seconds, ratio, Aim,
              ratio <= Aim ? "met" : "NOT met");
  long a = ours.operations.count("all") ? ours.operations.at("all") : -1;
  long b = host.operations.count("all") ? host.operations.at("all") : -1;
  std::printf("%-44s %8ld / %8ld operations, %.1f / %.1f a file\n", "", a, b, static_cast<double>(a) / files,
              static_cast<double>(b) / files);
  std::printf("  the kernel:%s\n  %s:%s\n", ByKind(ours.operations).c_str(), hostName, ByKind(host.operations).c_str());
}

void StartUpBesideList(SlowDrive& drive) {
  const std::string& m = drive.mount;
  Figure ls = Measure(drive, [&] { return bench::TimeHostCommand({"ls", "-l", m + "/big"}, "/dev/null"); });
  Figure start = Measure(drive, [&] { return StartUp("C=" + m, m + "/big"); });
  Print("start-up in 2000 files / ls -l", "ls -l", start, ls, ListedFiles);
  std::fflush(stdout);
}

void CopyBesideCp(SlowDrive& drive) {
  const std::string& m = drive.mount;
  std::vector<std::string> cpWords = {"cp", "-p", "--"};
  for (const auto& entry : fs::directory_iterator(drive.store + "/src")) {
    cpWords.push_back(m + "/src/" + entry.path().filename().string());
  }
  cpWords.push_back(m + "/cp");
  Figure cp = Measure(drive, [&] { return bench::TimeHostCommand(cpWords); });
  if (VisibleEntries(drive.store + "/cp") != CopiedFiles) cp.seconds = -1;
  // Mark all, Alt+C, keep the names, Right to D:, Enter, Esc takes D:'s root.
  const std::string copyKeys = "-\x1b" "cy\x1b[C\r\x1b";
  bench::Kernel k;
  Figure copy;
  if (bench::StartKernel(k, m + "/src", m + "/dst")) {
    copy = Measure(drive, [&] {
      return bench::TimeKeys(k, copyKeys, [&] { return VisibleEntries(drive.store + "/dst") == CopiedFiles; });
    });
    bench::StopKernel(k);
  }
  Print("copy of 100 files / cp -p", "cp -p", copy, cp, CopiedFiles);
}

}  // namespace

int main() {
  if (access((std::string(KX_BUILD_DIR) + "/vedudeva").c_str(), X_OK) != 0) {
    std::fprintf(stderr, "the kernel is not built\n");
    return 1;
  }
  const char* delaySetting = std::getenv("KX_SLOW_MS");
  int delayMs = delaySetting != nullptr ? std::atoi(delaySetting) : 20;
  SlowDrive drive;
  if (!Mount(drive, delayMs)) {
    std::printf("slow drive benchmark skipped: %s\n", drive.problem.c_str());
    Unmount(drive);
    return 0;
  }
  MakeFiles(drive.store + "/big", ListedFiles, 10, 4);
  MakeFiles(drive.store + "/src", CopiedFiles, 1000, 2);
  fs::create_directories(drive.store + "/dst");
  fs::create_directories(drive.store + "/cp");
  std::printf("a drive of %d ms an operation (%s over %s)\n", delayMs, drive.mount.c_str(), drive.store.c_str());
  std::fflush(stdout);
  const char* only = std::getenv("KX_BENCH_ONLY");
  if (only == nullptr || std::strstr(only, "start-up") != nullptr) StartUpBesideList(drive);
  if (only == nullptr || std::strstr(only, "copy") != nullptr) CopyBesideCp(drive);
  Unmount(drive);
  return 0;
}
