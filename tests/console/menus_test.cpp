// The menu bar and the pull-down engine: layout and colours, the selection bar,
// enable masks, hot letters and exit keys, and tables at their limits.
#include "console/menus.h"
#include "platform/pc/keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/menu_items.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/pc/bios.h"
#include "platform/pc/screen_memory.h"

namespace {

constexpr char TL = '\xC9', TR = '\xBB', BL = '\xC8', BR = '\xBC', HZ = '\xCD', VT = '\xBA';
constexpr MenuColours Colours{15, 1, 12, 3};
// Left, Right, Alt+F, Alt+D, Alt+R, Alt+S, Alt+M, Alt+A, as the menu bar passes them.
const std::string BarExitKeys = "\x4B\x4D\x21\x20\x13\x1F\x32\x1E";

// The items in slots 1, 2, ..., then the terminator when a slot is left for it.
MenuTable MakeTable(const std::vector<std::string>& items) {
  MenuTable table;
  for (std::size_t i = 0; i < items.size() && i < MenuSlots; ++i) table.items[i] = items[i];
  if (items.size() < MenuSlots) table.items[items.size()] = MenuTerminator;
  return table;
}

// "(A)1", "(B)2", ...: hot letters A, B, ...
std::vector<std::string> LetterItems(int count) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) {
    items.push_back("(" + std::string(1, static_cast<char>('A' + i)) + ")" + std::to_string(i + 1));
  }
  return items;
}

const MenuTable FileMenu = MakeTable({"(M)ove", "(D)elete   DEL", "-> (A)rj"});

struct Ending {
  bool exitKey;
  std::uint8_t key;
};

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    SetTextMode();
  }

  static Ending Run(const MenuTable& table, std::string_view mask, std::string_view exitKeys = BarExitKeys,
                    int left = 10, int top = 3) {
    std::uint8_t key = 0xFF;
    bool exitKey = PullDown(table, mask, exitKeys, left, top, Colours, key);
    EXPECT_TRUE(HeadlessScriptEmpty()) << "the pull-down ended before its script";
    return {exitKey, key};
  }
};

TEST_F(MenusTest, APullDownFramesItsItemsWithoutTheirParentheses) {
  // L = 14 ("(D)elete   DEL"): the frame is 15 wide, the inside 13.
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(10, 3, 15), TL + std::string(13, HZ) + TR);
    EXPECT_EQ(ScreenText(10, 4, 15), VT + std::string("Move         ") + VT);
    EXPECT_EQ(ScreenText(10, 5, 15), VT + std::string("Delete   DEL ") + VT);
    EXPECT_EQ(ScreenText(10, 6, 15), VT + std::string("-> Arj       ") + VT);
    EXPECT_EQ(ScreenText(10, 7, 15), BL + std::string(13, HZ) + BR);
    EXPECT_EQ(CellAttr(10, 3), 0x1F);
    WindowRect inside = GetWindow();
    EXPECT_EQ(inside.left, 11);
    EXPECT_EQ(inside.top, 4);
    EXPECT_EQ(inside.right, 23);
    EXPECT_EQ(inside.bottom, 6);
    EXPECT_NE(BiosCursorShape() & 0x2000, 0);  // hidden while the menu runs
  });
  HeadlessKeys("\x1b");
  EXPECT_EQ(Run(FileMenu, AllEnabledMask).key, 27);
  EXPECT_EQ(BiosCursorShape(), 0x0607);
  EXPECT_EQ(GetWindow().left, 11);
}

TEST_F(MenusTest, TheSelectionBarSpansTheInsideAndDisabledItemsAreDim) {
  HeadlessAction([] {
    // Item 1, selected and enabled: cyan bar, bright white, light red hot letter.
    EXPECT_EQ(CellAttr(11, 4), 0x3C);
    EXPECT_EQ(CellAttr(12, 4), 0x3F);
    EXPECT_EQ(CellAttr(23, 4), 0x3F);  // the bar reaches the inside's last column
    EXPECT_EQ(CellAttr(24, 4), 0x1F);  // the frame keeps the menu colours
    // Item 2, disabled: red hot letter, light grey text.
    EXPECT_EQ(CellAttr(11, 5), 0x14);
    EXPECT_EQ(CellAttr(12, 5), 0x17);
    // Item 3, enabled: the arrow in the text colour, the A in the hot-letter colour.
    EXPECT_EQ(CellAttr(11, 6), 0x1F);
    EXPECT_EQ(CellAttr(14, 6), 0x1C);
    EXPECT_EQ(CellAttr(15, 6), 0x1F);
  });
  HeadlessExtendedKey(Scan::Down);
  HeadlessAction([] {
    EXPECT_EQ(CellAttr(11, 4), 0x1C);  // the bar has left item 1
    EXPECT_EQ(CellAttr(11, 5), 0x34);  // and covers the disabled item 2
    EXPECT_EQ(CellAttr(23, 5), 0x37);
  });
  HeadlessKeys("\x1b");
  Run(FileMenu, "101");
}

TEST_F(MenusTest, KeysChooseItemsOrAreIgnored) {
  struct Case {
    const char* name;
    const char* mask;
    std::vector<std::string> plain;  // "" stands for the extended key in `scans`
    std::vector<std::uint8_t> scans;
    Ending ending;
  };
  const Case cases[] = {
      {"enter on item 1", "111", {"\r"}, {}, {false, 'M'}},
      {"up on item 1 wraps to the last", "111", {"", "\r"}, {Scan::Up}, {false, 'A'}},
      {"down on the last wraps to item 1", "111", {"", "", "", "\r"}, {Scan::Down, Scan::Down, Scan::Down}, {false, 'M'}},
      {"a lower-case hot letter comes back upper case", "111", {"d"}, {}, {false, 'D'}},
      {"an upper-case hot letter", "111", {"A"}, {}, {false, 'A'}},
      {"disabled items are not chosen", "101", {"", "\r", "d", "D", "x", "\t", "\x1b"}, {Scan::Down}, {false, 27}},
      {"a disabled selection still lets a hot letter choose", "101", {"", "m"}, {Scan::Down}, {false, 'M'}},
      {"all disabled: only esc", "00000000000000000000", {"\r", "m", "d", "a", "\x1b"}, {}, {false, 27}},
      {"all disabled: exit keys still end", "00000000000000000000", {"m", ""}, {Scan::AltF}, {true, 0x21}},
      {"left is an exit key", "111", {""}, {Scan::Left}, {true, 0x4B}},
      {"alt+f is an exit key", "111", {""}, {Scan::AltF}, {true, 0x21}},
      {"other extended keys are ignored", "111", {"", "", "", "\x1b"}, {Scan::AltC, Scan::F1, Scan::Home}, {false, 27}},
      {"a short mask disables the items it lacks", "1", {"d", "a", "\r"}, {}, {false, 'M'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseHeadlessBackend();
    SetTextMode();
    std::size_t scan = 0;
    for (const std::string& plain : c.plain) {
      if (plain.empty()) {
        HeadlessExtendedKey(c.scans[scan++]);
      } else {
        HeadlessKeys(plain);
      }
    }
    Ending ending = Run(FileMenu, c.mask);
    EXPECT_EQ(ending.exitKey, c.ending.exitKey);
    EXPECT_EQ(ending.key, c.ending.key);
  }
}

TEST_F(MenusTest, UpAndDownMoveEvenWhenListedAsExitKeys) {
  HeadlessExtendedKey(Scan::Up);
  HeadlessKeys("\r");
  Ending ending = Run(FileMenu, AllEnabledMask, "\x48\x50\x4B");
  EXPECT_FALSE(ending.exitKey);
  EXPECT_EQ(ending.key, 'A');
}

TEST_F(MenusTest, AHotLetterCountsByTheFirstItemThatHasIt) {
  MenuTable table = MakeTable({"(M)ove", "(M)ake", "(Q)uit"});
  HeadlessKeys("m");  // the first M is disabled: the enabled second one does not count
  HeadlessExtendedKey(Scan::Down);
  HeadlessKeys("\rq");  // Enter on the second M is refused the same way
  EXPECT_EQ(Run(table, "011").key, 'Q');
}

TEST_F(MenusTest, NineteenItemsShowAllAndATableWithoutTerminatorShowsNineteen) {
  for (int count : {19, 20}) {
    SCOPED_TRACE(count);
    UseHeadlessBackend();
    SetTextMode();
    FillScreen('.', 0x07);
    MenuTable table = MakeTable(LetterItems(count));  // 20 items leave no slot for the terminator
    HeadlessAction([] {
      // L = 5 ("(S)19"): the frame 6 wide, the inside 4.
      EXPECT_EQ(ScreenText(10, 2, 6), TL + std::string(4, HZ) + TR);
      EXPECT_EQ(ScreenText(11, 3, 4), "A1  ");
      EXPECT_EQ(ScreenText(11, 21, 4), "S19 ");
      EXPECT_EQ(ScreenText(10, 22, 6), BL + std::string(4, HZ) + BR);
      EXPECT_EQ(ScreenText(10, 23, 6), "......");
    });
    HeadlessKeys("t");  // the hot letter of a twentieth item, not shown
    HeadlessKeys("s");
    Ending ending = Run(table, AllEnabledMask, BarExitKeys, 10, 2);
    EXPECT_EQ(ending.key, 'S');
  }
}

TEST_F(MenusTest, ABoxPastTheScreensEdgeMovesOntoIt) {
  FillScreen('.', 0x07);
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(66, 21, 15), TL + std::string(13, HZ) + TR);
    EXPECT_EQ(ScreenText(66, 22, 15), VT + std::string("Move         ") + VT);
    EXPECT_EQ(ScreenText(66, 25, 15), BL + std::string(13, HZ) + BR);
    EXPECT_EQ(ScreenText(1, 20, 80), std::string(80, '.'));
    EXPECT_EQ(ScreenText(1, 21, 65), std::string(65, '.'));
  });
  HeadlessKeys("m");
  EXPECT_EQ(Run(FileMenu, AllEnabledMask, BarExitKeys, 75, 24).key, 'M');
}

TEST_F(MenusTest, AnItemWithoutParenthesesIsCutToTheInsideAndNothingScrolls) {
  // "Longest" is the longest item, as stored, and has no parentheses: it shows one
  // character less than the inside's last column.
  MenuTable table = MakeTable({"(O)ne", "Longest"});
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(10, 3, 8), TL + std::string(6, HZ) + TR);
    EXPECT_EQ(ScreenText(10, 4, 8), VT + std::string("One   ") + VT);
    EXPECT_EQ(ScreenText(10, 5, 8), VT + std::string("Longe ") + VT);
    EXPECT_EQ(ScreenText(10, 6, 8), BL + std::string(6, HZ) + BR);
  });
  HeadlessKeys("l");
  EXPECT_EQ(Run(table, AllEnabledMask).key, 'L');
}

TEST_F(MenusTest, AnEmptyMenuEndsOnlyByEscOrAnExitKey) {
  MenuTable table = MakeTable({});
  HeadlessKeys("\r");
  HeadlessExtendedKey(Scan::Up);
  HeadlessExtendedKey(Scan::Down);
  HeadlessKeys("\x1b");
  EXPECT_EQ(Run(table, AllEnabledMask).key, 27);
}

TEST(MenuItemsTest, HotLettersAndMasks) {
  struct Case {
    const char* item;
    std::uint8_t letter;
  };
  const Case cases[] = {{"(M)ove", 'M'}, {"D(r)ive", 'R'}, {"-> (A)rj", 'A'},   {"x(y)(z)", 'Y'},
                        {"quit", 'Q'},   {"Quit(", 'Q'},   {"(", '('},          {"", 0},
                        {"(\x82)t", 0x82}};
  for (const Case& c : cases) EXPECT_EQ(MenuHotLetter(c.item), c.letter) << c.item;
  EXPECT_TRUE(IsItemEnabled("101", 1));
  EXPECT_FALSE(IsItemEnabled("101", 2));
  EXPECT_FALSE(IsItemEnabled("101", 4));
  EXPECT_FALSE(IsItemEnabled("101", 0));
  EXPECT_FALSE(IsItemEnabled(std::string(25, '1'), 21));  // a mask holds 20 items at most
  EXPECT_TRUE(IsExitKey(BarExitKeys, 0x1E));
  EXPECT_FALSE(IsExitKey(BarExitKeys, 0x48));
  EXPECT_FALSE(IsExitKey(std::string(20, '\x01') + "\x4B", 0x4B));
}

TEST_F(MenusTest, TheMenuBarSpacesItsTitlesAndHighlightsTheSelectedOne) {
  FillScreen('.', 0x07);
  MenuTable bar = MakeTable({"(F)ile", "(D)irectory", "(R)un"});
  DrawMenuBar(bar, Colours, 2);
  EXPECT_EQ(ScreenRowText(1), "  File   Directory   Run " + std::string(55, ' '));
  const std::vector<std::pair<int, std::uint8_t>> attrs = {
      {1, 0x1F}, {2, 0x1F}, {3, 0x1C}, {4, 0x1F}, {7, 0x1F}, {8, 0x1F},   // blank, " File "
      {9, 0x3F}, {10, 0x3C}, {11, 0x3F}, {19, 0x3F},                       // " Directory "
      {20, 0x1F}, {21, 0x1F}, {22, 0x1C}, {25, 0x1F}, {26, 0x1F}, {80, 0x1F}};
  for (auto [column, attr] : attrs) EXPECT_EQ(CellAttr(column, 1), attr) << column;
  EXPECT_EQ(ScreenRowText(2), std::string(80, '.'));
  WindowRect window = GetWindow();
  EXPECT_EQ(window.top, 1);
  EXPECT_EQ(window.bottom, 1);
  EXPECT_EQ(window.right, 80);
  DrawMenuBar(bar, Colours, 0);
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(CellAttr(column, 1) & 0x70, 0x10) << column;
  // With a dim text colour the separating blanks keep the base colours, while the
  // blanks around a title are written bright like the title.
  DrawMenuBar(bar, MenuColours{7, 1, 12, 3}, 0);
  EXPECT_EQ(CellAttr(1, 1), 0x17);
  EXPECT_EQ(CellAttr(2, 1), 0x1F);
  EXPECT_EQ(CellAttr(8, 1), 0x17);
  EXPECT_EQ(CellAttr(80, 1), 0x17);
}

TEST_F(MenusTest, TheMenuBarShowsNineteenItemsOfATableWithoutTerminator) {
  // Items "(A)" .. "(T)": item i's letter stands in column 4i - 1.
  std::vector<std::string> items;
  for (int i = 0; i < MenuSlots; ++i) items.push_back("(" + std::string(1, static_cast<char>('A' + i)) + ")");
  DrawMenuBar(MakeTable(items), Colours, 0);
  std::string row = ScreenRowText(1);
  EXPECT_EQ(row[3 - 1], 'A');
  EXPECT_EQ(row[75 - 1], 'S');
  EXPECT_EQ(row.substr(75), "     ");
}

TEST_F(MenusTest, AMenuBarWiderThanTheScreenStopsBeforeItsLastColumn) {
  // Writing column 80 of the one-row window would scroll the whole bar away.
  DrawMenuBar(MakeTable(LetterItems(19)), Colours, 19);
  std::string row = ScreenRowText(1);
  EXPECT_EQ(row.substr(0, 9), "  A1   B2");
  EXPECT_EQ(row[79], ' ');
  EXPECT_EQ(CellAttr(80, 1), 0x1F);
  EXPECT_NE(row[78], ' ');
}

}  // namespace
