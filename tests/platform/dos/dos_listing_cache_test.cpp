// Kept listings: the services give exactly what they give when every directory is
// listed afresh, also across changes made behind the program's back.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_remote_drives.h"
#include "platform/dos/dos_search.h"
#include "shell/kernel_state.h"
#include "support/drive_matrix.h"
#include "support/temp_folder.h"

namespace {

using Transcript = std::vector<std::string>;

// Every time the sessions list is one the test sets, from `now` (the test's start,
// in seconds): on the clock's own times two sessions run one after the other would
// list different times whenever they straddle a tick of the DOS clock (two
// seconds), as a loaded machine makes them do. `now` stands for a change made just
// now, `now - 100` for a folder nobody has touched for a while.
void SetTimes(const std::string& path, std::int64_t seconds) {
  struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void Build(TempFolder& disk, std::int64_t now) {
  disk.MakeFile("readme.txt", "0123456789");
  disk.MakeFile("Long File Name.document", "twenty bytes of text");
  disk.MakeFile("case.txt", "a");
  disk.MakeFile("CASE.TXT", "bb");
  disk.MakeFile(".profile", "ccc");
  disk.MakeFile("sub/inner.txt", "dddd");
  disk.MakeFile("sub/Another long name.txt", "eeeee");
  disk.MakeFolder("Program Files");
  ASSERT_EQ(setxattr(disk.Join("readme.txt").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
  for (const char* entry : {"readme.txt", "Long File Name.document", "case.txt", "CASE.TXT", ".profile",
                            "sub/inner.txt", "sub/Another long name.txt", "Program Files", "sub"}) {
    SetTimes(disk.Join(entry), now - 100);
  }
  SetTimes(disk.Path(), now - 100);
}

// Everything the services say about the drive: every entry found with its
// attributes, size and time, what opening it gives, and the errors of a few
// names that do not exist.
void Dump(Transcript& out) {
  for (const char* pattern : {"C:\\*.*", "C:\\SUB\\*.*", "C:\\*.TXT", "C:\\NOWHERE\\*.*"}) {
    dos::SearchRec rec;
    dos::Error error = dos::FindFirst(pattern, dos::AnyFile, rec);
    for (; !error; error = dos::FindNext(rec)) {
      char line[96];
      // Not the time: the two runs make their files in seconds of their own, and
      // times are read afresh from the host either way.
      std::snprintf(line, sizeof line, "%s %s %02x %lld", pattern, rec.name, rec.attr,
                    static_cast<long long>(rec.size));
      out.push_back(line);
      std::string directory(pattern);
      std::string path = directory.substr(0, directory.rfind('\\') + 1) + rec.name;
      dos::Handle handle = 0;
      dos::Error opened = dos::Open(path, dos::OpenForReading, handle);
      if (!opened) {
      EXPECT_EQ(dos::Close(handle), dos::NoError);
    }
      std::uint8_t attr = 0;
      out.push_back(path + " open " + std::to_string(opened.Number()) + " attr " +
                    std::to_string(dos::GetAttributes(path, attr).Number()) + " " +
                    std::to_string(attr));
    }
    out.push_back(std::string(pattern) + " ends " + std::to_string(error.Number()));
  }
  for (const char* missing : {"C:\\README.TXT", "C:\\GONE.TXT", "C:\\SUB\\INNER.TXT", "C:\\NO\\X"}) {
    dos::Handle handle = 0;
    dos::Error opened = dos::Open(missing, dos::OpenForReading, handle);
    if (!opened) {
      EXPECT_EQ(dos::Close(handle), dos::NoError);
    }
    out.push_back(std::string(missing) + " " + std::to_string(opened.Number()));
  }
}

// A session of calls with changes in between, made behind the program's back and
// by the program itself, at the times SetTimes gives from `now`.
Transcript Session(bool keeping, std::int64_t now, std::uint64_t& hits) {
  TempFolder disk;
  Build(disk, now);
  ResetKernelState();
  EXPECT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), disk.Path()));
  dos::SetKeepingListings(keeping);
  Transcript out;
  Dump(out);
  Dump(out);
  // Behind the program's back: a new file, a removed one, a renamed one.
  disk.MakeFile("new file.txt", "ffffff");
  EXPECT_EQ(unlink(disk.Join("readme.txt").c_str()), 0);
  EXPECT_EQ(rename(disk.Join("Long File Name.document").c_str(), disk.Join("Long File Name2.document").c_str()), 0);
  SetTimes(disk.Join("new file.txt"), now);
  SetTimes(disk.Path(), now);
  Dump(out);
  SetTimes(disk.Path(), now - 100);
  Dump(out);
  Dump(out);
  // A change within the same timestamp as the kept listing's: the modification
  // time is put back to what it was, as a file system with coarse times would.
  struct stat before;
  EXPECT_EQ(stat(disk.Path().c_str(), &before), 0);
  disk.MakeFile("late.txt", "g");
  SetTimes(disk.Join("late.txt"), now);
  EXPECT_EQ(unlink(disk.Join("case.txt").c_str()), 0);
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  EXPECT_EQ(utimensat(AT_FDCWD, disk.Path().c_str(), times, 0), 0);
  Dump(out);
  // In a subdirectory too, with an entry's size changed behind the program's back.
  disk.MakeFile("sub/inner.txt", "a longer text than before");
  SetTimes(disk.Join("sub/inner.txt"), now);
  EXPECT_EQ(stat(disk.Join("sub").c_str(), &before), 0);
  disk.MakeFile("sub/added.txt");
  SetTimes(disk.Join("sub/added.txt"), now);
  struct timespec subTimes[2] = {before.st_atim, before.st_mtim};
  EXPECT_EQ(utimensat(AT_FDCWD, disk.Join("sub").c_str(), subTimes, 0), 0);
  Dump(out);
  // The program's own changes.
  dos::Handle handle = 0;
  EXPECT_EQ(dos::Create("C:\\MADE.TXT", 0, handle), dos::NoError);
  EXPECT_EQ(dos::Close(handle), dos::NoError);
  SetTimes(disk.Join("made.txt"), now);
  SetTimes(disk.Path(), now);
  Dump(out);
  EXPECT_EQ(dos::Delete("C:\\LATE.TXT"), dos::NoError);
  EXPECT_EQ(dos::SetAttributes("C:\\SUB\\INNER.TXT", dos::ReadOnly), dos::NoError);
  SetTimes(disk.Path(), now);
  Dump(out);
  hits = dos::KeptListingHits();
  dos::CloseAllHandles();
  dos::ResetSearches();
  return out;
}

TEST(KeptListings, GiveWhatFreshListingsGiveAcrossChanges) {
  std::uint64_t freshHits = 0;
  std::uint64_t keptHits = 0;
  const std::int64_t now = std::time(nullptr);
  Transcript fresh = Session(false, now, freshHits);
  Transcript kept = Session(true, now, keptHits);
  EXPECT_EQ(freshHits, 0u);
  EXPECT_GT(keptHits, 100u) << "the listings were kept and used";
  ASSERT_EQ(kept.size(), fresh.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], fresh[i]) << "line " << i;
  // The changes themselves showed: a kept listing did not hide them.
  auto shows = [&](const std::string& text) {
    for (const std::string& line : kept) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(shows("C:\\*.* LATE.TXT"));
  EXPECT_TRUE(shows("C:\\SUB\\*.* ADDED.TXT"));
  EXPECT_TRUE(shows("C:\\*.* MADE.TXT"));
  EXPECT_TRUE(shows("C:\\SUB\\*.* INNER.TXT 20 25"));
}

TEST(KeptListings, AreTrustedOnlyWellAfterTheirDirectoryChanged) {
  constexpr std::int64_t second = 1'000'000'000;
  const std::int64_t readAt = 1'700'000'000 * second;
  struct Case {
    std::int64_t modifiedBefore;  // how long before the reading the directory changed
    bool trusted;
  } cases[] = {
      {100 * second, true}, {3 * second, true}, {dos::TrustMarginNanoseconds + 1, true},
      {dos::TrustMarginNanoseconds, false}, {2 * second, false}, {1, false}, {0, false},
      {-5 * second, false},  // a modification time in the future
  };
  for (const Case& c : cases) {
    struct stat st {};
    std::int64_t modified = readAt - c.modifiedBefore;
    st.st_mtim.tv_sec = modified / second;
    st.st_mtim.tv_nsec = modified % second;
    EXPECT_EQ(dos::CanTrustListing(st, readAt), c.trusted) << c.modifiedBefore;
  }
}

TEST(RemoteDrives, TheFileSystemTypesOfNetworkAndFuseDrives) {
  struct Case {
    std::int64_t type;
    bool remote;
  } cases[] = {
      {0x65735546, true},   // FUSE
      {0x6969, true},       // NFS
      {0xFE534D42, true},   // SMB2
      {static_cast<std::int32_t>(0xFF534D42), true},  // CIFS, as a signed f_type gives it
      {0xEF53, false},      // ext4
      {0x01021994, false},  // tmpfs
      {0x58465342, false},  // xfs
      {0x9123683E, false},  // btrfs
  };
  for (const Case& c : cases) EXPECT_EQ(dos::IsRemoteFileSystemType(c.type), c.remote) << std::hex << c.type;
}

// Another machine changes a network drive without this one hearing of it, and
// its directory times come from the server: its listings are read every time.
TEST(RemoteDrives, ListingsOfAFuseDriveAreNeverKept) {
  MatrixDrive drive(DriveKind::Sshfs);
  TEST_NEEDS(drive.Mounted()) << DriveKindName(drive.Kind()) << " drive: " << drive.Problem();
  TempFolder local;
  for (TempFolder* folder : {&drive.Store(), &local}) folder->MakeFile("a.txt", "a");
  // Untouched for a while, so that the local listing is kept.
  const std::int64_t now = std::time(nullptr);
  SetTimes(drive.Store().Path(), now - 100);
  SetTimes(local.Path(), now - 100);
  ResetKernelState();
  dos::ResetListingCache();
  ASSERT_TRUE(dos::ConfigureDrives("C=" + local.Path() + ";D=" + drive.Path(), local.Path()));
  EXPECT_TRUE(dos::IsOnRemoteFileSystem(drive.Path()));
  EXPECT_FALSE(dos::IsOnRemoteFileSystem(local.Path()));
  for (const char* pattern : {"C:\\*.*", "D:\\*.*"}) {
    dos::SearchRec rec;
    // A listing is kept from its directory's second listing on.
    for (int look = 0; look < 2; ++look) ASSERT_EQ(dos::FindFirst(pattern, dos::AnyFile, rec), dos::NoError) << pattern;
    std::uint64_t hits = dos::KeptListingHits();
    ASSERT_EQ(dos::FindFirst(pattern, dos::AnyFile, rec), dos::NoError) << pattern;
    EXPECT_EQ(dos::KeptListingHits() - hits, pattern[0] == 'C' ? 1u : 0u) << pattern;
  }
  dos::ResetSearches();
}

}  // namespace
