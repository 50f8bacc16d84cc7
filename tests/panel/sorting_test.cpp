// The four orders, the extension key and the partition sort, down to its order of
// entries with equal keys.
#include "panel/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "panel_fixture.h"

namespace {

// Checks the table sort and its four comparisons by filling the global file table, sorting it and
// reading the result back. Most tests hand their entries to SortedNames, which loads them, sorts
// with one comparison and joins the names into a string, so a wrong order shows up as a text
// difference. The table counts from 1 while the vectors count from 0. Names keep entries with
// equal keys apart, which lets the tests pin down where the sort leaves ties.
class SortingTest : public PanelTest {
 protected:
  // Entries 1..n of the table, named in order.
  static void Load(const std::vector<FileEntry>& entries) {
    // Room is reserved before the first entry is written. The fatal assertion also needs Load to
    // return void.
    ASSERT_TRUE(ReserveFileTable(static_cast<std::uint32_t>(entries.size())));
    for (std::size_t k = 0; k < entries.size(); ++k) FileTable[k + 1] = entries[k];
    FileCount = static_cast<std::uint16_t>(entries.size());
  }
  static std::string Names(int count) {
    std::string names;
    for (int k = 1; k <= count; ++k) names += FileTable[k].name.Str() + " ";
    return names;
  }
  // Reloading on each call matters: where ties end up depends on the starting order, so a second
  // sort must not begin from the first one's result.
  static std::string SortedNames(const std::vector<FileEntry>& entries, CompareOperation compare) {
    Load(entries);
    SortTable(FileTable, static_cast<int>(entries.size()), compare);
    return Names(static_cast<int>(entries.size()));
  }
};

std::vector<FileEntry> Named(std::initializer_list<const char*> names) {
  std::vector<FileEntry> entries;
  for (const char* name : names) entries.push_back(MakeEntry(name, 0));
  return entries;
}

// Packs 1 January at midnight: years since 1980 from bit 9, month from bit 5, then the day, all in
// the upper 16 bits. For 2044 that is 64 << 9 = 0x8000, giving 0x80210000, the first year to set
// bit 31; 2043 gives 0x7E210000. Seven bits hold the year, so 2107 is the last.
std::uint32_t PackedYear(int year) { return static_cast<std::uint32_t>((year - 1980) << 9 | 1 << 5 | 1) << 16; }

TEST_F(SortingTest, NamesCompareByteWiseWithTheirDot) {
  EXPECT_EQ(SortedNames(Named({"A1.TXT", "B", "A.TXT", "A", "AB.C"}), CompareByName), "A A.TXT A1.TXT AB.C B ");
  // A comparison answers true when its first entry belongs after its second: '1' (0x31) is above
  // '.' (0x2E). Equal names answer false.
  EXPECT_TRUE(CompareByName(MakeEntry("A1.TXT", 0), MakeEntry("A.TXT", 0)));
  EXPECT_FALSE(CompareByName(MakeEntry("A.TXT", 0), MakeEntry("A.TXT", 0)));
  // Bytes above 127 are greater than every letter.
  EXPECT_TRUE(CompareByName(MakeEntry("\x80X", 0), MakeEntry("ZZZ", 0)));
}

TEST_F(SortingTest, ExtensionKeyPadsTheExtensionAndAppendsTheBase) {
  EXPECT_EQ(ExtensionKey("README.TXT").Str(), "TXTREADME");
  // The padding to three characters keeps base names out of the extension's columns. A space sorts
  // below the letters, so "B  A" comes before "BATB", and a key with no extension comes before
  // both.
  EXPECT_EQ(ExtensionKey("A.B").Str(), "B  A");
  EXPECT_EQ(ExtensionKey("MAKEFILE").Str(), "   MAKEFILE");
  EXPECT_EQ(ExtensionKey("NOTES.").Str(), "   NOTES");
}

TEST_F(SortingTest, ExtensionOrderPutsFilesWithoutExtensionFirst) {
  EXPECT_EQ(SortedNames(Named({"Z.BAT", "A.COM", "MAKEFILE", "B.BAT", "README.TXT", "A.B"}),
                        CompareByExtension),
            "MAKEFILE A.B B.BAT Z.BAT A.COM README.TXT ");
}

TEST_F(SortingTest, DatesFrom2044OnCountAsNegativeAndComeFirst) {
  std::vector<FileEntry> entries = {MakeEntry("Y2000", 0, 0x20, PackedYear(2000)),
                                    MakeEntry("Y2044", 0, 0x20, PackedYear(2044)),
                                    MakeEntry("Y1980", 0, 0x20, PackedYear(1980)),
                                    MakeEntry("Y2043", 0, 0x20, PackedYear(2043)),
                                    MakeEntry("Y2107", 0, 0x20, PackedYear(2107))};
  EXPECT_EQ(SortedNames(entries, CompareByDate), "Y2044 Y2107 Y1980 Y2000 Y2043 ");
}

TEST_F(SortingTest, SizesCompareAsSixtyFourBitNumbers) {
  // Cut to 32 bits, 4 GB would become 0 and sort before SMALL, and 5 GB would tie with 1 GB.
  std::vector<FileEntry> entries = {MakeEntry("FIVE_GB", 5LL << 30), MakeEntry("ONE_GB", 1LL << 30),
                                    MakeEntry("FOUR_GB", 4LL << 30), MakeEntry("SMALL", 10)};
  EXPECT_EQ(SortedNames(entries, CompareBySize), "SMALL ONE_GB FOUR_GB FIVE_GB ");
}

TEST_F(SortingTest, AnEmptyOrOneEntryTableIsLeftUnchanged) {
  // Two entries in the wrong order are loaded but the count passed is 0, then 1, so a sort that
  // reached past its count would swap them.
  Load(Named({"B", "A"}));
  SortTable(FileTable, 0, CompareByName);
  EXPECT_EQ(Names(2), "B A ");
  SortTable(FileTable, 1, CompareByName);
  EXPECT_EQ(Names(2), "B A ");
}

TEST_F(SortingTest, EqualKeysEndInThePartitionsOwnOrder) {
  // Traced by hand: the middle pivot and the exchange of the outer pair reverse
  // three equal entries, and two.
  std::vector<FileEntry> three = {MakeEntry("A", 7), MakeEntry("B", 7), MakeEntry("C", 7)};
  EXPECT_EQ(SortedNames(three, CompareBySize), "C B A ");
  std::vector<FileEntry> two = {MakeEntry("A", 7), MakeEntry("B", 7)};
  EXPECT_EQ(SortedNames(two, CompareBySize), "B A ");
}

TEST_F(SortingTest, EqualKeysEndInThePartitionsOwnOrderInALongerTable) {
  // Sizes with many repeats, the names telling equal entries apart; the orders were
  // traced through the partition sort (middle pivot, exchange of the outer pair)
  // outside this code. A sort that is stable, or that picks another pivot, differs.
  const int sizes[] = {3, 1, 3, 2, 1, 3, 2, 2, 1, 3, 1, 2, 3, 3, 1, 2, 1};
  std::vector<FileEntry> entries;
  for (int size : sizes) {
    std::string name = "E" + std::to_string(entries.size() + 1);
    // The packed time is the size's parity, so the date order has just two keys: 0 for the five
    // entries of size 2, and 1 for the rest.
    entries.push_back(MakeEntry(name, size, 0x20, static_cast<std::uint32_t>(size % 2)));
  }
  EXPECT_EQ(SortedNames(entries, CompareBySize),
            "E11 E9 E17 E15 E5 E2 E16 E12 E4 E7 E8 E14 E1 E10 E6 E13 E3 ");
  EXPECT_EQ(SortedNames(entries, CompareByDate),
            "E4 E8 E7 E16 E12 E11 E15 E17 E13 E14 E3 E2 E1 E5 E10 E9 E6 ");
}

TEST_F(SortingTest, AFullTableInAnyStartingOrderEndsSortedWithItsEntriesKept) {
  // The fixed seed gives the same sizes on each run, and only 300 different values over the full
  // table force long runs of equal keys.
  std::mt19937 random(2000);
  std::vector<FileEntry> entries;
  for (int k = 1; k <= FileTableSize; ++k) {
    FileEntry entry = MakeEntry("N" + std::to_string(k), static_cast<std::int64_t>(random() % 300));
    entry.selected = k % 3 == 0;  // the whole record travels
    entries.push_back(entry);
  }
  // Random, ascending and descending starts.
  std::vector<std::vector<FileEntry>> starts = {entries, entries, entries};
  std::sort(starts[1].begin(), starts[1].end(), [](auto& a, auto& b) { return a.size < b.size; });
  std::sort(starts[2].begin(), starts[2].end(), [](auto& a, auto& b) { return a.size > b.size; });
  for (const auto& start : starts) {
    Load(start);
    SortTable(FileTable, FileTableSize, CompareBySize);
    int selected = 0;
    for (int k = 1; k <= FileTableSize; ++k) {
      if (k > 1) {
        ASSERT_LE(FileTable[k - 1].size, FileTable[k].size) << "at " << k;
      }
      // The number in the name gives back k, so the mark can be checked against the entry it was
      // set on.
      int number = std::stoi(FileTable[k].name.Str().substr(1));
      EXPECT_EQ(FileTable[k].selected, number % 3 == 0);
      selected += FileTable[k].selected ? 1 : 0;
    }
    // An entry copied over another would still match its own name; the total of marks helps to
    // catch such a loss.
    EXPECT_EQ(selected, FileTableSize / 3);
  }
}

TEST_F(SortingTest, TheSortChoicesPairNamesWithOperations) {
  const std::pair<const char*, CompareOperation> choices[] = {{"Name      ", CompareByName},
                                                              {"Date      ", CompareByDate},
                                                              {"Size      ", CompareBySize},
                                                              {"Extension ", CompareByExtension}};
  // One number from 1 to 4 picks both the label and the comparison, so the two arrays must keep
  // the same order. Labels are padded to ten characters.
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(SortNames[k].Str(), choices[k - 1].first);
    EXPECT_EQ(SortOperations[k], choices[k - 1].second);
  }
}

}  // namespace
