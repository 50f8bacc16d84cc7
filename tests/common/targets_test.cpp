// The walk over a command's targets: the marked entries in table order, or the
// cursor entry alone; also while entries leave the table under it.
#include "common/targets.h"

#include <gtest/gtest.h>

#include <string>

#include "panel/panel.h"
#include "panel/panel_fixture.h"

namespace {

class TargetWalkTest : public PanelTest {
 protected:
  static void Mark(std::initializer_list<int> indexes) {
    for (int index : indexes) FileTable[index].selected = true;
  }
  // The names the walk visits, handling each entry with `handle`, which returns the
  // index the walk moves on from.
  template <typename Handle>
  static std::string Walk(Handle handle) {
    std::string visited;
    for (TargetWalk walk = FirstTarget(); walk.current != 0;) {
      visited += FileTable[walk.current].name.Str() + " ";
      NextTarget(walk, handle(walk.current));
    }
    return visited;
  }
  static std::uint16_t Keep(std::uint16_t index) { return index; }
};

TEST_F(TargetWalkTest, MarkedEntriesInTableOrderElseTheCursorEntryAlone) {
  FillTable(6);
  CursorIndex = 4;
  EXPECT_EQ(Walk(Keep), "F0004.TXT ");
  Mark({5, 2, 6});
  EXPECT_EQ(Walk(Keep), "F0002.TXT F0005.TXT F0006.TXT ") << "the cursor entry is not a target";
  FileCount = 0;
  EXPECT_EQ(FirstTarget().current, 0) << "an empty table has no target";
}

TEST_F(TargetWalkTest, RemovingEachHandledEntryStillVisitsEveryMarkedOne) {
  // An erased entry leaves the table, so the entry after it moves into its place:
  // the walk goes on from the place before it, or it would skip that entry.
  FillTable(7);
  Mark({2, 3, 5, 7});
  auto erase = [](std::uint16_t index) {
    RemoveEntry(index);
    return static_cast<std::uint16_t>(index - 1);
  };
  EXPECT_EQ(Walk(erase), "F0002.TXT F0003.TXT F0005.TXT F0007.TXT ");
  EXPECT_EQ(FileCount, 3);
  EXPECT_EQ(FileTable[1].name.Str() + FileTable[2].name.Str() + FileTable[3].name.Str(),
            "F0001.TXTF0004.TXTF0006.TXT");
}

TEST_F(TargetWalkTest, TheCursorEntryAloneEndsAfterItEvenWhenItIsRemoved) {
  FillTable(3);
  CursorIndex = 2;
  auto erase = [](std::uint16_t index) {
    RemoveEntry(index);
    return static_cast<std::uint16_t>(index - 1);
  };
  EXPECT_EQ(Walk(erase), "F0002.TXT ") << "the entry that moved into its place is not a target";
  EXPECT_EQ(FileCount, 2);
}

}  // namespace
