// The rows the shell collects: every one can be reached by its hot letter and by
// its key, and a pull-down's mask is one moment's answer.
#include "shell/command_rows.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <utility>

#include "console/menu_items.h"
#include "core/menu_bar.h"
#include "panel/panel_fixture.h"
#include "platform/host/fault_injection.h"
#include "shell/key_dispatch.h"
#include "shell/pull_down_tables.h"

namespace {

TEST(CommandRows, EveryRowIsReachedByItsHotLetterAndItsKey) {
  // A row that shares its hot letter with an earlier item, or its key with another
  // row or a bar title, would never run: the first one found wins.
  std::set<std::pair<std::uint8_t, bool>> keys;
  auto checkKey = [&keys](const CommandRow* row) {
    if (row->key.code == 0) return;
    SCOPED_TRACE(testing::Message()
                 << "key " << int(row->key.code) << (row->key.extended ? " (extended)" : ""));
    EXPECT_TRUE(keys.insert({row->key.code, row->key.extended}).second) << "a key named twice";
    EXPECT_FALSE(row->key.extended && BarTitleOf(row->key.code) != 0) << "the bar takes this key";
    EXPECT_EQ(RowOfKey(row->key), row);
  };
  for (int title = 1; title <= PullDownTitles; ++title) {
    const PullDownMenu& menu = *PullDownOfTitle[title - 1];
    std::set<std::uint8_t> letters;
    for (const CommandRow* row : menu.rows) {
      SCOPED_TRACE(row->item);
      std::uint8_t letter = MenuHotLetter(row->item);
      EXPECT_TRUE(letters.insert(letter).second) << "title " << title << ": a hot letter twice";
      EXPECT_EQ(RowOfHotLetter(menu, letter), row);
      EXPECT_NE(row->run, nullptr);
      checkKey(row);
    }
    EXPECT_EQ(MenuItemCount(menu.items), static_cast<int>(menu.rows.size()));
  }
  for (const CommandRow* row : KeyOnlyRows) {
    EXPECT_TRUE(row->item.empty()) << row->item << ": an item belongs in a pull-down";
    EXPECT_NE(row->key.code, 0);
    EXPECT_NE(row->run, nullptr);
    checkKey(row);
  }
  EXPECT_EQ(RowOfKey(CharacterKey(0)), nullptr) << "code 0 is no key, not the rows without one";
  EXPECT_EQ(RowOfHotLetter(FilesMenu, 27), nullptr) << "Esc chooses nothing";
}

class MaskMomentTest : public PanelTest {};

TEST_F(MaskMomentTest, ADriveThatStopsAnsweringMidwayDoesNotDimHalfAMenu) {
  // Every Directories item asks whether the drive can be read; the drive is asked
  // once, so a failure of the next query leaves the whole menu as the first found it.
  ASSERT_TRUE(IsEnabled(EnabledWhen::DriveReadable));
  host::InjectFault(host::Call::FreeSpace, 2, EIO);
  EXPECT_EQ(EnabledMask(DirectoriesMenu), AllEnabledMask);
  EXPECT_FALSE(IsEnabled(EnabledWhen::DriveReadable)) << "the fault was armed and is met now";
  host::ClearFaults();
}

}  // namespace
