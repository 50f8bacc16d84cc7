// Delete, rename and attributes with failing host calls, and killed at every step:
// every file stays whole (bytes, mode, stored attribute, time) or is gone as a
// whole, nothing put aside is left behind, and a refused rename ends the program
// with its code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "commands/attributes.h"
#include "commands/delete_files.h"
#include "commands/rename_files.h"
#include "file_commands_fixture.h"
#include "panel/selection.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/keys.h"

namespace {

using host::Call;

// One host file as a user would miss it.
struct HostFile {
  std::string bytes;
  mode_t mode;
  std::string stored;
  std::int64_t modified;
  bool operator==(const HostFile&) const = default;
};
using HostFiles = std::map<std::string, HostFile>;

class FileFaultsTest : public FileCommandTest {
 protected:
  void TearDown() override {
    host::ClearFaults();
    FileCommandTest::TearDown();
  }

  HostFiles Snapshot() const {
    HostFiles files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      std::string name = entry.path().filename().string();
      struct stat st {};
      stat(entry.path().c_str(), &st);
      files[name] = {folder.Read(name), st.st_mode & 07777, StoredAttribute(name),
                     static_cast<std::int64_t>(st.st_mtime)};
    }
    return files;
  }

  // Runs `command` in a child killed at the `nth` use of `call`; true when the kill
  // came (false when the command ended before that use).
  static bool KilledAt(Call call, int nth, const std::function<void()>& command) {
    pid_t child = fork();
    if (child == 0) {
      host::InjectKill(call, nth);
      _exit(RunProgram(command));
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    return killed;
  }

  // The uses of each kind of host call that `command` makes.
  static std::vector<std::int64_t> CountCalls(const std::function<void()>& command) {
    host::StartCounting();
    EXPECT_EQ(RunProgram(command), 0);
    std::vector<std::int64_t> counts;
    for (int k = 0; k < host::CallKinds; ++k) counts.push_back(host::CallCount(static_cast<Call>(k)));
    host::ClearFaults();
    return counts;
  }
};

// --- Rename onto a taken name --------------------------------------------------

class RenameOntoTakenFaults : public FileFaultsTest {
 protected:
  void MakeFiles() {
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    folder.MakeFile("old.txt", "old contents");
    folder.MakeFile("taken.txt", "taken contents");
    folder.SetModified("taken.txt", 800000000);
    ASSERT_EQ(dos::SetAttributes("C:\\TAKEN.TXT", dos::ReadOnly | dos::Hidden | dos::Archive), dos::NoError);
    dos::ResetSearches();
    RefreshPanel();
    CursorIndex = IndexOf("OLD.TXT");
    before = Snapshot();
  }
  // The rename of OLD.TXT to TAKEN.TXT, with Y to the overwrite warning, and a key
  // for the box of a refusal when one is `shown`.
  static void RenameShowing(bool shown) {
    HeadlessKeys(std::string(12, '\b') + "taken.txt\r");
    HeadlessAction([] {});  // the warning's tone
    HeadlessKeys("y");
    if (shown) HeadlessKeys("k");
    RenameFiles();
  }
  static void Rename() { RenameShowing(false); }
  void ExpectAsBefore(const std::string& what) { EXPECT_EQ(Snapshot(), before) << what; }
  void ExpectDone(const std::string& what) {
    HostFiles after = Snapshot();
    ASSERT_EQ(after.size(), 1u) << what;
    ASSERT_EQ(after.count("taken.txt"), 1u) << what;
    EXPECT_EQ(after["taken.txt"].bytes, "old contents") << what;
    EXPECT_EQ(after["taken.txt"].mode, before["old.txt"].mode) << what;
  }
  HostFiles before;
};

// A refusal of the rename itself, once the taken file is back, is shown in a box as
// the command's own refusals are (code 0: the program goes on); any other ends it.
TEST_F(RenameOntoTakenFaults, EveryRefusedStepPutsBothFilesBackAndEndsWithItsCode) {
  struct Case {
    Call call;
    int nth;
    int err;
    int code;
    const char* what;
  };
  const Case cases[] = {
      {Call::Rename, 1, EIO, 162, "putting the taken file aside"},
      {Call::Rename, 2, EACCES, 0, "the rename itself"},
      {Call::Rename, 2, ENOSPC, 101, "the rename itself, no space"},
      {Call::Rename, 2, EIO, 162, "the rename itself, a disk error"},
      // The first erase is the write test's scratch file.
      {Call::Unlink, 2, EIO, 162, "erasing the file put aside"},
      {Call::Unlink, 2, EBUSY, 5, "erasing the file put aside, busy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFiles();
    host::InjectFault(c.call, c.nth, c.err);
    int code = RunCommand([&] { RenameShowing(c.code == 0); });
    host::ClearFaults();
    EXPECT_EQ(code, c.code);
    ExpectAsBefore(c.what);
    while (!HeadlessScriptEmpty()) ReadKey();
  }
  MakeFiles();
  EXPECT_EQ(RunCommand(Rename), 0);
  ExpectDone("no fault");
}

TEST_F(RenameOntoTakenFaults, AKillAtAnyStepLosesNeitherFile) {
  MakeFiles();
  std::vector<std::int64_t> counts = CountCalls(Rename);
  for (Call call : {Call::Rename, Call::Unlink, Call::Chmod, Call::SetXattr, Call::Stat}) {
    for (int nth = 1; nth <= counts[static_cast<std::size_t>(call)]; ++nth) {
      std::string what = "kill at kind " + std::to_string(static_cast<int>(call)) + " use " +
                         std::to_string(nth);
      SCOPED_TRACE(what);
      MakeFiles();
      bool killed = KilledAt(call, nth, Rename);
      HostFiles after = Snapshot();
      if (!killed) {
        ExpectDone(what);
        continue;
      }
      // Each file's bytes are still on the disk, whole, under one name or another.
      int old = 0, taken = 0;
      for (const auto& [name, file] : after) {
        old += file.bytes == "old contents";
        taken += file.bytes == "taken contents";
      }
      EXPECT_EQ(old, 1) << what;
      EXPECT_LE(taken, 1) << what;
      if (taken == 0) ExpectDone(what);  // killed after the erase had taken effect
    }
  }
}

// The replaced name is a hard link of a read-only file that keeps another name:
// replacing the name changes nothing of that file, not even its read-only bit.
TEST_F(RenameOntoTakenFaults, ReplacingANameLeavesTheFileOfItsOtherNameAsItWas) {
  MakeFiles();
  ASSERT_EQ(link(folder.Join("taken.txt").c_str(), folder.Join("keep.txt").c_str()), 0);
  struct stat kept {};
  ASSERT_EQ(stat(folder.Join("keep.txt").c_str(), &kept), 0);
  RefreshPanel();
  CursorIndex = IndexOf("OLD.TXT");
  EXPECT_EQ(RunCommand(Rename), 0);
  struct stat after {};
  ASSERT_EQ(stat(folder.Join("keep.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, kept.st_mode) << "still read-only";
  EXPECT_EQ(after.st_nlink, 1u);
  EXPECT_EQ(folder.Read("keep.txt"), "taken contents");
  EXPECT_EQ(folder.Read("taken.txt"), "old contents");
}

// A read-only file system mounted inside the drive, or a folder this user may not
// write, refuses the rename: named in a box. A disk fault ends the program.
TEST_F(FileFaultsTest, ARefusedPlainRenameLeavesTheFileAndEndsTheProgramOnlyOnADiskFault) {
  struct Case {
    int err;
    int code;
    const char* box;  // the refusal's text
  } cases[] = {
      {EIO, 162, ""},
      {EROFS, 0, "Disk is Write Protected"},
      {EPERM, 0, "File access denied"},
  };
  folder.MakeFile("old.txt", "old contents");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    UseHeadlessBackend();
    SetTextMode();
    RefreshPanel();
    HostFiles before = Snapshot();
    host::InjectFault(Call::Rename, 1, c.err);
    HeadlessKeys(std::string(12, '\b') + "new.txt\r");
    std::string shown;
    if (c.code == 0) {
      HeadlessAction([&] { shown = BoxText(11, 12, 2, 3, 23); });
      HeadlessKeys("k");
    }
    EXPECT_EQ(RunCommand(RenameFiles), c.code);
    host::ClearFaults();
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), c.box);
    EXPECT_EQ(Snapshot(), before);
  }
}

// --- Delete --------------------------------------------------------------------

TEST_F(FileFaultsTest, AnEraseTheHostRefusesLeavesTheFileWholeAndTheNextIsAskedAgain) {
  for (int err : {EIO, EACCES, EBUSY, EROFS}) {
    SCOPED_TRACE(err);
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) folder.MakeFile(name, name);
    ASSERT_EQ(dos::SetAttributes("C:\\2.TXT", dos::Hidden | dos::SysFile), dos::NoError);
    RefreshPanel();
    Mark({"1.TXT", "2.TXT", "3.TXT"});
    HostFiles before = Snapshot();
    host::InjectFault(Call::Unlink, 3, err);  // after the write test's and 1.TXT's
    std::string refusal;
    HeadlessKeys("a");
    HeadlessAction([] {});  // the "all" run looks for S before 2.TXT
    HeadlessAction([&] { refusal = BoxText(29, 16, 1, 1, 20); });
    HeadlessKeys("k");
    HeadlessKeys("n");  // 3.TXT is asked about again
    DeleteFiles();
    host::ClearFaults();
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(refusal, " Impossible to erase");
    HostFiles after = Snapshot();
    EXPECT_EQ(after.count("1.txt"), 0u);
    EXPECT_EQ(after["2.txt"], before["2.txt"]);
    EXPECT_EQ(after["3.txt"], before["3.txt"]);
    std::filesystem::remove(folder.Join("2.txt"));
    std::filesystem::remove(folder.Join("3.txt"));
  }
}

TEST_F(FileFaultsTest, ADeleteKilledAtAnEraseLeavesEveryOtherFileWhole) {
  auto deleteAll = [] {
    HeadlessKeys("a");
    for (int look = 0; look < 3; ++look) HeadlessAction([] {});
    DeleteFiles();
  };
  auto make = [this] {
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt"}) folder.MakeFile(name, name);
    RefreshPanel();
    SelectAll();
  };
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(nth);
    make();
    ASSERT_TRUE(KilledAt(Call::Unlink, nth + 1, deleteAll));  // the first is the write test's
    HostFiles after = Snapshot();
    EXPECT_EQ(after.size(), static_cast<std::size_t>(5 - nth));
    for (const auto& [name, file] : after) EXPECT_EQ(file.bytes, name);
  }
}

// --- Attributes ----------------------------------------------------------------

TEST_F(FileFaultsTest, AnAttributeChangeTheHostRefusesLeavesTheOldAttributes) {
  struct Case {
    std::uint8_t start;
    const char* keys;  // editor keys from archive
    Call call;
    const char* what;
    const char* refused;  // the letters the box names
  };
  const Case cases[] = {
      // Clearing read-only gives the write bit back first; the stored hidden bit
      // is then refused.
      {dos::Archive | dos::ReadOnly, "> > \r", Call::SetXattr, "clear R, set H", "R H"},
      // Hidden is stored first; taking the write bits is then refused.
      {dos::Archive, "> > \r", Call::Chmod, "set R and H", "R H"},
      {dos::Archive | dos::Hidden, "> \r", Call::Chmod, "set R", "R"},
      {dos::Archive, ">>> \r", Call::SetXattr, "set S", "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.MakeFile("a.txt", "a");
    ASSERT_EQ(dos::SetAttributes("C:\\A.TXT", c.start), dos::NoError);
    RefreshPanel();
    HostFiles before = Snapshot();
    host::InjectFault(c.call, 1, EIO);
    for (char key : std::string_view(c.keys)) {
      if (key == '>') {
        HeadlessExtendedKey(Scan::Right);
      } else {
        HeadlessKeys(std::string(1, key));
      }
    }
    // The box that says what was not kept waits for a key; the screen is read then.
    std::string told;
    HeadlessAction([&told] { told = BoxText(25, 11, 2, 2, 22) + "|" + BoxText(25, 11, 2, 3, 22); });
    HeadlessKeys("x");
    ChangeAttributes();
    host::ClearFaults();
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(told, "This drive cannot keep|" + (std::string("the attributes : ") + c.refused + "    ").substr(0, 22));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(FileTable[1].attributes, c.start) << "the panel shows what the file has";
    chmod(folder.Join("a.txt").c_str(), 0644);
    std::filesystem::remove(folder.Join("a.txt"));
  }
}

}  // namespace
