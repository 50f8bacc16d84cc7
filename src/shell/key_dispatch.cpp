#include "shell/key_dispatch.h"

#include "core/shell_state.h"
#include "panel/cursor_movement.h"
#include "panel/panel_state.h"
#include "panel/selection.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"
#include "shell/command_slots.h"

namespace {

using enum KeyCondition;

// The six Alt letters of the bar open it at their title.
constexpr KeyRow ExtendedRows[] = {
    {Scan::AltF, Always, StartMenuBar},
    {Scan::AltD, Always, StartMenuBar},
    {Scan::AltR, Always, StartMenuBar},
    {Scan::AltS, Always, StartMenuBar},
    {Scan::AltM, Always, StartMenuBar},
    {Scan::AltA, Always, StartMenuBar},
    {Scan::Up, HasFiles, MoveUp},
    {Scan::Left, HasFiles, MoveLeft},
    {Scan::Right, HasFiles, MoveRight},
    {Scan::Down, HasFiles, MoveDown},
    {Scan::PageUp, HasFiles, PageUp},
    {Scan::PageDown, HasFiles, PageDown},
    {Scan::Delete, HasFiles, StartDeleteFiles},
    {Scan::AltC, HasFiles, StartCopyFiles},
};

constexpr KeyRow CharRows[] = {
    {Key::Backspace, Always, StartGoToParent},
    {Key::Tab, DriveReadable, StartChangeDirectory},
    {Key::Enter, HasFilesUnderLoader, StartExecuteProgram},
    {Key::Esc, Always, RequestQuit},
    {Key::Space, HasFiles, ToggleSelection},
    {'-', HasFiles, ReverseSelection},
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
