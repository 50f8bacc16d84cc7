// Renaming files: unchanged and empty answers, new names, and a taken name that is
// only replaced after the overwrite warning's Y, without ever losing either file.
#include "commands/rename_files.h"

#include <gtest/gtest.h>

#include "file_commands_fixture.h"
#include "platform/dos/dos_drives.h"

namespace {

class RenameFilesTest : public FileCommandTest {
 protected:
  // The answer to one new-name prompt: the field emptied, `name` typed, Enter.
  static void Answer(std::string_view name) {
    HeadlessKeys(std::string(12, '\b') + std::string(name) + "\r");
  }
};

TEST_F(RenameFilesTest, EachTargetGetsItsOwnPromptAndOnlyANewNameRenames) {
  Load({"a.txt", "b.txt", "c.txt", "d.txt"});
  Mark({"A.TXT", "B.TXT", "C.TXT"});
  HeadlessKeys("\r");  // A.TXT: the name as given
  Answer("");          // B.TXT: an empty answer
  Answer("new.txt");   // C.TXT: typed in lower case, taken upper-cased
  RenameFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(HostNames(), "a.txt b.txt d.txt new.txt ");
  EXPECT_EQ(folder.Read("new.txt"), "c.txt");
  EXPECT_EQ(TableNames(), "A.TXT B.TXT D.TXT NEW.TXT ");
  EXPECT_EQ(SelectedBytes, 0);
}

TEST_F(RenameFilesTest, ATakenNameIsReplacedAfterYesEvenWhenReadOnlyAndKeptAfterNo) {
  for (char answer : {'n', 'y'}) {
    SCOPED_TRACE(answer);
    folder.MakeFile("old.txt", "old contents");
    folder.MakeFile("taken.txt", "taken contents");
    ASSERT_EQ(chmod(folder.Join("taken.txt").c_str(), 0444), 0);
    RefreshPanel();
    CursorIndex = IndexOf("OLD.TXT");
    Answer("taken.txt");
    HeadlessKeys(std::string(1, answer));
    RenameFiles();
    EXPECT_TRUE(HeadlessScriptEmpty());
    if (answer == 'n') {
      EXPECT_EQ(HostNames(), "old.txt taken.txt ");
      EXPECT_EQ(folder.Read("taken.txt"), "taken contents");
      EXPECT_EQ(folder.Read("old.txt"), "old contents");
      ASSERT_EQ(chmod(folder.Join("taken.txt").c_str(), 0644), 0);
      std::filesystem::remove(folder.Join("taken.txt"));
      std::filesystem::remove(folder.Join("old.txt"));
    } else {
      EXPECT_EQ(HostNames(), "taken.txt ") << "nothing put aside is left";
      EXPECT_EQ(folder.Read("taken.txt"), "old contents");
      EXPECT_EQ(ModeOf("taken.txt") & 0200, 0200u) << "the renamed file's own mode";
    }
  }
}

TEST_F(RenameFilesTest, AWriteProtectedDriveRenamesNothing) {
  Load({"a.txt"});
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ",ro", folder.Path()));
  std::string notice;
  HeadlessAction([&] { notice = ScreenText(26, 13, 29); });
  HeadlessKeys("k");
  RenameFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(notice, "This drive is write-protected");
  EXPECT_EQ(HostNames(), "a.txt ");
}

TEST_F(RenameFilesTest, ARefusedRenameEndsTheProgramWithItsCodeAndTheFileStays) {
  Load({"a.txt"});
  Answer("b*c.txt");  // a wildcard is no name
  EXPECT_EQ(RunCommand(RenameFiles), dos::PathNotFound.Number());
  EXPECT_EQ(HostNames(), "a.txt ");
  EXPECT_EQ(folder.Read("a.txt"), "a.txt");
}

// A name that MS-DOS cuts or resolves to the file's own entry is the old name in
// another spelling: nothing is done, with no overwrite warning of the file over
// itself and no end of the program. (An accented letter typed in lower case stays
// so in the answer, and names the same entry as its upper case.)
TEST_F(RenameFilesTest, AnotherSpellingOfTheOwnNameLeavesTheFileAlone) {
  struct Case {
    const char* hostName;
    const char* dosName;
    const char* typed;
  } cases[] = {
      {"plain.txt", "PLAIN.TXT", "plain.txtxyz"},
      {"plain.txt", "PLAIN.TXT", ".\\plain.txt"},
      {"caf\xC3\xA9.txt", "CAF\x90.TXT", "caf\x82.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    folder.MakeFile(c.hostName, "contents");
    RefreshPanel();
    CursorIndex = IndexOf(c.dosName);
    ASSERT_NE(CursorIndex, 0);
    Answer(c.typed);
    EXPECT_EQ(RunCommand(RenameFiles), 0);
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(HostNames(), std::string(c.hostName) + " ");
    EXPECT_EQ(folder.Read(c.hostName), "contents");
    std::filesystem::remove(folder.Join(c.hostName));
  }
}

}  // namespace
