// The one reset of the kernel's state: whatever a run left open - a file, a search,
// a replacement being written - is gone after it, so that the next run in the same
// process starts as a fresh process does. A box's saved screen and the viewer in
// the middle of a file give themselves back already when the run ends.
#include "shell/kernel_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/screen_cover.h"
#include "directories/tree_destroy.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_replace.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "support/temp_folder.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"

namespace {

// The descriptors the process holds.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class KernelStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetKernelState();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) folder.MakeFile(name, std::string("text of ") + name);
  }

  // Leaves one of each resource open, as a run that ends in the middle does.
  void LeaveEverythingOpen() {
    dos::Handle handle = 0;
    ASSERT_EQ(dos::Open("C:\\A.TXT", dos::OpenForReading, handle), dos::NoError);
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("C:\\*.*", dos::AnyFile, rec), dos::NoError);
    dos::Handle replacement = 0;
    dos::ReplaceRefusal refusal{};
    ASSERT_EQ(dos::CreateReplacement("C:\\FIRST.TXT", handle, replacement, refusal), dos::NoError);
    std::uint32_t done = 0;
    ASSERT_EQ(dos::Write(replacement, "first", 5, done), dos::NoError);
    // Ctrl+Break while the viewer shows B.TXT over a box ends the run in the middle
    // of both: the run's end gives back their blocks and the viewer's file.
    HeadlessBreak();
    std::size_t free = MaxAvail();
    ASSERT_EQ(RunProgram([] {
                ScreenCover cover;
                ViewFile("C:\\B.TXT");
              }),
              255);
    EXPECT_FALSE(Viewer.file.isOpen);
    EXPECT_EQ(MaxAvail(), free);
    StopKey = 27;
  }

  TempFolder folder;
};

TEST_F(KernelStateTest, TheResetClosesEveryResourceARunLeftOpen) {
  int before = OpenDescriptors();
  std::int64_t fresh = MaxAvail();
  LeaveEverythingOpen();
  UseHeadlessBackend();
  ResetKernelState();
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));

  EXPECT_EQ(OpenDescriptors(), before) << "the file, the search's directory and the replacement";
  EXPECT_EQ(MaxAvail(), fresh);
  EXPECT_FALSE(Viewer.file.isOpen);
  EXPECT_EQ(StopKey, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Join("first.txt")));
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    EXPECT_NE(entry.path().filename().string().substr(0, 4), ".kx-") << "no temporary name is left";
  }
}

// A replacement left open kept its slot while its handle number was given again:
// the next replacement, of another file under the same number, must take its own
// name, not the one of the first.
// Each replacement is a copy of C.TXT, open under a handle of its own.
dos::Error ReplaceWithCopyOfC(std::string_view path, dos::Handle& replacement) {
  dos::Handle source = 0;
  if (dos::Error error = dos::Open("C:\\C.TXT", dos::OpenForReading, source)) return error;
  dos::ReplaceRefusal refusal{};
  return dos::CreateReplacement(path, source, replacement, refusal);
}

TEST_F(KernelStateTest, AReplacementAfterTheResetTakesItsOwnName) {
  dos::Handle first = 0;
  ASSERT_EQ(ReplaceWithCopyOfC("C:\\FIRST.TXT", first), dos::NoError);
  std::uint32_t written = 0;
  ASSERT_EQ(dos::Write(first, "first", 5, written), dos::NoError);
  ResetKernelState();
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
  dos::Handle replacement = 0;
  ASSERT_EQ(ReplaceWithCopyOfC("C:\\SECOND.TXT", replacement), dos::NoError);
  ASSERT_EQ(replacement, first) << "the number given again";
  std::uint32_t done = 0;
  ASSERT_EQ(dos::Write(replacement, "second", 6, done), dos::NoError);
  ASSERT_EQ(dos::CommitReplacement(replacement, dos::Archive, false), dos::NoError);
  EXPECT_EQ(folder.Read("second.txt"), "second");
  EXPECT_FALSE(std::filesystem::exists(folder.Join("first.txt")));
}

}  // namespace
