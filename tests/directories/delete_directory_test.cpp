// "(D)elete a directory": the confirmation, the refusal box and the attributes.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "directories/delete_directory.h"
#include "directories/directory_fixture.h"

namespace {

// Keys and screen checks are queued first, then DeleteDirectory runs and consumes them in order,
// so a queued action sees the screen as it stands between two keys. Whatever a test wants answered
// or looked at must therefore be queued before the call. Afterwards the tests compare the host
// folder, the screen and sometimes the leftover script with what the answers should have caused.
// Failures of the removal itself are injected at the host's Rmdir call.
class DeleteDirectoryTest : public DirectoryCommandTest {
 protected:
  void SetUp() override {
    DirectoryCommandTest::SetUp();
    folder.MakeFolder("empty");
  }
  // In the selector at C:\, on the first name: EMPTY, or the directory made later
  // that sorts first.
  static void PickFirstName() {
    Down();
    Enter();
  }
  static bool ConfirmationShown() {
    return ScreenText(26, 16, 25) == "Delete this directory : ?";
  }
  // Only as many cells as the path has characters are compared, three for the root, so the message
  // two rows lower has to match as well.
  static bool RefusalShown(const std::string& path) {
    return ScreenText(12, 13, static_cast<int>(path.size())) == path &&
           ScreenText(14, 15, 50) == "cannot be deleted (current or not empty directory)";
  }
  // The mask keeps the permission bits and drops the file type.
  mode_t Mode(const std::string& relative) const {
    struct stat st{};
    stat(folder.Join(relative).c_str(), &st);
    return st.st_mode & 0777;
  }
};

TEST_F(DeleteDirectoryTest, YesRemovesTheEmptyDirectoryAndOtherKeysWait) {
  PickFirstName();
  HeadlessAction([] {
    EXPECT_TRUE(ConfirmationShown());
    EXPECT_EQ(ScreenText(26, 18, 8), "C:\\EMPTY");
    EXPECT_EQ(ScreenText(37, 20, 12), " (Y)es (N)o ");
  });
  HeadlessKeys("x\r");
  HeadlessExtendedKey(Scan::F1);
  HeadlessExtendedKey(0x59);  // Shift+F6: its scan code is the code of "Y"
  // This runs after the four keys above and before the y, so a key wrongly taken as an answer is
  // caught here.
  HeadlessAction([this] { EXPECT_TRUE(HostDirectory("empty")) << "nothing yet"; });
  HeadlessKeys("y");
  DeleteDirectory();
  EXPECT_TRUE(HeadlessScriptEmpty()) << "only the typed y answered";
  EXPECT_FALSE(HostDirectory("empty"));
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_TRUE(PanelWindowCurrent());
}

TEST_F(DeleteDirectoryTest, NoLeavesItAndTheScreenAsTheyWere) {
  PickFirstName();
  HeadlessKeys("n");
  DeleteDirectory();
  EXPECT_TRUE(HostDirectory("empty"));
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(DeleteDirectoryTest, ADirectoryThatCannotGoIsShownAndKeepsItsAttributes) {
  folder.MakeFolder("aaa");
  folder.MakeFile("aaa/file.txt", "kept");
  // The file has to be made first, since the folder then loses its write permission. Deleting
  // clears the attributes before the rmdir, so a refusal has to put them back.
  ASSERT_EQ(chmod(folder.Join("aaa").c_str(), 0555), 0);  // read-only
  struct Case {
    const char* name;
    std::string path;
    std::function<void()> pick;
  };
  // AAA sorts before EMPTY and so is the first name; Enter without Down takes the root, where the
  // selector opens.
  const std::vector<Case> cases = {
      {"not empty", "C:\\AAA", [] { PickFirstName(); }},
      {"the root", "C:\\", [] { Enter(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.pick();
    HeadlessKeys("Y");
    bool shown = false;
    // The result is kept in a variable that starts false, so a box that never appears fails the
    // test too.
    HeadlessAction([&] { shown = RefusalShown(c.path); });
    HeadlessKeys("x");
    DeleteDirectory();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ScreenAsBefore());
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
  // Reading the file proves the folder is still there, so the missing write bits below are those
  // of 0555 and not of a failed stat.
  EXPECT_EQ(folder.Read("aaa/file.txt"), "kept");
  EXPECT_EQ(Mode("aaa") & 0222, 0u) << "still read-only";
}

TEST_F(DeleteDirectoryTest, TheDirectoryThePanelShowsIsCurrentAndStays) {
  ASSERT_EQ(dos::ChangeDirectory("C:\\EMPTY"), dos::NoError);
  ShowPanel();
  // Esc picks a directory here and does not cancel, so the confirmation still follows and needs
  // its y. EMPTY holds nothing, which leaves being current as the reason for the refusal.
  Esc();  // the directory shown: the current one
  HeadlessKeys("y");
  bool shown = false;
  HeadlessAction([&] { shown = RefusalShown("C:\\EMPTY"); });
  HeadlessKeys("x");
  DeleteDirectory();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(HostDirectory("empty"));
  EXPECT_EQ(CurrentDirectory(), "EMPTY");
}

TEST_F(DeleteDirectoryTest, AFailingRmdirIsShownAndTheDirectoryStays) {
  PickFirstName();
  HeadlessKeys("y");
  HeadlessAction([] {});
  bool shown = false;
  HeadlessAction([&] { shown = RefusalShown("C:\\EMPTY"); });
  HeadlessKeys("x");
  // EMPTY could otherwise be removed, so the refusal box comes from the injected EIO alone.
  host::InjectFault(host::Call::Rmdir, 1, EIO);
  DeleteDirectory();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(HostDirectory("empty"));
}

TEST_F(DeleteDirectoryTest, KilledBeforeTheRmdirTheDirectoryStays) {
  // The kill ends only the child. Both processes see the same host folder, so the parent can
  // inspect what was left behind.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PickFirstName();
    HeadlessKeys("y");
    host::InjectKill(host::Call::Rmdir, 1);
    DeleteDirectory();
    // Reached only if the kill did not happen; the normal exit then fails the WIFSIGNALED check.
    // _exit also leaves the copied test process without running its teardown.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // Only its attributes were cleared by then.
  EXPECT_TRUE(HostDirectory("empty"));
}

TEST_F(DeleteDirectoryTest, AWriteProtectedDriveShowsItsBoxBeforeTheSelector) {
  WriteProtect();
  bool shown = false;
  HeadlessAction([&] { shown = WriteProtectedShown(); });
  // No selector keys are queued: this one key answers the box, and the empty script at the end
  // shows it was used.
  HeadlessKeys("y");
  DeleteDirectory();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(HostDirectory("empty"));
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_TRUE(HeadlessScriptEmpty());
}

}  // namespace
