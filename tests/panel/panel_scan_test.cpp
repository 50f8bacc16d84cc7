// Reading the current directory into the table, the refresh, and removing entries.
#include "panel/panel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "panel_fixture.h"
#include "platform/dos/dos_drives.h"
#include "support/tmpfs_folder.h"
#include "platform/dos/dos.h"
#include "panel/selection.h"
#include "platform/pc/heap.h"

namespace {

// Checks how a directory on disk becomes the panel's table, what a refresh leaves on the screen,
// and how an entry is taken out again. A test makes real files in the fixture's folder, calls
// RefreshPanel or ScanDirectory, then reads shared globals such as FileTable, FileCount,
// TotalBytes and LastDosError. The table counts from 1, so its valid entries are 1 to FileCount.
// SetUp runs the base fixture first and then fixes the time zone, because a file time is checked
// as text.
class PanelScanTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The time 783853500 reads as 09:05 only in UTC; tzset then makes the C library take up the
    // new value.
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(PanelScanTest, RefreshReadsFilesOnlyAndSortsThemByName) {
  folder.MakeFileOfSize("zeta.txt", 100);
  folder.MakeFileOfSize("alpha.exe", 2000);
  folder.MakeFileOfSize("run.bat", 30);
  folder.MakeFolder("subdir");
  folder.MakeFileOfSize(".profile", 5);  // hidden: listed all the same
  folder.SetModified("alpha.exe", 783853500);  // 1994-11-03 09:05:00
  RefreshPanel();
  ASSERT_EQ(FileCount, 4);
  // The dot file is hidden, listed under an alias of the platform's making.
  std::string visible;
  int hidden = 0;
  for (int k = 1; k <= FileCount; ++k) {
    const FileEntry& entry = FileTable[k];
    EXPECT_FALSE(entry.selected);
    EXPECT_EQ(entry.attributes & 0x10, 0);
    if ((entry.attributes & 0x02) != 0) {
      ++hidden;
    } else {
      visible += entry.name.Str() + " ";
    }
    if (k > 1) {
      EXPECT_FALSE(CompareByName(FileTable[k - 1], entry));
    }
  }
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(visible, "ALPHA.EXE RUN.BAT ZETA.TXT ");
  EXPECT_EQ(TotalBytes, 2135);
  EXPECT_EQ(LastDosError, dos::NoMoreFiles.Number());
  EXPECT_EQ(CursorIndex, 1);
  EXPECT_EQ(FirstShown, 1);
  EXPECT_EQ(SelectedBytes, 0);
  int at = 1;
  while (at < FileCount && !(FileTable[at].name == "ALPHA.EXE")) ++at;
  const FileEntry& alpha = FileTable[at];
  ASSERT_EQ(alpha.name.Str(), "ALPHA.EXE");
  EXPECT_EQ(alpha.size, 2000);
  EXPECT_EQ(alpha.colour, 10);
  EXPECT_EQ(alpha.attributes, 0x20);
  EXPECT_EQ(DateTimeText(alpha.time).Str(), "09:05 03/11/1994");
  for (int k = 1; k <= FileCount; ++k) {
    if (FileTable[k].name == "RUN.BAT") {
      EXPECT_EQ(FileTable[k].colour, 9);
    }
    if (FileTable[k].name == "ZETA.TXT") {
      EXPECT_EQ(FileTable[k].colour, 7);
    }
  }
  // The panel and the bottom lines were drawn, and the panel window is current.
  std::string page = ScreenRowText(2) + ScreenRowText(3);
  EXPECT_NE(page.find("ALPHA    EXE  A...       2000 bytes"), std::string::npos);
  EXPECT_EQ(ScreenText(1, 24, 21), "       2 Ko in C:\\*.*");
  EXPECT_EQ(ScreenText(47, 25, 15), "SORT:Name      ");
  WindowRect window = GetWindow();
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(window.bottom, 23);
}

TEST_F(PanelScanTest, ThePatternChoosesTheFiles) {
  folder.MakeFile("a.txt");
  folder.MakeFile("b.exe");
  folder.MakeFile("c.txt");
  FileFilter = "*.TXT";
  RefreshPanel();
  ASSERT_EQ(FileCount, 2);
  EXPECT_EQ(FileTable[1].name.Str(), "A.TXT");
  EXPECT_EQ(FileTable[2].name.Str(), "C.TXT");
  EXPECT_NE(ScreenRowText(24).find("C:\\*.TXT"), std::string::npos);
}

TEST_F(PanelScanTest, NoMatchLeavesAnEmptyTableAndTheFindError) {
  folder.MakeFolder("only-a-folder");
  RefreshPanel();
  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(CursorIndex, 0);
  EXPECT_EQ(FirstShown, 0);
  EXPECT_EQ(TotalBytes, 0);
  EXPECT_EQ(LastDosError, dos::NoMoreFiles.Number());
  EXPECT_EQ(ScreenRowText(2), std::string(80, ' '));

  FileFilter = "NOWHERE\\*.*";  // a directory that does not exist
  RefreshPanel();
  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(LastDosError, dos::PathNotFound.Number());
}

TEST_F(PanelScanTest, ScanStartsOverAndTakesTheMaskItIsGiven) {
  folder.MakeFile("one.txt");
  folder.MakeFolder("sub");
  FileTable[5] = MakeEntry("OLD.TXT", 1);
  std::uint16_t count = 99;
  ScanDirectory(count, 0x37, "*.*");  // directories too
  ASSERT_EQ(count, 2);
  EXPECT_EQ(FileTable[1].name.Str(), "ONE.TXT");
  EXPECT_EQ(FileTable[2].name.Str(), "SUB");
  EXPECT_EQ(FileTable[2].attributes & 0x10, 0x10);
}

TEST_F(PanelScanTest, EveryFileOfAFolderBeyondTheFirstBlockIsInTableAndTotal) {
  for (int k = 1; k <= 3001; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d.txt", k);
    folder.MakeFileOfSize(name, k == 3001 ? 1000 : 1);
  }
  RefreshPanel();
  EXPECT_EQ(FileCount, 3001);
  EXPECT_EQ(FilesLeftOut, 0u);
  EXPECT_EQ(TotalBytes, 4000);
  EXPECT_EQ(FileTable[3001].name.Str(), "F3001.TXT");
}

// Makes `count` files of one byte, f00001.txt on, straight on the host.
void MakeManyFiles(const TempFolder& folder, int count) {
  for (int k = 1; k <= count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d.txt", k);
    int fd = open(folder.Join(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);
  }
}

// As many entries as FileCount counts: 65,535 in the table, the rest counted and
// named on the totals line; marks and totals reach every entry held.
TEST_F(PanelScanTest, AFolderBeyondSixtyFiveThousandFilesFillsTheTableAndSaysWhatIsLeftOut) {
  // On a tmpfs where one can be had: the disk takes seconds to make and remove them.
  TmpfsFolder memory(std::int64_t{1} << 30);  // a page for each file
  const TempFolder& files = memory.Mounted() ? memory.Folder() : folder;
  ASSERT_TRUE(dos::ConfigureDrives("C=" + files.Path(), files.Path()));
  MakeManyFiles(files, FileTableSize + 2);
  // Beyond the table too: what the count must leave out (a directory, a link to
  // one) and a broken link, which shows as a file.
  ASSERT_EQ(mkdir(files.Join("zdir").c_str(), 0755), 0);
  ASSERT_EQ(symlink(files.Join("zdir").c_str(), files.Join("zlink").c_str()), 0);
  ASSERT_EQ(symlink(files.Join("nowhere").c_str(), files.Join("zbroken").c_str()), 0);
  RefreshPanel();
  EXPECT_EQ(FileCount, FileTableSize);
  EXPECT_EQ(FilesLeftOut, 3u);
  EXPECT_EQ(TotalBytes, FileTableSize);
  EXPECT_EQ(FileTable[FileTableSize].name.Str(), "F65535.TXT");
  EXPECT_NE(ScreenRowText(24).find("+3 not shown"), std::string::npos) << ScreenRowText(24);
  SelectAll();
  EXPECT_EQ(SelectedBytes, FileTableSize);
  EXPECT_TRUE(FileTable[1].selected && FileTable[FileTableSize].selected);
}

// A heap too small for every entry: the table takes what it can and leaves the
// boxes their room; what it could not hold is counted, and the panel still works.
TEST_F(PanelScanTest, AHeapTooSmallForTheFolderHoldsWhatFitsAndCountsTheRest) {
  MakeManyFiles(folder, 3000);
  constexpr std::size_t capacity = 64 * 1024;
  setenv("KX_HEAP", std::to_string(capacity).c_str(), 1);
  ResetPanelState();
  ResetHeap(0);
  RefreshPanel();
  unsetenv("KX_HEAP");
  EXPECT_GT(FileCount, 1000);
  EXPECT_LT(FileCount, 3000);
  EXPECT_EQ(FileCount + FilesLeftOut, 3000u);
  EXPECT_GE(MaxAvail(), HeapLeftBesideTable) << "room for the boxes of a command";
  EXPECT_NE(ScreenRowText(24).find("+" + std::to_string(FilesLeftOut) + " not shown"), std::string::npos)
      << ScreenRowText(24);
  ReleaseFileTable();
  ResetHeap(0);
}

// A page has 22 lines of two entries, filled across, so entries 43 and 44 share its last line and
// 45 is left for the next page.
TEST_F(PanelScanTest, FortyFiveFilesFillOnePageAndOneMore) {
  for (int k = 1; k <= 45; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d", k);
    folder.MakeFile(name);
  }
  RefreshPanel();
  ASSERT_EQ(FileCount, 45);
  EXPECT_EQ(LastShown(), 44);
  EXPECT_EQ(ShownBaseName(41, 22), "F44     ");
  EXPECT_EQ(ScreenRowText(24).substr(0, 8), "       0");
}

// The cursor and the total are not RemoveEntry's to change: CursorIndex stays at 5 though four
// entries are left, and TotalBytes still includes the removed file. Bringing both up to date falls
// to the caller.
TEST_F(PanelScanTest, RemoveEntryClosesTheGapAndLeavesTheRestAlone) {
  FillTable(5);
  CursorIndex = 5;
  TotalBytes = 15;
  RemoveEntry(2);
  ASSERT_EQ(FileCount, 4);
  EXPECT_EQ(FileTable[1].name.Str(), "F0001.TXT");
  EXPECT_EQ(FileTable[2].name.Str(), "F0003.TXT");
  EXPECT_EQ(FileTable[4].name.Str(), "F0005.TXT");
  EXPECT_EQ(CursorIndex, 5);
  EXPECT_EQ(TotalBytes, 15);
  RemoveEntry(4);  // the last one
  EXPECT_EQ(FileCount, 3);
  RemoveEntry(0);  // outside the table: nothing
  RemoveEntry(9);
  EXPECT_EQ(FileCount, 3);
  FileCount = 0;
  // In an empty table even index 1 is outside, so the count must stay at 0.
  RemoveEntry(1);
  EXPECT_EQ(FileCount, 0);
}

}  // namespace
