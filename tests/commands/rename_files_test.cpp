// Renaming files: unchanged and empty answers, new names, and a taken name that is
// only replaced after the overwrite warning's Y, without ever losing either file.
#include "commands/rename_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

// A rename that MS-DOS refuses for what was typed changes nothing: the box names
// what was refused, and the command goes on with the next target.
TEST_F(RenameFilesTest, ARefusedRenameIsNamedInABoxAndTheCommandGoesOn) {
  struct Case {
    const char* typed;
    const char* named;  // in the box, with the refusal's words
    const char* words;
  } cases[] = {
      {"b*c.txt", "B*C.TXT", "Path not found"},
      {"nodir\\x.txt", "NODIR\\X.TXT", "Path not found"},
      {"sub", "SUB", "File access denied"},  // a directory's name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    folder.MakeFolder("sub");
    Load({"a.txt", "b.txt"});
    Mark({"A.TXT", "B.TXT"});
    Answer(c.typed);
    std::string box;
    HeadlessAction([&] { box = BoxText(11, 12, 1, 1, 59) + "|" + BoxText(11, 12, 1, 3, 59); });
    HeadlessKeys("k");
    Answer("renamed.txt");
    EXPECT_EQ(RunCommand(RenameFiles), 0);
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(box.substr(0, box.find('|')).find(c.named), 1u) << box;
    EXPECT_NE(box.find(std::string("|") + " " + c.words), std::string::npos) << box;
    EXPECT_EQ(HostNames(), "a.txt renamed.txt sub ") << "the next target was renamed";
    std::filesystem::remove(folder.Join("a.txt"));
    std::filesystem::remove(folder.Join("renamed.txt"));
  }
}

// A file that another program erased after the overwrite warning: the taken file
// is put back whole, and the box names the file that is gone.
TEST_F(RenameFilesTest, AFileErasedBeforeItsReplacingRenamePutsTheTakenFileBack) {
  Load({"old.txt", "taken.txt"});
  CursorIndex = IndexOf("OLD.TXT");
  Answer("taken.txt");
  HeadlessAction([&] { std::filesystem::remove(folder.Join("old.txt")); });
  HeadlessKeys("y");
  std::string box;
  HeadlessAction([&] { box = BoxText(11, 12, 2, 1, 12) + "|" + BoxText(11, 12, 2, 3, 14); });
  HeadlessKeys("k");
  EXPECT_EQ(RunCommand(RenameFiles), 0);
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(box, "OLD.TXT     |File not found");
  EXPECT_EQ(HostNames(), "taken.txt ");
  EXPECT_EQ(folder.Read("taken.txt"), "taken.txt");
}

// A taken name that is the very file being renamed - the file a link leads to, by a
// relative or an absolute path, through another link or into a subdirectory - is
// never put aside and erased: that would leave the link pointing at itself and the
// text gone. The box says so and nothing changes.
TEST_F(RenameFilesTest, ALinkIsNeverRenamedOntoTheFileItLeadsTo) {
  struct Case {
    const char* what;
    const char* file;    // the file the link leads to
    std::string target;  // what the link A.TXT holds
    const char* typed;
  } cases[] = {
      {"relative", "b.txt", "b.txt", "b.txt"},
      {"absolute", "b.txt", folder.Join("b.txt"), "b.txt"},
      {"through another link", "b.txt", "c.txt", "b.txt"},
      {"into a subdirectory", "sub/b.txt", "sub/b.txt", "sub\\b.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.MakeFile(c.file, "the text");
    ASSERT_EQ(symlink("b.txt", folder.Join("c.txt").c_str()), 0);
    ASSERT_EQ(symlink(c.target.c_str(), folder.Join("a.txt").c_str()), 0);
    RefreshPanel();
    CursorIndex = IndexOf("A.TXT");
    Answer(c.typed);
    std::string box;
    HeadlessAction([&] { box = BoxText(11, 12, 2, 3, 59); });
    HeadlessKeys("k");
    EXPECT_EQ(RunCommand(RenameFiles), 0);
    EXPECT_TRUE(HeadlessScriptEmpty()) << "no overwrite warning is asked";
    EXPECT_EQ(box.substr(0, 20), "is the same file as ") << box;
    EXPECT_EQ(folder.Read(c.file), "the text");
    EXPECT_EQ(std::filesystem::read_symlink(folder.Join("a.txt")).string(), c.target);
    std::filesystem::remove_all(folder.Join("sub"));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::filesystem::remove(folder.Join(name));
  }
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
