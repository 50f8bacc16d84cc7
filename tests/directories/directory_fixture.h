// The directory commands' tests' common ground: the selector's world (a headless
// console in text mode, a temporary folder as drive C:), a panel shown as between
// two passes of the main loop, and checks that a command gave the screen back.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/selector_fixture.h"
#include "core/shell_state.h"
#include "panel/panel.h"
#include "platform/host/fault_injection.h"

class DirectoryCommandTest : public SelectorTest {
 protected:
  void SetUp() override {
    SelectorTest::SetUp();
    folder.MakeFile("panel.txt", "a file for the panel");
    ShowPanel();
  }
  void TearDown() override { host::ClearFaults(); }

  // The panel read and drawn, the panel window current, and the screen kept to
  // compare with afterwards.
  void ShowPanel() {
    RefreshPanel();
    SetWindow(1, 2, 80, 23);
    std::memcpy(before, ScreenMemory, sizeof before);
  }
  bool ScreenAsBefore() const { return std::memcmp(before, ScreenMemory, sizeof before) == 0; }
  static bool PanelWindowCurrent() {
    WindowRect window = GetWindow();
    return window.left == 1 && window.top == 2 && window.right == 80 && window.bottom == 23;
  }

  // Makes drive C: read-only (write-protected), at its root.
  void WriteProtect() { ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ",ro", folder.Path())); }

  // The write-protected box is up now.
  static bool WriteProtectedShown() { return ScreenText(26, 13, 29) == "This drive is write-protected"; }

  bool HostDirectory(const std::string& relative) const {
    struct stat st;
    return stat(folder.Join(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  std::uint8_t before[ScreenBytes];
};
