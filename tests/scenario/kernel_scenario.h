// The world of a whole-program scenario: the headless console, a real temporary
// folder as drive C: (current, at its root), the default heap, and a user's screen
// whose rows can be told apart, with the cursor on a chosen row.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/fatal_error.h"
#include "core/mailbox.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "platform/pc/screen_memory.h"
#include "platform/text/cp437.h"
#include "shell/command_line.h"
#include "shell/kernel_state.h"
#include "shell/startup.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"

class KernelScenario : public ::testing::Test {
 protected:
  // The attribute of the user's screen (its TextAttr, too): light grey on blue.
  static constexpr std::uint8_t UserAttr = 0x17;

  void SetUp() override {
    host::ClearFaults();
    UseHeadlessBackend();
    ResetKernelState();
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

  // Cells of rows `top`..`bottom` under the bar.
  static int CellsUnderBar(int top = 1, int bottom = ScreenRows) {
    int count = 0;
    for (int row = top; row <= bottom; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) count += UnderBar(column, row);
    }
    return count;
  }

  static bool Happened(HeadlessEvent::Kind kind) {
    for (const HeadlessEvent& event : HeadlessEvents()) {
      if (event.kind == kind) return true;
    }
    return false;
  }
  static bool EnteredTextMode() { return Happened(HeadlessEvent::EnterText); }

  // Row `row` without its trailing blanks.
  static std::string Trimmed(int row) {
    std::string text = ScreenRowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  static bool RowStartsWith(int row, std::string_view text) {
    return ScreenRowText(row).compare(0, text.size(), text) == 0;
  }

  // The whole screen as text, for failure messages.
  static std::string Screen() {
    std::string text;
    for (int row = 1; row <= ScreenRows; ++row) text += Cp437ToUtf8(ScreenRowText(row)) + "\n";
    return text;
  }

  TempFolder folder;
};
