/*
 * Looks from outside, through /proc and tmux, at what a program run in a pane left behind:
 * processes, terminal modes, screen and cursor. The process searches take one pass over /proc and
 * use the pane's first process as their anchor, which one leaves out and the other starts from.
 * ExpectTerminalGivenBack reads the modes off the screen, so `stty -a` must have been sent to the
 * pane before.
 */
#include "support/terminal_checks.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/eventually.h"
#include "support/tmux_session.h"

namespace {

// One line of /proc/PID/stat: the process's name and the fields after it.
struct ProcessStatus {
  int pid = 0;
  std::string name;
  int parent = 0;
  unsigned long terminal = 0;  // tty_nr: the controlling terminal's device
  bool ended = false;          // a zombie: it runs no more, only waits to be reaped
};

std::vector<ProcessStatus> AllProcesses() {
  std::vector<ProcessStatus> all;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return all;
  while (dirent* entry = readdir(proc)) {
    int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The name may itself hold spaces and parentheses, so it ends at the last one: "42 (a) b) S 1"
    // gives the name "a) b", and the fields go on at "S".
    std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    ProcessStatus process;
    process.pid = pid;
    process.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    long group = 0, session = 0;
    rest >> state >> process.parent >> group >> session >> process.terminal;
    process.ended = state == "Z";
    all.push_back(process);
  }
  closedir(proc);
  return all;
}

int PanePid(TmuxSession& session) {
  return std::atoi(session.Tmux("display-message -p '#{pane_pid}'").c_str());
}

// Whether one of the descriptors of `pid` is `device`.
bool HasOpen(int pid, const std::string& device) {
  std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* fds = opendir(folder.c_str());
  if (fds == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(fds)) {
    char target[256];
    ssize_t length = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
    if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == device) found = true;
  }
  closedir(fds);
  return found;
}

}  // namespace

// Returns {-1} when the terminal cannot be looked up, so that an empty list means that no process
// was found. A device of major 136 and minor 300 packs to 44 + 34816 + 1048576 = 1083436.
std::vector<int> ProcessesOnTheTerminal(TmuxSession& session) {
  std::string device = session.PaneTerminal();
  struct stat st;
  std::vector<int> found;
  if (device.empty() || stat(device.c_str(), &st) != 0) return {-1};
  // tty_nr packs the device as the kernel's new_encode_dev does.
  unsigned long terminal = (minor(st.st_rdev) & 0xff) | (major(st.st_rdev) << 8) |
                           ((minor(st.st_rdev) & ~0xffu) << 12);
  int pane = PanePid(session);
  for (const ProcessStatus& process : AllProcesses()) {
    if (process.pid == pane || process.pid == getpid() || process.ended) continue;
    // A process that left the session has no such controlling terminal but may still hold the
    // device open, so both are tested.
    if (process.terminal == terminal || HasOpen(process.pid, device)) found.push_back(process.pid);
  }
  return found;
}

int FindProcess(TmuxSession& session, const std::string& name) {
  std::vector<ProcessStatus> all = AllProcesses();
  std::vector<int> family{PanePid(session)};
  // The list grows while it is walked, hence the index: push_back may invalidate iterators.
  // Children follow their parents, so the nearest generation is matched first. A process whose
  // parent has ended hangs elsewhere in the tree and is not found.
  for (std::size_t i = 0; i < family.size(); ++i) {
    for (const ProcessStatus& process : all) {
      if (process.parent == family[i]) family.push_back(process.pid);
    }
  }
  for (int pid : family) {
    for (const ProcessStatus& process : all) {
      if (process.pid == pid && process.name == name) return pid;
    }
  }
  return -1;
}

void ExpectTerminalGivenBack(TmuxSession& session, const std::string& shellText) {
  // stty -a's lines come one after another: wait for the modes, not just its first.
  const std::vector<std::string> wanted = {"speed", "icanon", "echo", "isig", "icrnl"};
  std::string screen;
  auto ModesShown = [&] {
    screen = session.Screen();
    std::istringstream words(screen);
    std::vector<std::string> shown;
    for (std::string word; words >> word;) shown.push_back(word);
    // Whole words are compared, so "-echo", a mode turned off, does not pass for "echo".
    return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& mode) {
      return std::find(shown.begin(), shown.end(), mode) != shown.end();
    });
  };
  EXPECT_TRUE(Eventually(ModesShown)) << "the terminal's modes, each as it should be:\n" << screen;
  EXPECT_NE(screen.find(shellText), std::string::npos) << screen;
  // tmux ends its answer with a newline. 0 means that the normal screen is back, and the 1 below
  // that the cursor is shown.
  EXPECT_EQ(session.Tmux("display-message -p '#{alternate_on}'"), "0\n");
  EXPECT_EQ(session.Tmux("display-message -p '#{cursor_flag}'"), "1\n");
}
