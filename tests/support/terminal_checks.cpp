/*
 * Looks at a tmux pane from two sides: the processes under its shell, read from /proc, and the
 * state a finished program left the terminal in. Screen and cursor flags come from tmux itself,
 * the line discipline's modes from the stty output on the screen.
 */
#include "support/terminal_checks.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/tmux_session.h"

int FindProcess(TmuxSession& session, const std::string& name) {
  int panePid = std::atoi(session.Tmux("display-message -p '#{pane_pid}'").c_str());
  std::vector<std::pair<int, int>> parents;  // pid, parent
  std::vector<std::pair<int, std::string>> names;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      int pid = std::atoi(entry->d_name);
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // The name stands in parentheses and may itself hold spaces or parentheses, so the last one
      // closes it: 42 (a) b) S 7 gives the name a) b, state S and parent 7.
      std::size_t open = line.find('('), close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      std::string state;
      int parent = 0;
      rest >> state >> parent;
      parents.push_back({pid, parent});
      names.push_back({pid, line.substr(open + 1, close - open - 1)});
    }
    closedir(proc);
  }
  std::vector<int> family{panePid};
  // The list grows while it is walked, so grandchildren and deeper are reached too; an index stays
  // valid when push_back moves the storage.
  for (std::size_t i = 0; i < family.size(); ++i) {
    for (auto [pid, parent] : parents) {
      if (parent == family[i]) family.push_back(pid);
    }
  }
  for (int pid : family) {
    for (const auto& [named, comm] : names) {
      if (named == pid && comm == name) return pid;
    }
  }
  return -1;
}

void ExpectTerminalGivenBack(TmuxSession& session, const std::string& shellText) {
  ASSERT_TRUE(session.WaitFor("speed")) << session.Screen();
  std::string screen = session.Screen();
  EXPECT_NE(screen.find(shellText), std::string::npos) << screen;
  EXPECT_EQ(session.Tmux("display-message -p '#{alternate_on}'"), "0\n");
  EXPECT_EQ(session.Tmux("display-message -p '#{cursor_flag}'"), "1\n");
  // Whole words are compared because stty shows a mode that is off as -echo, which a plain search
  // for echo would also find.
  std::istringstream words(screen);
  std::vector<std::string> modes;
  for (std::string word; words >> word;) modes.push_back(word);
  for (const char* mode : {"icanon", "echo", "isig", "icrnl"}) {
    EXPECT_NE(std::find(modes.begin(), modes.end(), mode), modes.end()) << mode << "\n" << screen;
  }
}
