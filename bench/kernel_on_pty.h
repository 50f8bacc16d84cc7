// The real kernel on a pseudo-terminal of 80 x 25, typed at as a user types, and
// host commands beside it, for the benchmarks that time whole commands: a
// command is over when the work is done on the host and the kernel waits for a
// key again.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

// Runs a host command (no shell), its output to `output` when given, and returns
// its time in seconds; -1 when it failed.
inline double TimeHostCommand(const std::vector<std::string>& words, const char* output = nullptr) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output != nullptr) posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_TRUNC, 0);
  auto start = Clock::now();
  pid_t child = 0;
  int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

struct Kernel {
  pid_t pid = -1;
  int master = -1;
  std::string seen;  // what it sent, while `keepSeen`
  bool keepSeen = false;
};

// Takes what the kernel sent (answering its cursor position queries, as a
// terminal would); false when it ended.
inline bool Drain(Kernel& k, int waitMs) {
  pollfd ready{k.master, POLLIN, 0};
  if (poll(&ready, 1, waitMs) <= 0) return true;
  char buffer[65536];
  ssize_t got = read(k.master, buffer, sizeof buffer);
  if (got <= 0) return false;
  std::string_view text(buffer, static_cast<std::size_t>(got));
  if (k.keepSeen) k.seen.append(text);
  if (text.find("\x1b[6n") != std::string_view::npos) {
    ssize_t sent = write(k.master, "\x1b[1;1R", 6);
    (void)sent;
  }
  return true;
}

// The kernel is blocked waiting for input (poll or select), with nothing left to send.
inline bool WaitsForKey(const Kernel& k) {
  std::ifstream file("/proc/" + std::to_string(k.pid) + "/syscall");
  std::string number;
  file >> number;
  return number == "7" || number == "271" || number == "23" || number == "270";
}

// Waits (in steps of a millisecond or for output) until `done` holds on the host
// and the kernel waits for a key; false after `limitSeconds` or when it ended.
inline bool WaitUntilIdle(Kernel& k, const std::function<bool()>& done, int limitSeconds = 600) {
  auto limit = Clock::now() + std::chrono::seconds(limitSeconds);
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

// Starts the kernel in `folder` with the drives `drives` (KX_DRIVES), without
// waiting for it.
inline bool LaunchKernel(Kernel& k, const std::string& drives, const std::string& folder) {
  const std::string kernel = std::string(KX_BUILD_DIR) + "/vedudeva";
  winsize size{25, 80, 0, 0};
  k.pid = forkpty(&k.master, nullptr, nullptr, &size);
  if (k.pid == 0) {
    setenv("TERM", "tmux-256color", 1);
    setenv("ESCDELAY", "1", 1);  // the selector's lone Esc is typed alone
    setenv("KX_DRIVES", drives.c_str(), 1);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execl(kernel.c_str(), kernel.c_str(), "-DIRU", static_cast<char*>(nullptr));
    _exit(127);
  }
  return k.pid > 0;
}

inline bool StartKernel(Kernel& k, const std::string& c, const std::string& d) {
  if (!LaunchKernel(k, "C=" + c + ";D=" + d, c)) return false;
  return WaitUntilIdle(k, [] { return true; });
}

inline void StopKernel(Kernel& k) {
  ssize_t sent = write(k.master, "\x1b", 1);
  (void)sent;
  auto limit = Clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (Clock::now() < limit && waitpid(k.pid, &status, WNOHANG) == 0) Drain(k, 5);
  if (waitpid(k.pid, &status, WNOHANG) == 0) {
    kill(k.pid, SIGKILL);
    waitpid(k.pid, &status, 0);
  }
  close(k.master);
}

// Types `keys` and times them until `done`; -1 when the kernel did not get there.
inline double TimeKeys(Kernel& k, const std::string& keys, const std::function<bool()>& done) {
  auto start = Clock::now();
  ssize_t sent = write(k.master, keys.data(), keys.size());
  (void)sent;
  bool finished = WaitUntilIdle(k, done);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return finished ? seconds : -1;
}

}  // namespace bench
