// The attribute editor's keys, and the command with one mask for all or one per file.
#include "commands/attributes.h"

#include <gtest/gtest.h>

#include "file_commands_fixture.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"

namespace {

class AttributesTest : public FileCommandTest {
 protected:
  // Queues editor keys: '<' and '>' the arrows, 'E' Esc, the rest as typed.
  static void EditorKeys(std::string_view keys) {
    for (char key : keys) {
      if (key == '<') {
        HeadlessExtendedKey(Scan::Left);
      } else if (key == '>') {
        HeadlessExtendedKey(Scan::Right);
      } else if (key == 'E') {
        HeadlessKeys("\x1b");
      } else {
        HeadlessKeys(std::string(1, key));
      }
    }
  }
  // The four marks of the open editor (screen row 16, columns 24, 34, 44, 54).
  static std::string Marks() {
    std::string marks;
    for (int k = 1; k <= 4; ++k) marks += ScreenText(14 + 10 * k, 16, 1);
    return marks;
  }
  // The position shown as chosen (blue on brown), 0 when none is.
  static int ChosenPosition() {
    for (int k = 1; k <= 4; ++k) {
      if (CellAttr(14 + 10 * k, 16) == 0x61) return k;
    }
    return 0;
  }
  std::uint8_t HostAttributes(const char* name) {
    std::uint8_t attr = 0;
    EXPECT_EQ(dos::GetAttributes(name, attr), dos::NoError) << name;
    return attr;
  }
};

TEST_F(AttributesTest, TheEditorsKeys) {
  struct Case {
    std::uint8_t start;
    const char* keys;
    std::uint8_t result;
  };
  const Case cases[] = {
      {0x20, "\r", 0x20},                // Enter returns the value shown
      {0x00, "< \r", 0x20},              // Left at position 1 stays on archive
      {0x00, ">>>>>> \r", 0x04},         // Right stops at system
      {0x00, "> > \r", 0x03},            // read-only, then hidden
      {0x27, ">>> <<< \r", 0x03},        // system off, back to archive and off
      {0x00, "E xq\r", 0x20},            // Esc and other keys are ignored
      {0x31, "> \r", 0x30},              // bits other than the four pass through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorKeys(c.keys);
    EXPECT_EQ(EditAttributes(c.start, "REPORT.TXT"), c.result);
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

TEST_F(AttributesTest, TheEditorsBoxShowsTheMarksAndThePosition) {
  std::string marks[3];
  int positions[3] = {};
  HeadlessAction([&] {
    marks[0] = Marks();
    positions[0] = ChosenPosition();
    EXPECT_EQ(ScreenText(30, 10, 19), " Select attributes ");
    EXPECT_EQ(ScreenText(17, 12, 22), "File : A_LONGER_NAM : ") << "the name cut to 12";
    EXPECT_EQ(ScreenText(21, 14, 36), "Archive   ReadOnly  Hidden    System");
    EXPECT_EQ(ScreenText(21, 18, 36), "\x1A\x1B:choose  SPACE:select  ENTER:valid");
    EXPECT_EQ(CellAttr(21, 14), 0x1E) << "yellow on blue";
  });
  HeadlessExtendedKey(Scan::Right);
  HeadlessAction([&] {
    marks[1] = Marks();
    positions[1] = ChosenPosition();
  });
  HeadlessKeys(" ");
  HeadlessAction([&] {
    marks[2] = Marks();
    positions[2] = ChosenPosition();
  });
  HeadlessKeys("\r");
  EXPECT_EQ(EditAttributes(0x21, "A_LONGER_NAME_CUT"), 0x20);
  EXPECT_EQ(marks[0], "AR..");
  EXPECT_EQ(positions[0], 1);
  EXPECT_EQ(marks[1], "AR..");
  EXPECT_EQ(positions[1], 2);
  EXPECT_EQ(marks[2], "A...");
  EXPECT_EQ(positions[2], 2);
}

TEST_F(AttributesTest, ThreeMarkedFilesWithYesGetOneMaskThatStartsEmpty) {
  Load({"a.txt", "b.txt", "c.txt", "d.txt"});
  Mark({"A.TXT", "B.TXT", "D.TXT"});
  std::string question, startMarks;
  HeadlessAction([&] { question = ScreenText(31, 11, 21) + "|" + ScreenText(31, 15, 19); });
  HeadlessKeys("y");
  HeadlessAction([&] {
    startMarks = Marks();
    EXPECT_EQ(ScreenText(17, 12, 21), "File : selected one :");
  });
  EditorKeys("> > \r");  // read-only and hidden
  ChangeAttributes();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(question, "Use the same mask for|  (Y)es (N)o (S)top");
  EXPECT_EQ(startMarks, "....");
  for (const char* name : {"A.TXT", "B.TXT", "D.TXT"}) {
    EXPECT_EQ(HostAttributes(name), 0x03) << name;
  }
  EXPECT_EQ(HostAttributes("C.TXT"), 0x20);
  EXPECT_EQ(ModeOf("a.txt") & 0222, 0u);
  EXPECT_EQ(ModeOf("c.txt") & 0200, 0200u);
  EXPECT_FALSE(StoredAttribute("a.txt").empty());
  EXPECT_EQ(StoredAttribute("c.txt"), "");
  EXPECT_EQ(SelectedBytes, 0);
}

// A function key gives 0 and a scan code, and a scan code is no answer to the
// question of the common mask: Shift+F6 (59h, as "Y") and Del (53h, as "S") are
// passed over, and the typed N edits each file's own attributes.
TEST_F(AttributesTest, AFunctionKeyIsNoAnswerToTheQuestion) {
  Load({"a.txt", "b.txt"});
  Mark({"A.TXT", "B.TXT"});
  HeadlessExtendedKey(0x59);
  HeadlessExtendedKey(0x53);
  HeadlessKeys("n");
  std::string name;
  HeadlessAction([&] { name = ScreenText(17, 12, 14); });
  EditorKeys("> \r\r");  // A.TXT read-only, B.TXT as it is
  ChangeAttributes();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(name, "File : A.TXT :");
  EXPECT_EQ(HostAttributes("A.TXT"), 0x21);
  EXPECT_EQ(HostAttributes("B.TXT"), 0x20);
}

TEST_F(AttributesTest, NoEditsEachFilesOwnAttributesAndStopChangesNothing) {
  Load({"a.txt", "b.txt", "c.txt"});
  ASSERT_EQ(dos::SetAttributes("B.TXT", 0x21), dos::NoError);
  RefreshPanel();
  Mark({"A.TXT", "B.TXT"});
  std::string firstMarks, secondMarks;
  HeadlessKeys("n");
  HeadlessAction([&] { firstMarks = Marks(); });
  EditorKeys(">>> \r");  // A.TXT: system on
  HeadlessAction([&] { secondMarks = Marks(); });
  EditorKeys("> \r");    // B.TXT: read-only off
  ChangeAttributes();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(firstMarks, "A...");
  EXPECT_EQ(secondMarks, "AR..");
  EXPECT_EQ(HostAttributes("A.TXT"), 0x24);
  EXPECT_EQ(HostAttributes("B.TXT"), 0x20);
  EXPECT_EQ(ModeOf("b.txt") & 0200, 0200u);

  Mark({"A.TXT", "C.TXT"});
  HeadlessKeys("s");
  ChangeAttributes();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(HostAttributes("A.TXT"), 0x24);
  EXPECT_EQ(HostAttributes("C.TXT"), 0x20);
}

TEST_F(AttributesTest, WithNothingMarkedTheCursorEntryIsEditedWithoutAQuestion) {
  Load({"a.txt", "b.txt"});
  CursorIndex = 2;
  std::string name;
  HeadlessAction([&] { name = ScreenText(17, 12, 16); });
  EditorKeys("> \r");
  ChangeAttributes();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(name, "File : B.TXT :  ");
  EXPECT_EQ(HostAttributes("A.TXT"), 0x20);
  EXPECT_EQ(HostAttributes("B.TXT"), 0x21);
}

}  // namespace
