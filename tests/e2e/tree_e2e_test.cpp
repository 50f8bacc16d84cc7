// Journeys under the loader in a terminal: the tree view of a drive with two levels
// and its pages, the tree deletion checked on the host, and the display options.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/journey.h"

namespace {

// 2026-03-04 05:06 UTC and a day later, and so on.
constexpr std::int64_t March4 = 1772600760;
constexpr std::int64_t Day = 86400;

class TreeJourney : public Journey {
 protected:
  // kx at the root of C:, in UTC so that the dates shown are known.
  void StartAtRoot(const std::string& shown) {
    StartLoader("C=" + folder.Path(), folder.Path(), shown, {"TZ=UTC"});
  }

  // The names of the panel's left column, top to bottom, as far as they go.
  std::vector<std::string> LeftColumnNames(int count) {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
      std::string row = session->Row(2 + k);
      std::string name = row.substr(0, 12);
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
    }
    return names;
  }
};

// Rows come back in UTF-8, so the line-drawing characters take three bytes each.
bool StartsWith(const std::string& row, const std::string& start) { return row.rfind(start, 0) == 0; }

TEST_F(TreeJourney, TheTreeOfTwoLevelsPageByPage) {
  // Five directories of four each: 26 lines with the root's, one page and a rest.
  for (char top = 'a'; top <= 'e'; ++top) {
    for (int sub = 1; sub <= 4; ++sub) {
      folder.MakeFolder(std::string("dir") + top + "/sub" + std::to_string(sub));
    }
  }
  folder.MakeFile("marker.txt", "m");
  StartAtRoot("MARKER");
  session->SendKeys({"M-d"});
  ASSERT_TRUE(session->WaitFor("View tree")) << session->Screen();
  session->SendKeys({"v"});
  ASSERT_TRUE(session->WaitFor("Press any Key")) << session->Screen();
  EXPECT_NE(session->Row(1).find("Directory TREE"), std::string::npos) << session->Screen();
  EXPECT_PRED2(StartsWith, session->Row(2), "C:");
  EXPECT_PRED2(StartsWith, session->Row(3), "\u2514\u2510");
  EXPECT_PRED2(StartsWith, session->Row(4), " \u251C" "DIRA\u2510");
  EXPECT_PRED2(StartsWith, session->Row(5), " \u2502    \u251C" "SUB1");
  EXPECT_PRED2(StartsWith, session->Row(8), " \u2502    \u2514" "SUB4");
  EXPECT_PRED2(StartsWith, session->Row(21), " \u2502    \u251C" "SUB2") << session->Screen();  // line 19
  EXPECT_NE(session->Row(23).find("Press any Key"), std::string::npos);
  EXPECT_EQ(session->Row(23).find("To Exit"), std::string::npos);
  session->SendKeys({"x"});
  ASSERT_TRUE(session->WaitFor("Press any Key To Exit")) << session->Screen();
  // The last 19 lines stay: lines 8 to 26, DIRE with its children at the end.
  EXPECT_PRED2(StartsWith, session->Row(17), " \u2514" "DIRE\u2510") << session->Screen();
  EXPECT_PRED2(StartsWith, session->Row(21), "      \u2514" "SUB4");
  session->SendKeys({"x"});
  ASSERT_TRUE(session->WaitFor("MARKER")) << session->Screen();
  EXPECT_EQ(session->Screen().find("Directory TREE"), std::string::npos);
  Quit();
}

TEST_F(TreeJourney, ATreeDeletedAfterBothWarningsWithALinkToAFolderOutsideThatSurvives) {
  TempFolder outside;
  outside.MakeFile("precious/data.txt", "precious\n");
  folder.MakeFile("doomed/a.txt", "a");
  folder.MakeFile("doomed/sub/b.txt", "b");
  folder.MakeFile("keep/k.txt", "k");
  folder.MakeFile("marker.txt", "m");
  ASSERT_EQ(symlink(outside.Join("precious").c_str(), folder.Join("doomed/sub/outlink").c_str()), 0);
  StartAtRoot("MARKER");
  session->SendKeys({"M-d"});
  ASSERT_TRUE(session->WaitFor("Delete a Tree")) << session->Screen();
  session->SendKeys({"t"});
  // The selector lists "\", DOOMED and KEEP.
  ASSERT_TRUE(session->WaitFor("Select a directory")) << session->Screen();
  session->SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session->WaitFor("WATCH-OUT !")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("C:\\DOOMED")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("AND ALL ITS FILES AND SUB-DIRECTORIES")) << session->Screen();
  session->SendKeys({"y"});
  ASSERT_TRUE(session->WaitFor("----- WARNING! -----")) << session->Screen();
  EXPECT_TRUE(folder.Exists("doomed/a.txt"));
  session->SendKeys({"y"});
  EXPECT_TRUE(Eventually([&] { return !folder.Exists("doomed"); }));
  ASSERT_TRUE(session->WaitForGone("DOOMED")) << session->Screen();
  EXPECT_EQ(folder.Read("keep/k.txt"), "k");
  EXPECT_EQ(outside.Read("precious/data.txt"), "precious\n");
  Quit();
}

TEST_F(TreeJourney, FilterSortOrdersAndDates) {
  struct File {
    const char* name;
    int bytes;
    int days;
  };
  // By name A, B, C, D; by date C, A, D, B; by size D, B, A, C; by extension B, D, C, A.
  const File files[] = {{"a.txt", 300, 1}, {"b.bat", 200, 3}, {"c.doc", 400, 0}, {"d.com", 100, 2}};
  for (const File& f : files) {
    folder.MakeFileOfSize(f.name, f.bytes);
    folder.SetModified(f.name, March4 + f.days * Day);
  }
  StartAtRoot("BAT");
  EXPECT_EQ(LeftColumnNames(2), (std::vector<std::string>{"A        TXT", "C        DOC"}));

  struct Order {
    std::vector<std::string> keys;
    const char* name;
    std::vector<std::string> left;  // entries 1 and 3
  };
  const Order orders[] = {
      {{"Right"}, "Date", {"C        DOC", "D        COM"}},
      {{"Right"}, "Size", {"D        COM", "A        TXT"}},
      {{"Right"}, "Extension", {"B        BAT", "C        DOC"}},
      {{"Right", "Left", "Left", "Left"}, "Name", {"A        TXT", "C        DOC"}},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    session->SendKeys({"M-s"});
    ASSERT_TRUE(session->WaitFor("Date/Size")) << session->Screen();
    session->SendKeys({"s"});
    ASSERT_TRUE(session->WaitFor("Select sort-type")) << session->Screen();
    session->SendKeys(order.keys);
    session->SendKeys({"Enter"});
    ASSERT_TRUE(session->WaitFor(std::string("SORT:") + order.name)) << session->Screen();
    EXPECT_EQ(session->Screen().find("Select sort-type"), std::string::npos);
    EXPECT_EQ(LeftColumnNames(2), order.left) << session->Screen();
  }

  session->SendKeys({"M-s"});
  ASSERT_TRUE(session->WaitFor("Date/Size")) << session->Screen();
  session->SendKeys({"d"});
  ASSERT_TRUE(session->WaitFor("Display dates or sizes")) << session->Screen();
  session->SendKeys({"Left", "Enter"});
  ASSERT_TRUE(session->WaitFor("05:06 05/03/2026")) << session->Screen();  // A.TXT, a day on
  EXPECT_NE(session->Row(2).find("05:06 05/03/2026"), std::string::npos) << session->Screen();
  EXPECT_NE(session->Row(3).find("05:06 04/03/2026"), std::string::npos) << session->Screen();

  session->SendKeys({"M-s"});
  ASSERT_TRUE(session->WaitFor("Date/Size")) << session->Screen();
  session->SendKeys({"f"});
  ASSERT_TRUE(session->WaitFor("Type in a new filter")) << session->Screen();
  session->SendKeys({"BSpace", "BSpace", "BSpace"});
  session->Type("*.txt");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("C:\\*.TXT")) << session->Screen();
  EXPECT_EQ(LeftColumnNames(2), (std::vector<std::string>{"A        TXT", ""}));
  EXPECT_EQ(session->Screen().find("DOC"), std::string::npos) << session->Screen();
  Quit();
}

}  // namespace
