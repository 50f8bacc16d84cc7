// The shared prompts: the overwrite warning with its comparison loop, the new-name
// prompt, and the two notices.
#include "common/prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/cursor.h"
#include "console/screen.h"
#include "core/shell_state.h"
#include "panel/panel_fixture.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/pc/bios.h"
#include "platform/pc/keys.h"
#include "platform/pc/screen_memory.h"

namespace {

// The comparison the C answer asks for, recorded instead of run.
struct ComparisonCall {
  std::string first, second;
  bool quiet;
};
// Global because RecordComparison is a plain function with no fixture to write to; SetUp empties
// it, so each test counts from zero.
std::vector<ComparisonCall> ComparisonCalls;

bool RecordComparison(std::string_view first, std::string_view second, bool quiet) {
  ComparisonCalls.push_back({std::string(first), std::string(second), quiet});
  return true;
}

// The DOS packed form, with the date in the high 16 bits and the time in the low: 1 March 1994,
// 09:05 gives 14 * 512 + 3 * 32 + 1 = 7265 and 9 * 2048 + 5 * 32 = 18592. The seconds stay 0.
constexpr std::uint32_t Packed(int year, int month, int day, int hour, int minute) {
  return static_cast<std::uint32_t>(((year - 1980) * 512 + month * 32 + day) << 16 |
                                    (hour * 2048 + minute * 32));
}

// Screen cells of the warning's inside (column, row as MoveTo takes them in the box
// at (1,10)-(80,20)).
std::string WarningText(int column, int row, int length) {
  // The frame takes the box's first column and row, so inside cell (1,2) is screen cell (2,12).
  return ScreenText(column + 1, row + 10, length);
}

std::vector<std::uint8_t> ScreenBytesNow() { return {ScreenMemory, ScreenMemory + ScreenBytes}; }

// The tones and pauses the program made, in order.
std::string ToneEvents() {
  // Other kinds of event are skipped. Each piece ends in a comma and a space, and the final two
  // characters are cut; with no events there is nothing to cut, and an empty text comes back.
  std::string text;
  for (const HeadlessEvent& e : HeadlessEvents()) {
    if (e.kind == HeadlessEvent::Tone) text += "tone " + std::to_string(e.value) + ", ";
    if (e.kind == HeadlessEvent::Sleep) text += "sleep " + std::to_string(e.value) + ", ";
    if (e.kind == HeadlessEvent::ToneOff) text += "off, ";
  }
  return text.empty() ? text : text.substr(0, text.size() - 2);
}

class PromptsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ComparisonCalls.clear();
    // The hook is shared by the whole program, so the old value is kept here and TearDown puts it
    // back.
    savedComparison = OverwriteComparison;
    OverwriteComparison = RecordComparison;
    UserCursorShape = 0x0607;
    HideCursor(UserCursorShape);
    // Dots make a blank left behind by a prompt differ from the snapshot, which is taken last,
    // after the window and cursor are set.
    FillScreen('.', 0x17);
    UsePanelWindow();
    before = ScreenBytesNow();
  }
  void TearDown() override {
    OverwriteComparison = savedComparison;
    PanelTest::TearDown();
  }

  // The screen and the window are as they were before the prompt.
  void ExpectScreenGivenBack() {
    EXPECT_TRUE(ScreenBytesNow() == before) << "the screen is given back";
    WindowRect window = GetWindow();
    EXPECT_EQ(window.top, 2);
    EXPECT_EQ(window.bottom, 23);
  }

  std::vector<std::uint8_t> before;
  OverwriteComparisonProc savedComparison = nullptr;
};

TEST_F(PromptsTest, TheWarningShowsBothFilesAndTakesYOrNInEitherCase) {
  folder.MakeFile("SRC.TXT", "");
  folder.MakeFile("DST.TXT", "12345");
  folder.SetModified("SRC.TXT", dos::UnpackToHostTime(Packed(1994, 3, 1, 9, 5)));
  folder.SetModified("DST.TXT", dos::UnpackToHostTime(Packed(2024, 12, 31, 23, 59)));
  struct Case {
    const char* keys;
    char answer;
  };
  // The last case sends x, q, Enter, Esc and a space first: none of them answers, not even Esc,
  // and y then does.
  const Case cases[] = {{"Y", 'Y'}, {"y", 'Y'}, {"N", 'N'}, {"n", 'N'}, {"xq\r\x1b y", 'Y'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // ToneEvents reads the whole list, so without this the second case would find the tones of the
    // first in front of its own.
    HeadlessClearEvents();
    HeadlessAction([] {
      EXPECT_EQ(ScreenText(36, 10, 9), " WARNING ");
      EXPECT_EQ(WarningText(1, 2, 21), "The file : C:\\DST.TXT");
      EXPECT_EQ(WarningText(1, 3, 45), "already exists. Do you want to OVERWRITE it ?");
      EXPECT_EQ(WarningText(1, 5, 10), "C:\\SRC.TXT");
      EXPECT_EQ(WarningText(48, 5, 31), "09:05 01/03/1994  0 bytes      ");
      EXPECT_EQ(WarningText(1, 6, 78), "to :" + std::string(74, '\xC4'));
      EXPECT_EQ(WarningText(1, 7, 10), "C:\\DST.TXT");
      EXPECT_EQ(WarningText(48, 7, 31), "23:59 31/12/2024  5 bytes      ");
      EXPECT_EQ(WarningText(21, 9, 39), "(Y)es          (N)o           (C)ompare");
      EXPECT_EQ(CellAttr(40, 15), 0x4E) << "yellow on red";
    });
    HeadlessKeys(c.keys);
    EXPECT_EQ(AskOverwrite("C:\\SRC.TXT", "C:\\DST.TXT"), c.answer);
    EXPECT_EQ(ToneEvents(), "tone 1396, sleep 150, off");
    ExpectScreenGivenBack();
    EXPECT_TRUE(ComparisonCalls.empty());
  }
}

// A function key gives 0 and a scan code, and a scan code is no answer: Shift+F6
// (59h, as "Y"), Grey + (4Eh, as "N"), F9 (43h, as "C") and Alt+2 (79h, as "y")
// neither replace the file nor compare; the warning waits for a typed letter.
TEST_F(PromptsTest, AFunctionKeyIsNoAnswerToTheWarning) {
  folder.MakeFile("SRC.TXT", "a");
  folder.MakeFile("DST.TXT", "b");
  for (std::uint8_t scan : {0x59, 0x4E, 0x43, 0x79}) HeadlessExtendedKey(scan);
  HeadlessKeys("n");
  EXPECT_EQ(AskOverwrite("C:\\SRC.TXT", "C:\\DST.TXT"), 'N');
  // An empty script shows that the warning read all four function keys, each of them two reads
  // long, before it took the n.
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_TRUE(ComparisonCalls.empty());
}

// The longest path MS-DOS takes (80 characters): C compares exactly these files,
// never names cut to 79 (ABCDEFGH.TX for ABCDEFGH.TXT, another file).
TEST_F(PromptsTest, CComparesTheWholePathsOfTheDeepestDirectory) {
  const std::string deep = "DIR00001.EXT\\DIR00002.EXT\\DIR00003.EXT\\DIR00004.EXT\\DIR00005.EXT";
  folder.MakeFile("dir00001.ext/dir00002.ext/dir00003.ext/dir00004.ext/dir00005.ext/abcdefgh.txt", "a");
  // 3 characters for the drive and root, 5 * 12 + 4 = 64 for the folders and 13 for the last
  // backslash and the name make 80.
  std::string source = "C:\\" + deep + "\\ABCDEFGH.TXT";
  ASSERT_EQ(source.size(), 80u);
  folder.MakeFile("DST.TXT", "b");
  HeadlessKeys("c");
  // After a comparison the warning comes back, so the script needs an answer to end it.
  HeadlessKeys("n");
  EXPECT_EQ(AskOverwrite(source, "C:\\DST.TXT"), 'N');
  ASSERT_EQ(ComparisonCalls.size(), 1u);
  EXPECT_EQ(ComparisonCalls[0].first, source);
}

TEST_F(PromptsTest, CComparesThenShowsTheSameWarningAgainUntilYOrN) {
  folder.MakeFile("A.TXT", "a");
  folder.MakeFile("B.TXT", "bb");
  std::vector<std::uint8_t> firstWarning;
  HeadlessAction([&] { firstWarning = ScreenBytesNow(); });
  HeadlessKeys("c");
  HeadlessAction([&] {
    // ASSERT leaves the lambda alone, not the test, which is enough to keep the lines below from
    // indexing an empty vector.
    ASSERT_EQ(ComparisonCalls.size(), 1u);
    EXPECT_EQ(ComparisonCalls[0].first, "A.TXT");
    EXPECT_EQ(ComparisonCalls[0].second, "B.TXT");
    EXPECT_FALSE(ComparisonCalls[0].quiet);
    EXPECT_TRUE(ScreenBytesNow() == firstWarning) << "the same warning is drawn again";
  });
  HeadlessKeys("C");
  HeadlessAction([&] { EXPECT_EQ(ComparisonCalls.size(), 2u); });
  HeadlessKeys("n");
  EXPECT_EQ(AskOverwrite("A.TXT", "B.TXT"), 'N');
  EXPECT_EQ(ComparisonCalls.size(), 2u);
  ExpectScreenGivenBack();
}

TEST_F(PromptsTest, AHiddenSystemFileShowsItsRealDateAndSize) {
  folder.MakeFile("SRC.TXT", "x");
  folder.MakeFile(".secret", "hidden bytes");  // a dot name is hidden
  folder.SetModified(".secret", dos::UnpackToHostTime(Packed(2001, 9, 2, 7, 4)));
  dos::SearchRec rec;
  // The alias given to .secret is not spelled out in the test but found by searching. A search
  // with Hidden also returns ordinary files, so the loop steps past SRC.TXT.
  ASSERT_EQ(dos::FindFirst("C:\\*.*", dos::Hidden, rec), dos::NoError);
  while (std::string(rec.name) == "SRC.TXT") ASSERT_EQ(dos::FindNext(rec), dos::NoError);
  ASSERT_TRUE(rec.attr & dos::Hidden);
  std::string hidden = std::string("C:\\") + rec.name;
  // With both bits set, a search that asks for ordinary files alone would miss the file, and its
  // date and size with it.
  ASSERT_EQ(dos::SetAttributes(hidden, dos::Hidden | dos::SysFile), dos::NoError);
  HeadlessAction([] { EXPECT_EQ(WarningText(48, 7, 28), "07:04 02/09/2001  12 bytes  "); });
  HeadlessKeys("y");
  EXPECT_EQ(AskOverwrite("C:\\SRC.TXT", hidden), 'Y');
}

TEST_F(PromptsTest, AFileThatVanishedBeforeTheWarningIsShownWithoutDateAndSize) {
  folder.MakeFile("SRC.TXT", "x");
  // C:\GONE.TXT takes 11 of the 78 inside columns and the other 67 must be blank. The source's
  // size stands at 66, which is 48 plus the 18 columns of time, date and gap.
  HeadlessAction([] {
    EXPECT_EQ(WarningText(1, 7, 78), "C:\\GONE.TXT" + std::string(67, ' '));
    EXPECT_EQ(WarningText(66, 5, 7), "1 bytes") << "the source keeps its facts";
  });
  HeadlessKeys("n");
  EXPECT_EQ(AskOverwrite("C:\\SRC.TXT", "C:\\GONE.TXT"), 'N');
}

TEST_F(PromptsTest, ASizeTooLongForItsRowEndsAtTheBoxEdgeInsteadOfWrapping) {
  folder.MakeFile("SRC.TXT", "x");
  folder.MakeFileOfSize("DST.TXT", 0);
  std::filesystem::resize_file(folder.Join("DST.TXT"), std::int64_t{12345678901});  // sparse
  // Set after the resize, because changing the length also changes the modification time.
  folder.SetModified("DST.TXT", dos::UnpackToHostTime(Packed(1994, 3, 1, 9, 5)));
  HeadlessAction([] {
    // The facts are 35 characters long. From their usual column 48 they would end at 82, past the
    // last inside column, 78, so they start at 79 - 35 = 44 instead.
    std::string facts = "09:05 01/03/1994  12345678901 bytes";
    EXPECT_EQ(WarningText(79 - static_cast<int>(facts.size()), 7, static_cast<int>(facts.size())), facts);
    EXPECT_EQ(WarningText(1, 8, 78), std::string(78, ' ')) << "nothing wrapped into row 8";
  });
  HeadlessKeys("n");
  EXPECT_EQ(AskOverwrite("C:\\SRC.TXT", "C:\\DST.TXT"), 'N');
}

TEST_F(PromptsTest, TheNewNamePromptReturnsTheTypedNameInCapitals) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;  // plain keys; "F1" for that function key
    const char* answer;
  };
  // The field starts with the 7 characters of old.txt, so seven backspaces empty it and, with a
  // limit of 12, five of the eleven letters typed after it are taken: OLD.TXTABCDE.
  const Case cases[] = {
      {"Enter on the given name", {"\r"}, "OLD.TXT"},
      {"a name typed in lower case", {"\b\b\b\b\b\b\bnew.txt\r"}, "NEW.TXT"},
      {"Esc puts the field back to the given name", {"\bX\x1b", "\r"}, "OLD.TXT"},
      {"a function key does the same", {"\b\bzz", "F1", "\r"}, "OLD.TXT"},
      {"Esc, then a new name", {"zz\x1b", "\b\b\bbat\r"}, "OLD.BAT"},
      {"an emptied field", {"\b\b\b\b\b\b\b\r"}, ""},
      {"at most 12 characters", {"abcdefghijk\r"}, "OLD.TXTABCDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessAction([] {
      EXPECT_EQ(ScreenText(31, 11, 22), "Type in new name for :");
      EXPECT_EQ(ScreenText(31, 13, 7), "old.txt");
      EXPECT_EQ(ScreenText(37, 17, 15), " ESC=same name ");
      EXPECT_EQ(CellAttr(31, 11), 0x30) << "black on cyan";
      EXPECT_EQ(BiosCursorShape(), 0x0607) << "the cursor shows while the user types";
    });
    for (const std::string& step : c.steps) {
      if (step == "F1") {
        HeadlessExtendedKey(Scan::F1);
      } else {
        HeadlessKeys(step);
      }
    }
    EXPECT_EQ(AskNewName("old.txt").Str(), c.answer);
    EXPECT_TRUE(HeadlessScriptEmpty());
    // Bit 2000h of the shape is bit 5 of the start-line byte, which turns the cursor off.
    EXPECT_TRUE(BiosCursorShape() & 0x2000) << "the cursor is hidden again";
    ExpectScreenGivenBack();
  }
}

TEST_F(PromptsTest, TheNoticesThrowAwayTypedAheadKeysAndWaitForAFreshOne) {
  struct Case {
    void (*show)();
    int titleColumn;
    const char* title;
    int textColumn;
    const char* text;
  };
  const Case cases[] = {
      {ShowWriteProtected, 35, " Sys-Info ", 26, "This drive is write-protected"},
      {ShowDriveFull, 34, " Sys-Error ", 31, "This drive is full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessClearEvents();
    HeadlessKeys("abc");  // typed ahead: thrown away by the tone
    // Shows that the action ran. Had the notice taken the a typed ahead, it would have returned
    // before the action's turn, and the checks inside would have been skipped unseen.
    bool shown = false;
    HeadlessAction([&] {
      shown = true;
      EXPECT_EQ(ScreenText(c.titleColumn, 11, static_cast<int>(std::string(c.title).size())), c.title);
      EXPECT_EQ(ScreenText(c.textColumn, 13, static_cast<int>(std::string(c.text).size())), c.text);
    });
    HeadlessExtendedKey(Scan::Up);
    c.show();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ReadKey(), Scan::Up) << "the extended key's second code is left for the next read";
    EXPECT_EQ(ScreenText(c.textColumn, 13, static_cast<int>(std::string(c.text).size())), c.text)
        << "the box stays for the caller to redraw";
    EXPECT_EQ(ToneEvents(), "tone 1396, sleep 50, off");
    UsePanelWindow();
  }
}

}  // namespace
