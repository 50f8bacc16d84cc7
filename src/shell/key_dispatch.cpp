#include "shell/key_dispatch.h"

#include "panel/cursor_movement.h"
#include "panel/panel_state.h"
#include "panel/selection.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/command_slots.h"
#include "core/shell_state.h"

namespace {

using enum KeyCondition;

constexpr KeyRow ExtendedRows[] = {
    {0x21, Always, StartMenuBar},      // Alt+F  Files
    {0x20, Always, StartMenuBar},      // Alt+D  Directories
    {0x13, Always, StartMenuBar},      // Alt+R  Drive
    {0x1F, Always, StartMenuBar},      // Alt+S  Display
    {0x32, Always, StartMenuBar},      // Alt+M  Macro
    {0x1E, Always, StartMenuBar},      // Alt+A  About
    {0x48, HasFiles, MoveUp},          // Up
    {0x4B, HasFiles, MoveLeft},        // Left
    {0x4D, HasFiles, MoveRight},       // Right
    {0x50, HasFiles, MoveDown},        // Down
    {0x49, HasFiles, PageUp},          // Page Up
    {0x51, HasFiles, PageDown},        // Page Down
    {0x53, HasFiles, StartDeleteFiles},// Del
    {0x2E, HasFiles, StartCopyFiles},  // Alt+C
};

constexpr KeyRow CharRows[] = {
    {8, Always, StartGoToParent},                  // Backspace
    {9, DriveReadable, StartChangeDirectory},      // Tab
    {13, HasFilesUnderLoader, StartExecuteProgram},// Enter
    {27, Always, RequestQuit},                     // Esc
    {32, HasFiles, ToggleSelection},               // Space
    {45, HasFiles, ReverseSelection},              // "-"
};

void Act(std::span<const KeyRow> rows, std::uint8_t code) {
  if (const KeyRow* row = ChosenRow(rows, code)) row->action();
}

}  // namespace

const std::span<const KeyRow> ExtendedKeyRows = ExtendedRows;
const std::span<const KeyRow> CharKeyRows = CharRows;

bool ConditionHolds(KeyCondition condition) {
  switch (condition) {
    case Always:
      return true;
    case HasFiles:
      return FileCount > 0;
    case DriveReadable:
      return dos::GetDiskSpace(0).free >= 0;
    case HasFilesUnderLoader:
      return FileCount > 0 && LaunchedByLoader;
  }
  return false;
}

const KeyRow* ChosenRow(std::span<const KeyRow> rows, std::uint8_t code) {
  for (const KeyRow& row : rows) {
    if (row.code == code) return ConditionHolds(row.condition) ? &row : nullptr;
  }
  return nullptr;
}

void DispatchExtendedKey() {
  LastKey = ReadKey();
  Act(ExtendedKeyRows, LastKey);
}

void DispatchCharKey() { Act(CharKeyRows, LastKey); }

void RequestQuit() { QuitRequested = true; }
