// The texts of an entry line: padded name parts, attributes, date and time, size,
// the colour class, and the current directory's text.
#include "panel/entry_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "panel_fixture.h"
#include "platform/dos/dos.h"

namespace {

// The inherited set-up makes the temporary folder drive C: with its root current, which the name
// and directory tests rely on, since relative names are expanded against the current directory.
// The other tests pass plain values and compare the returned text or number.
class EntryTextsTest : public PanelTest {};

struct NameCase {
  const char* name;
  const char* base;
  const char* extension;
};

TEST_F(EntryTextsTest, NamePartsArePaddedFromTheExpandedLastComponent) {
  folder.MakeFolder("work/sub");
  // With \WORK\SUB current, ".." expands to C:\WORK and "." to C:\WORK\SUB. SUB2 followed by four
  // steps up uses up SUB2, SUB and WORK, and the fourth stays at the root.
  ASSERT_EQ(dos::ChangeDirectory("C:\\WORK\\SUB"), dos::NoError);
  const NameCase cases[] = {
      {"readme.txt", "README  ", "TXT"},
      {"MAKEFILE", "MAKEFILE", "   "},       // no dot
      {"NOTES.", "NOTES   ", "   "},         // a final dot, nothing after it
      {"ARCHIVE.TARGZ", "ARCHIVE ", "TAR"},  // extension cut to 3
      {"verylongname.c", "VERYLONG", "C  "}, // base cut to 8
      {"a.b.c", "A       ", "B.C"},          // split at the first dot
      {"C:\\DOS\\..\\TOOLS\\x.exe", "X       ", "EXE"},
      {"..\\up.bat", "UP      ", "BAT"},     // relative, above the current directory
      {"..", "WORK    ", "   "},             // the parent's own name
      {".", "SUB     ", "   "},             // the current directory's own name
      {"SUB2\\..\\..\\..\\..\\TOP.COM", "TOP     ", "COM"},  // never above the root
      {"C:\\", "        ", "   "},           // a root has no last component
      {"d:/x/y/file.dat", "FILE    ", "DAT"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PaddedBaseName(c.name).Str(), c.base);
    EXPECT_EQ(PaddedExtension(c.name).Str(), c.extension);
  }
}

TEST_F(EntryTextsTest, AttributeTextShowsArchiveReadOnlyHiddenSystem) {
  // The bits are 01 read-only, 02 hidden, 04 system, 10 directory and 20 archive. DIR appears when
  // the directory bit stands alone; with archive or read-only beside it (30, 11) the letters win.
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x00, "...."}, {0x20, "A..."}, {0x01, ".R.."}, {0x02, "..H."}, {0x04, "...S"},
      {0x27, "ARHS"}, {0x10, "DIR "}, {0x30, "A..."}, {0x11, ".R.."}, {0x08, "...."},
  };
  for (auto [attributes, text] : cases) {
    SCOPED_TRACE(attributes);
    EXPECT_EQ(AttributeText(attributes).Str(), text);
  }
}

// Packs a DOS date into the high word and the time into the low one, with seconds halved. For
// 1994-11-03 09:05:58 the date is 14 << 9 | 11 << 5 | 3 = 1D63 hex and the time 9 << 11 | 5 << 5 |
// 29 = 48BD hex. Nothing is masked, so the year must lie in 1980 to 2107.
std::uint32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  std::uint32_t time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return date << 16 | time;
}

TEST_F(EntryTextsTest, DateTimeTextHasTwoDigitFieldsAndAFourDigitYear) {
  EXPECT_EQ(DateTimeText(Packed(1994, 11, 3, 9, 5, 58)).Str(), "09:05 03/11/1994");
  EXPECT_EQ(DateTimeText(Packed(1980, 1, 1, 0, 0, 0)).Str(), "00:00 01/01/1980");
  // 2107 is 1980 + 127, the most the seven year bits hold; it also sets the top bit of the packed
  // value.
  EXPECT_EQ(DateTimeText(Packed(2107, 12, 31, 23, 59, 58)).Str(), "23:59 31/12/2107");
}

TEST_F(EntryTextsTest, SizeTextIsRightAlignedInTenAndWidensForLongNumbers) {
  EXPECT_EQ(SizeText(1234).Str(), "      1234 bytes");
  EXPECT_EQ(SizeText(0).Str(), "         0 bytes");
  EXPECT_EQ(SizeText(9999999999).Str(), "9999999999 bytes");
  EXPECT_EQ(SizeText(12345678901).Str(), "12345678901 bytes");  // 5 GiB and more
  EXPECT_EQ(SizeText(123456789012345678).Str(), "123456789012345678 bytes");
}

TEST_F(EntryTextsTest, SizeTextWithinTakesTheFirstUnitThatFits) {
  const struct {
    std::int64_t size;
    int width;
    const char* text;
  } cases[] = {
      {1234, 21, "      1234 bytes"},
      {123456789012345, 21, "123456789012345 bytes"},  // exactly fits
      {1234567890123456, 21, "1205632705198 Ko"},
      {INT64_MAX, 21, "9007199254740991 Ko"},
      {INT64_MAX, 16, "8796093022207 Mo"},
      {INT64_MAX, 13, "8589934591 Go"},
  };
  // The width counts the unit as well. 1234567890123456 has 16 digits and " bytes" makes 22, one
  // too many for 21, so it is divided by 1024 and the fraction is cut off, not rounded.
  for (const auto& c : cases) EXPECT_EQ(SizeTextWithin(c.size, c.width).Str(), c.text) << c.size;
}

TEST_F(EntryTextsTest, AddBytesHoldsAtTheLargestNumber) {
  EXPECT_EQ(AddBytes(5, 7), 12);
  EXPECT_EQ(AddBytes(INT64_MAX - 1, 1), INT64_MAX);
  // A plain signed sum would overflow here, which is undefined in C++, so the result has to stop
  // at the maximum.
  EXPECT_EQ(AddBytes(INT64_MAX, INT64_MAX), INT64_MAX);
}

// EXE starts at place 1 of EXECOMBAT, COM at 4 and BAT at 7, and places 1-3, 4-6 and 7 give
// classes 1, 2 and 3. That is why XEC at place 2 counts as 1 and OMB at place 5 as 2. EX and B
// occur in the word too but get 0, as they are shorter than three letters.
TEST_F(EntryTextsTest, ColourClassComesFromThePlaceInExecombat) {
  const std::pair<const char*, int> cases[] = {
      {"A.EXE", 1}, {"A.COM", 2}, {"A.BAT", 3}, {"A.XEC", 1}, {"A.ECO", 1},
      {"A.OMB", 2}, {"A.MBA", 2}, {"A.EX", 0},  {"A.B", 0},   {"MAKEFILE", 0},
      {"A.TXT", 0}, {"a.exe", 1}, {"A.", 0},
  };
  for (auto [name, colourClass] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ColourClass(name), colourClass);
  }
  EXPECT_EQ(ColourTable[ColourClass("X.EXE")], 10);
  EXPECT_EQ(ColourTable[ColourClass("X.BAT")], 9);
  EXPECT_EQ(ColourTable[ColourClass("X.EX")], 7);
}

TEST_F(EntryTextsTest, CurrentDirectoryTextOfARootAndOfASubdirectory) {
  // A root keeps its backslash, while a subdirectory's text ends without one.
  EXPECT_EQ(CurrentDirectoryText().Str(), "C:\\");
  folder.MakeFolder("tools/util");
  ASSERT_EQ(dos::ChangeDirectory("\\TOOLS\\UTIL"), dos::NoError);
  EXPECT_EQ(CurrentDirectoryText().Str(), "C:\\TOOLS\\UTIL");
}

TEST_F(EntryTextsTest, CurrentDirectoryTextOfAnotherDrive) {
  TempFolder other;
  other.MakeFolder("data");
  // The second argument is a host folder that selects both the current drive and its directory:
  // data lies under D:'s folder, so D:\DATA becomes current although C: is listed first.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ";D=" + other.Path(), other.Join("data")));
  EXPECT_EQ(CurrentDirectoryText().Str(), "D:\\DATA");
}

}  // namespace
