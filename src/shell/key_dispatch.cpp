/*
 * Character keys arrive as an argument, while the scan code of an extended key is read here; both
 * end in Act, which finds the row, tests its condition and runs it. The bar's letters bypass the
 * rows and open the bar.
 */
#include "shell/key_dispatch.h"

#include "core/menu_bar.h"
#include "directories/change_directory.h"
#include "panel/cursor_movement.h"
#include "panel/selection.h"
#include "platform/console/console.h"
#include "shell/command_rows.h"
#include "shell/menu_bar_loop.h"
#include "shell/pull_down_tables.h"

namespace {

// The main-screen keys that no pull-down item shares.
constexpr const CommandRow* KeyOnly[] = {
    &MoveUpRow, &MoveLeftRow, &MoveRightRow,       &MoveDownRow,
    &PageUpRow, &PageDownRow, &ToggleSelectionRow, &GoToParentRow,
};

const CommandRow* RowIn(std::span<const CommandRow* const> rows, MainKey key) {
  for (const CommandRow* row : rows) {
    if (row->key == key) return row;
  }
  return nullptr;
}

void Act(MainKey key) {
  const CommandRow* row = RowOfKey(key);
  if (row != nullptr && IsEnabled(row->enabled)) row->run();
}

}  // namespace

const std::span<const CommandRow* const> KeyOnlyRows = KeyOnly;

const CommandRow* RowOfKey(MainKey key) {
  // A row without a key holds code 0, which must never match.
  if (key.code == 0) return nullptr;
  // The search stops at the first match, so a key named in two rows would act by the one in
  // KeyOnly, or else by the lower title.
  const CommandRow* row = RowIn(KeyOnlyRows, key);
  for (int title = 1; row == nullptr && title <= PullDownTitles; ++title) {
    row = RowIn(PullDownOfTitle[title - 1]->rows, key);
  }
  return row;
}

void DispatchExtendedKey() {
  // Read even when no row wants it: left in the queue, it would pass for a character key next
  // time.
  std::uint8_t scanCode = ReadKey();
  if (BarTitleOf(scanCode) != 0) {
    RunMenuBar(scanCode);
  } else {
    Act(ExtendedKey(scanCode));
  }
}

void DispatchCharKey(std::uint8_t key) { Act(CharacterKey(key)); }
