// The copy and move commands on the headless console: drive C: (current, the
// panel's) and drive D: on temporary folders, the panel read from C:, and the keys
// that answer the commands' questions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/copy_fixture.h"
#include "panel/panel.h"
#include "platform/console/console.h"
#include "platform/pc/keys.h"
#include "shell/kernel_state.h"

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetKernelState();
    SetTextMode();
    UseDrives("C=" + source.Path() + ";D=" + target.Path());
  }
  void TearDown() override {
    ResetKernelState();
  }

  void UseDrives(const std::string& spec) {
    ASSERT_TRUE(dos::ConfigureDrives(spec, source.Path()));
  }

  // Reads C: into the panel, as the main loop shows it.
  static void ShowPanel() {
    RefreshPanel();
    SetWindow(1, 2, 80, 23);
  }

  // Marks the entry called `name`.
  static void Mark(std::string_view name) {
    for (int i = 1; i <= FileCount; ++i) {
      if (FileTable[i].name == name) FileTable[i].selected = true;
    }
  }

  // The drive choice: `rights` times Right from the current drive, then Enter; the
  // directory selector: Esc takes the directory it shows.
  static void ChooseDriveAndShownDirectory(int rights) {
    for (int i = 0; i < rights; ++i) HeadlessExtendedKey(Scan::Right);
    HeadlessKeys("\r");
    HeadlessKeys("\x1B");
  }

  // A pause in the typing: keys after it were not typed ahead of what came before.
  static void Pause() {
    HeadlessAction([] {});
  }

  // Notes the text at screen (column, row) when the program next waits.
  void NoteScreen(int column, int row, int length) {
    HeadlessAction([=, this] { noted.push_back(ScreenText(column, row, length)); });
  }

  TempFolder source;  // C:
  TempFolder target;  // D:
  std::vector<std::string> noted;
};
