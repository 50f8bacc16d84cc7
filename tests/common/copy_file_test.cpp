// CopyFile: byte-identical copies with the source's date and attribute, the
// source left exactly as it was, replacement of existing files, copies onto
// themselves refused.
#include "common/copy_file.h"

#include <unistd.h>

#include "common/copy_fixture.h"
#include "common/copy_progress.h"
#include "common/file_exists.h"
#include "platform/console/console.h"
#include "platform/pc/halt.h"

namespace {

std::uint8_t AttributesOf(const std::string& path) {
  std::uint8_t attr = 0;
  EXPECT_EQ(dos::GetAttributes(path, attr), dos::NoError) << path;
  return attr;
}

std::uint32_t DosTimeOf(const std::string& path) {
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst(path, dos::AnyFile, rec), dos::NoError) << path;
  return rec.time;
}

struct CopyCase {
  std::size_t size;
  std::uint8_t attr;
};

class CopyFileCases : public CopyDrives, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyFileCases, CopyIsWholeAndSourceUntouched) {
  const CopyCase& c = GetParam();
  std::string bytes = PatternBytes(c.size);
  source.MakeFile("f.dat", bytes);
  source.SetModified("f.dat", 762512700);  // 1994-03-01
  ASSERT_EQ(dos::SetAttributes("C:\\F.DAT", c.attr), dos::NoError);
  HostFilePicture before = PictureOf(source, "f.dat");

  EXPECT_EQ(CopyFile("C:\\F.DAT", "D:\\F.DAT"), CopyResult::Copied);

  EXPECT_EQ(PictureOf(source, "f.dat"), before);
  EXPECT_EQ(target.Read("f.dat"), bytes);
  EXPECT_EQ(AttributesOf("D:\\F.DAT"), AttributesOf("C:\\F.DAT"));
  EXPECT_EQ(DosTimeOf("D:\\F.DAT"), DosTimeOf("C:\\F.DAT"));
  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"f.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndAttributes, CopyFileCases,
    ::testing::Values(CopyCase{0, dos::Archive}, CopyCase{1, dos::Archive},
                      CopyCase{CopyBufferLimit, 0}, CopyCase{CopyBufferLimit + 1, dos::Archive},
                      CopyCase{200000, dos::ReadOnly | dos::Archive},
                      CopyCase{200000, dos::Hidden | dos::SysFile}));

TEST_F(CopyDrives, ReplacesAnExistingReadOnlyDestinationWhole) {
  source.MakeFile("new.txt", "the new content");
  target.MakeFile("new.txt", "old");
  ASSERT_EQ(dos::SetAttributes("D:\\NEW.TXT", dos::ReadOnly | dos::Archive), dos::NoError);
  ASSERT_TRUE(FileExists("D:\\NEW.TXT"));

  EXPECT_EQ(CopyFile("C:\\NEW.TXT", "D:\\NEW.TXT"), CopyResult::Copied);

  EXPECT_EQ(target.Read("new.txt"), "the new content");
  EXPECT_EQ(AttributesOf("D:\\NEW.TXT"), dos::Archive);
  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"new.txt"});
}

TEST_F(CopyDrives, CopyKeepsTheHostNameOfItsSource) {
  source.MakeFile("long file name.txt", "long");
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("C:\\*.*", dos::AnyFile, rec), dos::NoError);
  std::string alias = rec.name;

  EXPECT_EQ(CopyFile("C:\\" + alias, "D:\\" + alias), CopyResult::Copied);

  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"long file name.txt"});
  EXPECT_EQ(target.Read("long file name.txt"), "long");
}

TEST_F(CopyDrives, ADestinationLinkKeepsPointingAtTheReplacedFile) {
  source.MakeFile("a.txt", "new");
  target.MakeFile("real.txt", "old");
  ASSERT_EQ(symlink("real.txt", target.Join("link.txt").c_str()), 0);

  EXPECT_EQ(CopyFile("C:\\A.TXT", "D:\\LINK.TXT"), CopyResult::Copied);

  EXPECT_TRUE(std::filesystem::is_symlink(target.Join("link.txt")));
  EXPECT_EQ(target.Read("real.txt"), "new");
  EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"link.txt", "real.txt"}));
}

TEST_F(CopyDrives, ABufferAsSmallAsTheHeapStillCopiesEveryByte) {
  std::string bytes = PatternBytes(100000, 7);
  source.MakeFile("f.dat", bytes);
  ResetHeap(3000);

  EXPECT_EQ(CopyFile("C:\\F.DAT", "D:\\F.DAT"), CopyResult::Copied);

  EXPECT_EQ(target.Read("f.dat"), bytes);
  EXPECT_EQ(MemAvail(), 3000u);  // the buffer was given back
}

// Only a read-only file system mounted below a drive's root gets past the commands'
// write test: the copy is named in a box and nothing is written.
TEST_F(CopyDrives, AWriteProtectedDestinationIsNamedInABoxWithNothingWritten) {
  source.MakeFile("a.txt", "data");
  HostFilePicture before = PictureOf(source, "a.txt");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + source.Path() + ";D=" + target.Path() + ",ro", source.Path()));
  std::string shown;
  HeadlessAction([&] { shown = ScreenText(12, 14, 58); });
  HeadlessKeys("k");
  CopyResult result = CopyResult::Copied;

  EXPECT_EQ(RunProgram([&] { result = CopyFile("C:\\A.TXT", "D:\\A.TXT"); }), 0);

  EXPECT_EQ(result, CopyResult::Skipped);
  EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), "Disk is Write Protected");

  EXPECT_TRUE(NamesIn(target).empty());
  EXPECT_EQ(PictureOf(source, "a.txt"), before);
}

// Through the same name, a drive inside another or on the same folder, or a hard
// link, the destination is the source itself: it is skipped with a box, never
// truncated.
class CopyOntoItself : public CopyDrives, public ::testing::WithParamInterface<const char*> {};

TEST_P(CopyOntoItself, IsRefusedWithABoxAndLeavesTheFileWhole) {
  // C: inside Z:, and Y: on the same folder as C:.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + source.Join("c") + ";D=" + target.Path() + ";Y=" +
                                       source.Join("c") + ";Z=" + source.Path(),
                                   source.Join("c")));
  source.MakeFile("c/a.txt", "precious");
  ASSERT_EQ(link(source.Join("c/a.txt").c_str(), target.Join("b.txt").c_str()), 0);
  HostFilePicture before = PictureOf(source, "c/a.txt");
  std::string shown;
  HeadlessAction([&] { shown = ScreenText(27, 12, 25) + "|" + ScreenText(34, 14, 13); });
  HeadlessKeys("x");

  EXPECT_EQ(CopyFile("C:\\A.TXT", GetParam()), CopyResult::Skipped);

  EXPECT_EQ(shown, "Impossible to copy a file|onto itself !");
  EXPECT_EQ(PictureOf(source, "c/a.txt"), before);
  EXPECT_EQ(NamesIn(source, "c"), std::vector<std::string>{"a.txt"});
  EXPECT_TRUE(HeadlessScriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(Destinations, CopyOntoItself,
                         ::testing::Values("C:\\A.TXT", "c:\\.\\a.txt", "Y:\\A.TXT", "Z:\\C\\A.TXT",
                                           "D:\\B.TXT"));

}  // namespace

namespace {

// 200,000 bytes through a buffer of 65,521, where the host has no copy of its own
// between the two drives: three full blocks and one of 3,437.
TEST_F(CopyDrives, A200000ByteFileGoesInFourBlocks) {
  source.MakeFile("f.dat", PatternBytes(200000));
  host::StartCounting();
  host::InjectFault(host::Call::CopyRange, 1, EXDEV);
  host::InjectShortWrite(4, 3437);  // a larger fourth block would take a fifth write
  EXPECT_EQ(RunProgram([] { CopyFile("C:\\F.DAT", "D:\\F.DAT"); }), 0);
  EXPECT_EQ(host::CallCount(host::Call::Write), 4);
  // Four writes of at most 65,521 bytes, the last of at most 3,437, make 200,000
  // only as 3 x 65,521 + 3,437.
  EXPECT_EQ(target.Read("f.dat"), PatternBytes(200000));
}

// A file that takes longer than half a second shows a bar on row 6 of the box,
// drawn again no more often than ten times a second.
TEST_F(CopyDrives, ProgressShowsAfterHalfASecondAtMostTenTimesASecond) {
  SetTextMode();
  SetWindow(3, 11, 77, 17);  // the progress box's inside
  CopyProgress progress;
  StartCopyProgress(progress, 1000);
  UpdateCopyProgress(progress, 100);
  EXPECT_EQ(progress.drawnAt, -1);  // too early

  LocalDateTime now = HeadlessClock();
  now.hundredths = 60;
  HeadlessSetClock(now);
  UpdateCopyProgress(progress, 420);
  EXPECT_EQ(ScreenText(13, 16, 55), std::string(21, '\xDB') + std::string(29, '\xB0') + "  42%");

  now.hundredths = 65;
  HeadlessSetClock(now);
  UpdateCopyProgress(progress, 990);
  EXPECT_EQ(progress.drawnFill, 21);  // within a tenth of a second: not drawn again

  now.hundredths = 70;
  HeadlessSetClock(now);
  UpdateCopyProgress(progress, 1000);
  EXPECT_EQ(ScreenText(13, 16, 55), std::string(50, '\xDB') + " 100%");
  int presented = 0;
  for (const HeadlessEvent& e : HeadlessEvents()) presented += e.kind == HeadlessEvent::Present;
  EXPECT_EQ(presented, 2);  // each drawing was sent at once
}

}  // namespace
