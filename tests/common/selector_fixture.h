// The directory selector's tests' common ground: a headless console in text mode,
// a temporary folder as drive C: (current, at its root), and readers of what the
// selector shows: the left list, the preview, the header and the thumb.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/keys.h"
#include "platform/pc/screen_memory.h"
#include "shell/kernel_state.h"
#include "support/temp_folder.h"

class SelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetKernelState();
    SetTextMode();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
  }

  static std::string Trim(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The left list's row 1..21 (screen rows 3..23), from column 3.
  static std::string Left(int row) { return Trim(ScreenText(3, row + 2, 12)); }
  // The row of the left list whose entry is written white on black; 0 for none.
  static int HighlightedRow() {
    for (int row = 1; row <= 21; ++row) {
      if (CellAttr(3, row + 2) == 0x0F) return row;
    }
    return 0;
  }
  static std::string Highlighted() { return HighlightedRow() ? Left(HighlightedRow()) : ""; }
  // The preview pane's row 1..21 (screen rows 3..23), from column 19.
  static std::string Preview(int row) { return Trim(ScreenText(19, row + 2, 12)); }
  // The track row 1..19 holding the thumb; 0 for none.
  static int ThumbRow() {
    int found = 0;
    for (int row = 1; row <= 19; ++row) {
      if (ScreenText(17, row + 3, 1) == "\xDB") found = found ? -1 : row;
    }
    return found;
  }
  static std::string Header() { return Trim(ScreenRowText(1)); }
  static std::string CurrentDirectory() {
    std::string directory;
    EXPECT_EQ(dos::GetCurrentDirectory(0, directory), dos::NoError);
    return directory;
  }

  // Keys in the selector's terms.
  static void Down(int times = 1) {
    for (int i = 0; i < times; ++i) HeadlessExtendedKey(Scan::Down);
  }
  static void Up(int times = 1) {
    for (int i = 0; i < times; ++i) HeadlessExtendedKey(Scan::Up);
  }
  static void Right() { HeadlessExtendedKey(Scan::Right); }
  static void LeftKey() { HeadlessExtendedKey(Scan::Left); }
  static void Enter() { HeadlessKeys("\r"); }
  static void Esc() { HeadlessKeys("\x1b"); }

  TempFolder folder;
};
