// Listings of a FUSE drive held for one step of the user: a command's resolutions
// read each folder once, its own changes show at once, and what another machine
// changed shows at the next step, or at once to a search.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_search.h"
#include "platform/host/fault_injection.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"
#include "shell/kernel_state.h"
#include "support/drive_matrix.h"
#include "support/temp_folder.h"

namespace {

class StepListings : public ::testing::Test {
 protected:
  void SetUp() override {
    TEST_NEEDS(drive.Mounted()) << DriveKindName(drive.Kind()) << " drive: " << drive.Problem();
    drive.Store().MakeFolder("sub");
    drive.Store().MakeFile("sub/a.txt", "a");
    drive.Store().MakeFile("sub/b.txt", "b");
    ResetKernelState();
    dos::ResetListingCache();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + drive.Path(), drive.Path()));
    // Listings are held from a folder's second listing on, as they are kept.
    for (int look = 0; look < 2; ++look) ASSERT_EQ(Look("C:\\SUB\\A.TXT"), dos::NoError);
    host::StartCountingUsualCourse();
  }
  void TearDown() override {
    host::ClearFaults();
    dos::CloseAllHandles();
    dos::ResetSearches();
  }

  static dos::Error Look(const char* path) {
    std::uint8_t attr = 0;
    return dos::GetAttributes(path, attr);
  }
  // Directories the program read since the count began.
  static std::int64_t Readings() { return host::CallCount(host::Call::ListDirectory); }

  static std::vector<std::string> Searched(const char* pattern) {
    std::vector<std::string> names;
    dos::SearchRec rec;
    for (dos::Error e = dos::FindFirst(pattern, dos::AnyFile, rec); !e; e = dos::FindNext(rec)) names.emplace_back(rec.name);
    dos::ResetSearches();
    return names;
  }

  MatrixDrive drive{DriveKind::Bindfs};
};

TEST_F(StepListings, ResolutionsOfOneStepReadTheFoldersOnce) {
  for (const char* path : {"C:\\SUB\\A.TXT", "C:\\SUB\\B.TXT", "C:\\SUB\\A.TXT"}) EXPECT_EQ(Look(path), dos::NoError);
  EXPECT_EQ(Readings(), 0);
  EXPECT_EQ(Look("C:\\SUB\\C.TXT"), dos::FileNotFound);
}

TEST_F(StepListings, AnotherMachinesChangeShowsAtTheNextStepAndToASearchAtOnce) {
  drive.Store().MakeFile("sub/c.txt", "c");
  ASSERT_EQ(unlink((drive.Store().Path() + "/sub/a.txt").c_str()), 0);
  NoteKeyTurn();
  EXPECT_EQ(Look("C:\\SUB\\C.TXT"), dos::NoError);
  EXPECT_EQ(Look("C:\\SUB\\A.TXT"), dos::FileNotFound);
  EXPECT_GT(Readings(), 0);
  drive.Store().MakeFile("sub/d.txt", "d");
  EXPECT_EQ(Searched("C:\\SUB\\*.*"), (std::vector<std::string>{".", "..", "B.TXT", "C.TXT", "D.TXT"}));
}

// Made, renamed and erased by the program within one step: each change shows in the
// very next resolution, and none has the folder read again.
TEST_F(StepListings, TheProgramsOwnChangesShowAtOnce) {
  dos::Handle handle = 0;
  ASSERT_EQ(dos::Create("C:\\SUB\\NEW.TXT", 0, handle), dos::NoError);
  ASSERT_EQ(dos::Close(handle), dos::NoError);
  EXPECT_EQ(Look("C:\\SUB\\NEW.TXT"), dos::NoError);
  ASSERT_EQ(dos::Rename("C:\\SUB\\A.TXT", "C:\\SUB\\Z.TXT"), dos::NoError);
  EXPECT_EQ(Look("C:\\SUB\\A.TXT"), dos::FileNotFound);
  EXPECT_EQ(Look("C:\\SUB\\Z.TXT"), dos::NoError);
  ASSERT_EQ(dos::Delete("C:\\SUB\\B.TXT"), dos::NoError);
  EXPECT_EQ(Look("C:\\SUB\\B.TXT"), dos::FileNotFound);
  EXPECT_EQ(Readings(), 0);
  EXPECT_EQ(Searched("C:\\SUB\\*.*"), (std::vector<std::string>{".", "..", "NEW.TXT", "Z.TXT"}));
}

// A folder renamed and another made under its old name: nothing held under the
// old path is taken for the new folder's.
TEST_F(StepListings, AFolderRenamedLeavesNoListingUnderItsOldPath) {
  ASSERT_EQ(dos::Rename("C:\\SUB", "C:\\MOVED"), dos::NoError);
  ASSERT_EQ(dos::MakeDirectory("C:\\SUB"), dos::NoError);
  dos::Handle handle = 0;
  ASSERT_EQ(dos::CreateNew("C:\\SUB\\A.TXT", 0, handle), dos::NoError);
  EXPECT_EQ(dos::Close(handle), dos::NoError);
  EXPECT_EQ(Look("C:\\MOVED\\A.TXT"), dos::NoError);
}

// A change of the program's that no listing is told of (here one made through the
// host calls alone) lets go of every held listing.
TEST_F(StepListings, AChangeNotToldHasTheFoldersReadAgain) {
  int fd = host::Open((drive.Path() + "/sub/untold.txt").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  host::Close(fd);
  EXPECT_EQ(Look("C:\\SUB\\UNTOLD.TXT"), dos::NoError);
}

}  // namespace
