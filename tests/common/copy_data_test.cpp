// How a copy moves the data: by the host itself where the two drives' file systems
// allow it, read and written otherwise; the holes of a sparse file kept either
// way; in pieces, so that Ctrl+Break still ends the program in the middle of a
// large file, leaving nothing of it behind.
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "common/copy_file.h"
#include "common/copy_fixture.h"
#include "platform/pc/halt.h"
#include "support/drive_matrix.h"

namespace {

constexpr std::int64_t MiB = 1 << 20;

// A file of `size` bytes with data (PatternBytes) in the ranges `data` and holes
// everywhere else.
void MakeSparseFile(const std::string& path, std::int64_t size,
                    const std::vector<std::pair<std::int64_t, std::int64_t>>& data) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  for (auto [start, length] : data) {
    std::string bytes = PatternBytes(static_cast<std::size_t>(length), static_cast<unsigned>(start / MiB + 1));
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), start), static_cast<ssize_t>(bytes.size()));
  }
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

std::int64_t BytesTaken(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return static_cast<std::int64_t>(st.st_blocks) * 512;
}

struct SparseCase {
  const char* name;
  std::int64_t size;
  std::vector<std::pair<std::int64_t, std::int64_t>> data;
};

class SparseCopy : public CopyDrives, public ::testing::WithParamInterface<std::tuple<SparseCase, bool>> {};

TEST_P(SparseCopy, KeepsItsHolesAndEveryByte) {
  const auto& [c, byHost] = GetParam();
  MakeSparseFile(source.Join("s.dat"), c.size, c.data);
  if (!byHost) host::InjectFault(host::Call::CopyRange, 1, EXDEV);

  EXPECT_EQ(CopyFile("C:\\S.DAT", "D:\\S.DAT"), CopyResult::Copied);

  host::ClearFaults();
  EXPECT_EQ(target.Read("s.dat"), source.Read("s.dat"));
  // No more than the source's data, give or take a few blocks of the file system.
  EXPECT_LE(BytesTaken(target.Join("s.dat")), BytesTaken(source.Join("s.dat")) + 16 * 4096);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SparseCopy,
    ::testing::Combine(
        ::testing::Values(SparseCase{"DataHoleDataHole", 24 * MiB, {{0, MiB}, {8 * MiB, MiB + 4321}}},
                          SparseCase{"HoleData", 16 * MiB, {{15 * MiB, MiB}}},
                          SparseCase{"HoleAlone", 16 * MiB, {}},
                          SparseCase{"Dense", 3 * MiB, {{0, 3 * MiB}}}),
        ::testing::Bool()),
    [](const auto& param) {
      return std::string(std::get<0>(param.param).name) + (std::get<1>(param.param) ? "ByHost" : "ReadAndWritten");
    });

// On one file system the host copies by itself: nothing goes through the buffer.
TEST_F(CopyDrives, TheHostCopiesTheDataItselfWhereItCan) {
  std::string bytes = PatternBytes(3 * MiB, 4);
  source.MakeFile("f.dat", bytes);
  host::StartCounting();

  EXPECT_EQ(CopyFile("C:\\F.DAT", "D:\\F.DAT"), CopyResult::Copied);

  EXPECT_GE(host::CallCount(host::Call::CopyRange), 1);
  EXPECT_EQ(host::CallCount(host::Call::Read), 0);
  EXPECT_EQ(host::CallCount(host::Call::Write), 0);
  host::ClearFaults();
  EXPECT_EQ(target.Read("f.dat"), bytes);
}

// Whether every extent of the file `path` holds blocks shared with another file.
bool SharesAllItsBlocks(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  constexpr int Most = 64;
  std::vector<char> space(sizeof(fiemap) + Most * sizeof(fiemap_extent));
  auto* map = reinterpret_cast<fiemap*>(space.data());
  map->fm_length = FIEMAP_MAX_OFFSET;
  map->fm_flags = FIEMAP_FLAG_SYNC;
  map->fm_extent_count = Most;
  bool shared = ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents > 0;
  for (unsigned i = 0; shared && i < map->fm_mapped_extents; ++i) {
    shared = (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED) != 0;
  }
  close(fd);
  return shared;
}

// On btrfs and xfs the host's copy within one file system is a reflink: the copy
// has the source's blocks, and took no room of its own.
class ReflinkCopy : public ::testing::TestWithParam<DriveKind> {
 protected:
  ReflinkCopy() : drive(GetParam()) {}
  MatrixDrive drive;
};

TEST_P(ReflinkCopy, SharesTheSourcesBlocks) {
  TEST_NEEDS(drive.Mounted()) << DriveKindName(drive.Kind()) << " drive: " << drive.Problem();
  UseHeadlessBackend();
  ResetHeap(DefaultHeapCapacity);
  std::filesystem::create_directories(drive.Path() + "/c");
  std::filesystem::create_directories(drive.Path() + "/d");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + drive.Path() + "/c;D=" + drive.Path() + "/d", drive.Path() + "/c"));
  std::string bytes = PatternBytes(8 * MiB, 6);
  {
    std::ofstream(drive.Path() + "/c/f.dat", std::ios::binary) << bytes;
  }

  EXPECT_EQ(CopyFile("C:\\F.DAT", "D:\\F.DAT"), CopyResult::Copied);

  EXPECT_TRUE(SharesAllItsBlocks(drive.Path() + "/d/f.dat"));
  EXPECT_EQ(drive.Store().Read("d/f.dat"), bytes);
  dos::CloseAllHandles();
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ReflinkCopy, ::testing::Values(DriveKind::Btrfs, DriveKind::Xfs),
                         [](const auto& param) { return DriveKindName(param.param); });

// A copy reads no key, but Ctrl+Break ends the program in the middle of it, by the
// host's copy and through the buffer alike; nothing of the copy is left.
TEST_F(CopyDrives, CtrlBreakEndsTheProgramInTheMiddleOfALargeFile) {
  source.MakeFile("f.dat", PatternBytes(8 * MiB, 5));
  HostFilePicture before = PictureOf(source, "f.dat");
  for (bool byHost : {true, false}) {
    SCOPED_TRACE(byHost);
    HeadlessBreak();
    host::StartCounting();
    if (!byHost) host::InjectFault(host::Call::CopyRange, 1, EXDEV);
    EXPECT_EQ(RunProgram([] { CopyFile("C:\\F.DAT", "D:\\F.DAT"); }), 255);
    std::int64_t pieces = host::CallCount(byHost ? host::Call::CopyRange : host::Call::Write);
    host::ClearFaults();
    EXPECT_EQ(pieces, 1) << "the break is looked for after the first piece";
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_TRUE(NamesIn(target).empty());
    EXPECT_EQ(PictureOf(source, "f.dat"), before);
  }
}

}  // namespace
