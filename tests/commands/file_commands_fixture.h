// The file commands' common ground: the panel's headless console over a temporary
// drive C: (current, at its root), files made on the host and read into the
// table, marks set by name, and what the host holds afterwards (bytes, mode and
// the stored attribute) to check that nothing was lost on the way.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/shell_state.h"
#include "panel/panel_fixture.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_search.h"
#include "platform/pc/halt.h"

class FileCommandTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    dos::CloseAllHandles();
    dos::ResetSearches();
    UserCursorShape = 0x0607;
  }
  void TearDown() override {
    dos::CloseAllHandles();
    PanelTest::TearDown();
  }

  // Makes each file with its own name as its contents, then reads the panel.
  void Load(std::initializer_list<const char*> names) {
    for (const char* name : names) folder.MakeFile(name, name);
    RefreshPanel();
  }

  // The table index of the entry `name`; 0 when it is not in the table.
  static std::uint16_t IndexOf(std::string_view name) {
    for (std::uint16_t k = 1; k <= FileCount; ++k) {
      if (FileTable[k].name == name) return k;
    }
    return 0;
  }
  static void Mark(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      std::uint16_t k = IndexOf(name);
      ASSERT_NE(k, 0) << name;
      FileTable[k].selected = true;
    }
  }
  // The names the table holds, blank-separated, in table order.
  static std::string TableNames() {
    std::string names;
    for (std::uint16_t k = 1; k <= FileCount; ++k) names += FileTable[k].name.Str() + " ";
    return names;
  }

  // The host file names of the drive's root, sorted, blank-separated.
  std::string HostNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) joined += name + " ";
    return joined;
  }

  mode_t ModeOf(std::string_view relative) const {
    struct stat st {};
    EXPECT_EQ(stat(folder.Join(relative).c_str(), &st), 0) << relative;
    return st.st_mode & 07777;
  }
  // The stored attribute value, "" when there is none.
  std::string StoredAttribute(std::string_view relative) const {
    char value[64] = {};
    ssize_t n = getxattr(folder.Join(relative).c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : std::string();
  }

  // Queues keys; each '.' is a look at the keyboard that finds no key waiting.
  static void QueueSteps(std::string_view steps) {
    for (char step : steps) {
      if (step == '.') {
        HeadlessAction([] {});
      } else {
        HeadlessKeys(std::string(1, step));
      }
    }
  }

  // Runs `command` as the whole program would run it: its exit code (0 when it
  // returned, the code of a fatal error otherwise).
  static int RunCommand(const std::function<void()>& command) { return RunProgram(command); }

  // The text of the inside row `row` of a box whose inside starts at screen
  // (left, top), `length` characters.
  static std::string BoxText(int left, int top, int column, int row, int length) {
    return ScreenText(left + column - 1, top + row - 1, length);
  }
};
