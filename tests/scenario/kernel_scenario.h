// The world of a whole-program scenario: the headless console, a real temporary
// folder as drive C: (current, at its root), the default heap, and a user's screen
// whose rows can be told apart, with the cursor on a chosen row.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/screen_memory.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"

class KernelScenario : public ::testing::Test {
 protected:
  // The attribute of the user's screen (its TextAttr, too): light grey on blue.
  static constexpr std::uint8_t UserAttr = 0x17;

  void SetUp() override {
    UseHeadlessBackend();
    ResetHeap();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
    UserScreenWithCursorOn(25);
  }

  // Row r of the user's screen is the letter 'a' + r - 1 all along, in UserAttr.
  static char UserLetter(int row) { return static_cast<char>('a' + row - 1); }
  static std::string UserRow(int row) { return std::string(ScreenColumns, UserLetter(row)); }

  void UserScreenWithCursorOn(int row) {
    for (int r = 1; r <= ScreenRows; ++r) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        ScreenMemory[CellOffset(column, r)] = static_cast<std::uint8_t>(UserLetter(r));
        ScreenMemory[CellOffset(column, r) + 1] = UserAttr;
      }
    }
    ResetConsole(row);
    TextAttr = UserAttr;
  }

  // The cell at (column, row) has the cursor bar's magenta background.
  static bool UnderBar(int column, int row) { return (CellAttr(column, row) & 0x70) == 0x50; }

  static bool EnteredTextMode() {
    for (const HeadlessEvent& event : HeadlessEvents()) {
      if (event.kind == HeadlessEvent::EnterText) return true;
    }
    return false;
  }

  TempFolder folder;
};
