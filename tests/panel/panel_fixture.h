// The panel tests' common ground: a headless console in text mode, a temporary
// folder as drive C: (current, at its root), the panel's state as the start-up
// leaves it, and entries made directly in the table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "panel/panel.h"
#include "panel/sorting.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/screen_memory.h"
#include "shell/kernel_state.h"
#include "support/temp_folder.h"

inline FileEntry MakeEntry(std::string_view name, std::int64_t size, std::uint8_t attributes = 0x20,
                           std::uint32_t time = 0) {
  FileEntry entry{};
  entry.attributes = attributes;
  entry.time = time;
  entry.size = size;
  entry.name = name;
  entry.selected = false;
  entry.colour = ColourTable[ColourClass(name)];
  return entry;
}

// Entries 1..count named F0001.TXT ... with entry k of k bytes; the cursor on
// entry 1 of the first page, as after a refresh.
inline void FillTable(int count) {
  ASSERT_TRUE(ReserveFileTable(static_cast<std::uint32_t>(count)));
  for (int k = 1; k <= count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", k);
    FileTable[k] = MakeEntry(name, k);
  }
  FileCount = static_cast<std::uint16_t>(count);
  CursorIndex = count > 0 ? 1 : 0;
  FirstShown = CursorIndex;
}

// The base name shown by the entry line at panel position (column, row): its first 8
// characters.
inline std::string ShownBaseName(int column, int row) { return ScreenText(column, row + 1, 8); }

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetKernelState();
    SetTextMode();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
  }
  void TearDown() override { ResetPanelState(); }

  // Makes the panel window current, as it is between the main loop's passes.
  static void UsePanelWindow() { SetWindow(1, 2, 80, 23); }

  TempFolder folder;
};
