// The directory selector on the headless console, over real folders.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "common/select_directory.h"
#include "common/selector_fixture.h"
#include "common/subdir_list.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "platform/text/cp437.h"

namespace {

// Folders D001 ... of `count`, in `parent` ("" the drive's root).
void MakeNumbered(TempFolder& folder, const std::string& parent, int count, const char* form = "d%03d") {
  // Zero padding makes the order of the names that of the numbers. An empty parent is handled
  // apart so that the path does not start with a slash. The form takes one int, and its result,
  // with the ending zero, has to fit 16 characters or it is cut.
  for (int k = 1; k <= count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, form, k);
    folder.MakeFolder(parent.empty() ? name : parent + "/" + name);
  }
}

std::string Numbered(int k, const char* form = "D%03d") {
  char name[16];
  std::snprintf(name, sizeof name, form, k);
  return name;
}

TEST_F(SelectorTest, TheScreenShowsHeaderListScrollBarPreviewAndBothBottomLines) {
  folder.MakeFolder("tools/util");
  folder.MakeFolder("tools/bin");
  folder.MakeFolder("games");
  folder.MakeFile("readme.txt", "not a directory");
  ASSERT_EQ(dos::ChangeDirectory("C:\\TOOLS"), dos::NoError);
  // Each action runs when the selector next waits for a key, with the screen as the keys queued
  // before it left it. The whole script has to be queued before SelectDirectory is called, since
  // that call does not return until a key makes the choice.
  HeadlessAction([] {
    EXPECT_EQ(Header(), "         Current Directory : C:\\TOOLS\\");
    EXPECT_EQ(CellAttr(10, 1), 0x0F);
    EXPECT_EQ(Left(1), "\\");
    EXPECT_EQ(Left(2), "BIN");
    EXPECT_EQ(Left(3), "UTIL");
    EXPECT_EQ(Left(4), "");
    EXPECT_EQ(HighlightedRow(), 1);
    EXPECT_EQ(CellAttr(3, 4), 0x70) << "the other entries black on white, background 15 taken as 7";
    EXPECT_EQ(CellAttr(1, 23), 0x70) << "the left window is cleared in its colours";
    // The scroll bar.
    EXPECT_EQ(CellChar(17, 3), 0x1E);
    EXPECT_EQ(CellChar(17, 23), 0x1F);
    EXPECT_EQ(CellChar(17, 10), 0xBA);
    EXPECT_EQ(CellChar(18, 10), ' ');
    EXPECT_EQ(CellAttr(17, 10), 0x07);
    EXPECT_EQ(ThumbRow(), 6) << "19 * 1 / 3";
    // The preview of the root entry: the root's subdirectories, green on black.
    EXPECT_EQ(Preview(1), "\\");
    EXPECT_EQ(Preview(2), "GAMES");
    EXPECT_EQ(Preview(3), "TOOLS");
    EXPECT_EQ(Preview(4), "");
    EXPECT_EQ(CellAttr(19, 4), 0x02);
    EXPECT_EQ(CellAttr(18, 4), 0x02) << "column 18 is cleared with the pane";
    EXPECT_EQ(Trim(ScreenRowText(24)), std::string(30, ' ') + "Select a directory");
    EXPECT_EQ(Trim(ScreenRowText(25)),
              " \x18\x19:to move   \x1B:CD..   \x1A:CD   ENTER:Selected Directory   ESC:Current Directory");
    EXPECT_EQ(CellAttr(80, 24), 0x1E);
    EXPECT_EQ(CellAttr(1, 25), 0x1E);
  });
  Down();
  HeadlessAction([] {
    EXPECT_EQ(Highlighted(), "BIN");
    EXPECT_EQ(CellAttr(3, 3), 0x70) << "the root entry is written back in the list's colours";
    EXPECT_EQ(Preview(1), "\\") << "BIN has no subdirectories";
    EXPECT_EQ(Preview(2), "");
    EXPECT_EQ(ThumbRow(), 12);
  });
  Esc();
  EXPECT_EQ(SelectDirectory(), "C:\\TOOLS");
  EXPECT_EQ(CurrentDirectory(), "TOOLS");
}

// Browsing the root, the root entry's preview is taken from the list: the same
// smallest names, cut after 20 with "etc...", and the root is not read again.
TEST_F(SelectorTest, ThePreviewOfTheRootWhileItIsBrowsedIsTheStartOfItsList) {
  // Made from DIR24 down to DIR00, so the sorted order on the screen cannot come from the order of
  // making. With the root entry the list has 26 entries.
  for (int i = 24; i >= 0; --i) folder.MakeFolder("dir" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  folder.MakeFile("file.txt", "not a directory");
  HeadlessAction([] {
    // Counting starts once the first screen is drawn, so it covers what Down and Up cost and not
    // the first reading of the root.
    host::StartCountingUsualCourse();
    // As the root's preview always showed: its subdirectories under the root entry.
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(Preview(k), Left(k + 1)) << k;
    // Nineteen names, DIR00 to DIR18, stand above etc...; the root entry, which would be row 1,
    // has scrolled off, so preview row k matches list row k + 1.
    EXPECT_EQ(Preview(19), "DIR18");
    EXPECT_EQ(Preview(20), "etc...");
    EXPECT_EQ(Preview(21), "");
  });
  Down();
  Up();
  HeadlessAction([] {
    EXPECT_EQ(Preview(20), "etc...");
    // Reading the root's 26 entries again would look at each of them.
    EXPECT_LT(host::CallCount(host::Call::Stat), 26) << "DIR00 read for its preview, the root not again";
    host::ClearFaults();
  });
  Esc();
  EXPECT_EQ(SelectDirectory(), "C:\\");
}

TEST_F(SelectorTest, ALoneRootEntryKeepsTheBarAndRightOnItGoesToTheRoot) {
  folder.MakeFolder("empty");
  ASSERT_EQ(dos::ChangeDirectory("C:\\EMPTY"), dos::NoError);
  HeadlessAction([] {
    EXPECT_EQ(Left(1), "\\");
    EXPECT_EQ(Left(2), "");
    EXPECT_EQ(ThumbRow(), 19) << "19 * 1 / 1";
  });
  Down();
  HeadlessAction([] { EXPECT_EQ(HighlightedRow(), 1); });
  Up();
  HeadlessAction([] { EXPECT_EQ(HighlightedRow(), 1); });
  Right();
  HeadlessAction([] {
    EXPECT_EQ(Header(), "         Current Directory : C:\\");
    EXPECT_EQ(Left(2), "EMPTY");
  });
  LeftKey();  // at the root: nothing
  HeadlessAction([] { EXPECT_EQ(Header(), "         Current Directory : C:\\"); });
  Esc();
  EXPECT_EQ(SelectDirectory(), "C:\\");
  EXPECT_EQ(CurrentDirectory(), "EMPTY");
}

TEST_F(SelectorTest, UpOnTheFirstEntryShowsTheLastOnTheBottomRowAndDownWrapsBack) {
  // The list has 21 rows. For entry n reached from below, the top entry is n - 20: entry 26 puts
  // entry 6, D005, on top, and entry 25 puts D004 there. Coming down from the first entry, the top
  // stays at 1 up to entry 21, and entry 22 brings D001 to the top. The root is entry 1, so D020
  // is entry 21.
  MakeNumbered(folder, "", 25);  // 26 entries with the root entry
  HeadlessAction([] { EXPECT_EQ(Left(21), "D020"); });
  Up();
  HeadlessAction([] {
    EXPECT_EQ(Left(1), "D005") << "entries 6 to 26";
    EXPECT_EQ(Left(21), "D025");
    EXPECT_EQ(HighlightedRow(), 21);
    EXPECT_EQ(ThumbRow(), 19);
  });
  Up();
  HeadlessAction([] {
    EXPECT_EQ(Left(1), "D004") << "above the 21st entry the list scrolls with the bar";
    EXPECT_EQ(Highlighted(), "D024");
    EXPECT_EQ(HighlightedRow(), 21);
  });
  Down();
  HeadlessAction([] { EXPECT_EQ(Highlighted(), "D025"); });
  Down();
  HeadlessAction([] {
    EXPECT_EQ(Left(1), "\\");
    EXPECT_EQ(HighlightedRow(), 1);
  });
  Down(20);
  HeadlessAction([] {
    EXPECT_EQ(Highlighted(), "D020");
    EXPECT_EQ(Left(1), "\\") << "the first 21 entries: the bar moves over a still list";
  });
  Down();
  HeadlessAction([] {
    EXPECT_EQ(Left(1), "D001");
    EXPECT_EQ(Highlighted(), "D021");
    EXPECT_EQ(HighlightedRow(), 21);
  });
  Enter();
  EXPECT_EQ(SelectDirectory(), "C:\\D021");
  EXPECT_EQ(CurrentDirectory(), "");
}

TEST_F(SelectorTest, ThePreviewShowsNineteenNamesWholeAndTwentyAsNineteenAndEtc) {
  // The root entry and 19 names take 20 lines of the pane and leave row 21 blank. A 21st line,
  // etc..., scrolls the pane by one row, so the root entry goes off the top and row 21 is blank
  // again.
  MakeNumbered(folder, "a19", 19);
  MakeNumbered(folder, "b20", 20);
  Down();  // A19
  HeadlessAction([] {
    EXPECT_EQ(Preview(1), "\\");
    EXPECT_EQ(Preview(2), "D001");
    EXPECT_EQ(Preview(20), "D019");
    EXPECT_EQ(Preview(21), "");
  });
  Down();  // B20
  HeadlessAction([] {
    EXPECT_EQ(Preview(1), "D001") << "the root entry scrolled away";
    EXPECT_EQ(Preview(19), "D019");
    EXPECT_EQ(Preview(20), "etc...");
    EXPECT_EQ(Preview(21), "");
  });
  Esc();
  EXPECT_EQ(SelectDirectory(), "C:\\");
}

TEST_F(SelectorTest, AWidePreviewShowsItsSmallestNamesWhateverTheHostOrder) {
  // Host order puts the "z..." names first; their DOS names sort after the others.
  for (int k = 1; k <= 30; ++k) folder.MakeFolder("big/" + Numbered(31 - k, "x%02d"));
  folder.MakeFolder("big/a");
  Down();
  HeadlessAction([] {
    EXPECT_EQ(Preview(1), "A");
    EXPECT_EQ(Preview(2), "X01");
    EXPECT_EQ(Preview(19), "X18");
    EXPECT_EQ(Preview(20), "etc...");
  });
  Esc();
  SelectDirectory();
}

TEST_F(SelectorTest, EnterReturnsTheRootOrTheNameAndEscTheDirectoryShown) {
  folder.MakeFolder("tools/util/deep");
  folder.MakeFolder("tools/bin");
  // A plain key is its character; an extended one is its scan code plus 100h.
  constexpr int Ext = 0x100;
  const int down = Ext + Scan::Down, right = Ext + Scan::Right, left = Ext + Scan::Left;
  struct Case {
    std::string name;
    std::vector<int> keys;
    std::string chosen;
  };
  // P, M and K are 50h, 4Dh and 4Bh, the scan codes of Down, Right and Left, so the plain letters
  // act as those keys. In that case two Downs reach UTIL, Right enters it and Left comes back to
  // C:\TOOLS, which Esc returns.
  const std::vector<Case> cases = {
      {"Enter on the root entry", {'\r'}, "C:\\"},
      {"Enter on a name", {down, down, '\r'}, "C:\\TOOLS\\UTIL"},
      {"Esc with the bar on a name", {down, 27}, "C:\\TOOLS"},
      {"Right, then Enter on a name", {down, down, right, down, '\r'}, "C:\\TOOLS\\UTIL\\DEEP"},
      {"Left, then Esc", {left, 27}, "C:\\"},
      {"Space as Right, Esc", {down, down, ' ', 27}, "C:\\TOOLS\\UTIL"},
      {"P, M and K as Down, Right and Left", {'P', 'P', 'M', 'K', 27}, "C:\\TOOLS"},
      {"other keys do nothing", {'x', Ext + Scan::F1, '\r'}, "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from TOOLS, whose list is the root entry, BIN and UTIL, in that
    // order; two Downs thus reach UTIL.
    ASSERT_EQ(dos::ChangeDirectory("C:\\TOOLS"), dos::NoError);
    for (int key : c.keys) {
      if (key >= Ext) {
        HeadlessExtendedKey(static_cast<std::uint8_t>(key - Ext));
      } else {
        HeadlessKeys(std::string(1, static_cast<char>(key)));
      }
    }
    EXPECT_EQ(SelectDirectory(), c.chosen);
    EXPECT_EQ(CurrentDirectory(), "TOOLS") << "the current directory is the one found on entry";
    // A script that is used up shows that the selector ended on the last key of the case and not
    // before it.
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

TEST_F(SelectorTest, OtherDrivesAndTheirDirectoriesAreLeftAlone) {
  TempFolder second;
  second.MakeFolder("data");
  folder.MakeFolder("tools");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ";D=" + second.Path(), folder.Path()));
  ASSERT_EQ(dos::ChangeDirectory("D:\\DATA"), dos::NoError);
  Down();
  Enter();
  EXPECT_EQ(SelectDirectory(), "C:\\TOOLS");
  // CurrentDisk counts from 0, so 2 is C, while GetCurrentDirectory counts from 1, so 4 is D.
  EXPECT_EQ(dos::CurrentDisk(), 2);
  std::string onD;
  ASSERT_EQ(dos::GetCurrentDirectory(4, onD), dos::NoError);
  EXPECT_EQ(onD, "DATA");
  EXPECT_EQ(CurrentDirectory(), "");
}

TEST_F(SelectorTest, HiddenAndSystemDirectoriesAreListedAndFilesNever) {
  folder.MakeFolder(".git");
  folder.MakeFolder("sys");
  folder.MakeFolder("plain");
  folder.MakeFile("file.txt", "x");
  folder.MakeFile("zz", "x");
  ASSERT_EQ(dos::SetAttributes("C:\\SYS", dos::SysFile | dos::Hidden), dos::NoError);
  // The host may not keep the system bit, so the attributes are read back, and SYS is looked for
  // below if the bit stayed.
  std::uint8_t attr = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\SYS", attr), dos::NoError);
  std::vector<std::string> shown;
  HeadlessAction([&shown] {
    // The rows are gathered here and judged after the selector has ended; the size check there
    // also proves that the action ran before shown is indexed.
    for (int row = 1; row <= 21; ++row) shown.push_back(Left(row));
  });
  Esc();
  SelectDirectory();
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(shown[0], "\\");
  EXPECT_EQ(shown[1], "GIT~1") << "the dot directory, under its alias";
  EXPECT_EQ(shown[2], "PLAIN");
  if ((attr & dos::SysFile) != 0) {
    EXPECT_EQ(shown[3], "SYS");
  }
  EXPECT_EQ(shown[4], "");
}

TEST_F(SelectorTest, MoreThan254SubdirectoriesAreAllListed) {
  MakeNumbered(folder, "", 300);
  // With 300 names there are 301 entries. Up goes to entry 301 and puts entry 281, D280, on top;
  // 45 more reach entry 256, a number one byte cannot hold.
  Up();
  HeadlessAction([] {
    EXPECT_EQ(Highlighted(), "D300");
    EXPECT_EQ(Left(1), "D280");
    EXPECT_EQ(ThumbRow(), 19);
  });
  Up(45);  // entry 256, D255
  HeadlessAction([] { EXPECT_EQ(Highlighted(), "D255"); });
  Enter();
  EXPECT_EQ(SelectDirectory(), "C:\\D255");
}

TEST_F(SelectorTest, TheThumbFollowsTheEntryInNineteenRows) {
  folder.MakeFolder("one/only");
  MakeNumbered(folder, "forty", 39);
  ASSERT_EQ(dos::ChangeDirectory("C:\\ONE"), dos::NoError);
  // The thumb stands at 19 * entry / entries, with the fraction cut, and at row 1 where that is 0:
  // 19 * 1 / 2 is 9 and 19 * 2 / 2 is 19. In FORTY, with 40 entries, the first gives 0 and the
  // third 57 / 40 = 1.
  HeadlessAction([] { EXPECT_EQ(ThumbRow(), 9); });
  Down();
  HeadlessAction([] { EXPECT_EQ(ThumbRow(), 19); });
  // Goes into ONLY and comes back up through ONE to the root, where the bar is on the root entry
  // again and one Down reaches FORTY.
  Right();
  LeftKey();
  LeftKey();
  Down();  // FORTY
  Right();
  HeadlessAction([] { EXPECT_EQ(ThumbRow(), 1); });
  Down();
  HeadlessAction([] { EXPECT_EQ(ThumbRow(), 1) << "19 * 2 / 40 is 0: the first row"; });
  Down();
  HeadlessAction([] { EXPECT_EQ(ThumbRow(), 1); });
  Esc();
  EXPECT_EQ(SelectDirectory(), "C:\\FORTY");
}

TEST_F(SelectorTest, ACutListKeepsTheSmallestNamesAndEndsWithEtc) {
  for (const char* name : {"m", "b", "z", "a", "q", "c"}) folder.MakeFolder(std::string("w/") + name);
  // The four slots, numbered from 1, hold the root entry, two names and etc..., so the count
  // covers all of them and not just the names.
  SubdirList<4> list;
  ReadSubdirectories("C:\\W", list);
  EXPECT_TRUE(list.cut);
  EXPECT_EQ(list.count, 4);
  EXPECT_EQ(list.slot[1], "\\");
  EXPECT_EQ(list.slot[2], "A");
  EXPECT_EQ(list.slot[3], "B");
  EXPECT_EQ(list.slot[4], "etc...");
  // The root entry and the six names fill seven slots exactly, so nothing is cut. The list is then
  // used again for a missing directory, where the count has to fall from 7 to 1.
  SubdirList<7> whole;
  ReadSubdirectories("C:\\W", whole);
  EXPECT_FALSE(whole.cut);
  EXPECT_EQ(whole.count, 7);
  EXPECT_EQ(whole.slot[7], "Z");
  ReadSubdirectories("C:\\NOWHERE", whole);
  EXPECT_EQ(whole.count, 1) << "a directory that cannot be searched gives the root entry alone";
}

TEST_F(SelectorTest, ADirectoryRemovedBeforeRightIsListedAgainInstead) {
  folder.MakeFolder("tools/util");
  folder.MakeFolder("tools/gone");
  ASSERT_EQ(dos::ChangeDirectory("C:\\TOOLS"), dos::NoError);
  Down();  // GONE
  // The folder goes while its name is on the screen with the bar on it, so the Right that follows
  // asks for a directory that no longer exists. The list is read again and the bar starts at the
  // top.
  HeadlessAction([this] { std::filesystem::remove(folder.Join("tools/gone")); });
  Right();
  HeadlessAction([] {
    EXPECT_EQ(Header(), "         Current Directory : C:\\TOOLS\\");
    EXPECT_EQ(Left(2), "UTIL");
    EXPECT_EQ(HighlightedRow(), 1);
  });
  Down();
  HeadlessAction([this] { std::filesystem::rename(folder.Join("tools/util"), folder.Join("tools/moved")); });
  Enter();  // on UTIL, now gone: not an end
  HeadlessAction([] { EXPECT_EQ(Left(2), "MOVED"); });
  Down();
  Enter();
  EXPECT_EQ(SelectDirectory(), "C:\\TOOLS\\MOVED");
  EXPECT_EQ(CurrentDirectory(), "TOOLS");
}

TEST_F(SelectorTest, ABrowsedDirectoryRemovedWholeFallsBackToTheNearestThatExists) {
  folder.MakeFolder("a/b/c");
  ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B"), dos::NoError);
  // At the first Esc the directory to return is gone, so the selector shows C:\A and stays open;
  // the second Esc returns it.
  HeadlessAction([this] { std::filesystem::remove_all(folder.Join("a/b")); });
  Esc();  // the directory shown is gone
  HeadlessAction([] { EXPECT_EQ(Header(), "         Current Directory : C:\\A\\"); });
  Esc();
  EXPECT_EQ(SelectDirectory(), "C:\\A");
  EXPECT_EQ(CurrentDirectory(), "A") << "the entry directory is gone: the nearest one is current";
}

TEST_F(SelectorTest, ACurrentDirectoryGoneBeforeTheCallIsBrowsedFromTheNearestOne) {
  folder.MakeFolder("a/b");
  folder.MakeFolder("a/other");
  ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B"), dos::NoError);
  std::filesystem::remove(folder.Join("a/b"));
  HeadlessAction([] {
    EXPECT_EQ(Header(), "         Current Directory : C:\\A\\");
    EXPECT_EQ(Left(2), "OTHER");
  });
  // The bar is on the root entry, so Enter returns C:\; the current directory is A, because the
  // one set before the call cannot be put back.
  Enter();
  EXPECT_EQ(SelectDirectory(), "C:\\");
  EXPECT_EQ(CurrentDirectory(), "A");
}

TEST_F(SelectorTest, ADirectoryBeyondTheLongestPathIsRefusedWithoutAnEnd) {
  // Seven names of eight characters: 62 characters after "C:\"; the eighth is too deep.
  std::string deep = "aaaaaaa1/aaaaaaa2/aaaaaaa3/aaaaaaa4/aaaaaaa5/aaaaaaa6/aaaaaaa7";
  // Another backslash and eight characters bring the 62 to 71, beyond what MS-DOS takes for a
  // directory, although the host can hold it.
  folder.MakeFolder(deep + "/toodeep1");
  ASSERT_EQ(dos::ChangeDirectory("C:\\" + deep), dos::NoError);
  Down();
  HeadlessAction([] { EXPECT_EQ(Preview(1), "\\") << "a path MS-DOS cannot search shows the root entry"; });
  Right();
  HeadlessAction([] {
    EXPECT_EQ(Header().substr(0, 34), "         Current Directory : C:\\AA");
    EXPECT_EQ(Left(2), "TOODEEP1");
  });
  Down();
  Enter();
  HeadlessAction([] { EXPECT_EQ(Left(2), "TOODEEP1") << "Enter did not end the selector either"; });
  Esc();
  EXPECT_EQ(SelectDirectory(), "C:\\AAAAAAA1\\AAAAAAA2\\AAAAAAA3\\AAAAAAA4\\AAAAAAA5\\AAAAAAA6\\AAAAAAA7");
}

TEST_F(SelectorTest, ThePreviewIsReadAgainAfterEveryKey) {
  folder.MakeFolder("tools/util");
  Down();
  HeadlessAction([this] {
    EXPECT_EQ(Preview(3), "");
    // Made after the screen for this wait was drawn, so ZIP can appear only if the next key makes
    // the selector read the preview again.
    folder.MakeFolder("tools/zip");
  });
  HeadlessKeys("x");  // a key that changes nothing
  HeadlessAction([] { EXPECT_EQ(Preview(3), "ZIP"); });
  Esc();
  SelectDirectory();
}

TEST_F(SelectorTest, TheListsGiveTheirHeapBlockBack) {
  folder.MakeFolder("tools");
  std::size_t before = MemAvail();
  // Proves that the list does come from the heap; without it, equal figures before and after would
  // say nothing.
  HeadlessAction([before] { EXPECT_LT(MemAvail(), before); });
  Esc();
  SelectDirectory();
  EXPECT_EQ(MemAvail(), before);
}

// Ctrl+Break at a key read and a fatal error end the program from inside the
// selector: its list goes back to the heap on that way out too.
TEST_F(SelectorTest, TheListsGiveTheirHeapBlockBackHoweverTheProgramEnds) {
  folder.MakeFolder("tools");
  struct Case {
    const char* name;
    std::function<void()> script;
    int exitCode;
  };
  const Case cases[] = {
      {"Ctrl+Break", [] { HeadlessBreak(); }, 255},
      {"a disk that fails (general failure)",
       [] {
         Down();
         // The fault is set once the first lists are read, so the listing that fails is one asked
         // for by Right, not one from the start of the selector.
         HeadlessAction([] { host::InjectFault(host::Call::ListDirectory, 1, EIO); });
         Right();
       },
       162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = MemAvail();
    c.script();
    // RunProgram gives back the exit code of a program that ended inside the call, so the test
    // lives on to measure the heap.
    EXPECT_EQ(RunProgram([] { SelectDirectory(); }), c.exitCode);
    host::ClearFaults();
    EXPECT_EQ(MemAvail(), before);
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

// The left list takes from the heap no more than it can give: a small heap lists
// a directory whole when it can, and otherwise its smallest names and "etc...",
// rather than ending the program.
TEST_F(SelectorTest, ASmallHeapListsWhatItCanHoldAndNeverEndsTheProgram) {
  MakeNumbered(folder, "", 30);
  struct Case {
    const char* name;
    std::size_t heap;
    const char* last;     // the entry Up on the root entry shows
    const char* chosen;   // Enter on the entry above it
  };
  // The root entry and D001 to D030 make 31 entries. Eleven slots hold the root entry, nine names
  // and etc..., so the entry above the last is D009, against D029 in the whole list.
  const Case cases[] = {
      {"room for all", 64 * 1024, "D030", "C:\\D029"},
      {"room for 11 slots", 12 * sizeof(SubdirName) + HeapGranule, "etc...", "C:\\D009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHeap(c.heap);
    std::string last, chosen;
    Up();
    HeadlessAction([&] { last = Highlighted(); });
    Up();
    Enter();
    EXPECT_EQ(RunProgram([&] { chosen = SelectDirectory().Str(); }), 0);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(MemAvail(), c.heap);
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
  // Gives the tests that follow the default heap again instead of the small one of the last case.
  ResetHeap();
}

}  // namespace
