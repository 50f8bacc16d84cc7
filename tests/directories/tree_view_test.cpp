// The tree view: the nodes read from the drive, the lines that draw them, and the
// pages with their prompts.
#include "directories/tree_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "directories/tree_fixture.h"
#include "platform/dos/dos.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "platform/pc/keys.h"

namespace {

// Screen rows of the tree area's rows 1, 20 and 21.
constexpr int TreeTop = 3, ScrollRow = 22, PromptRow = 23;

// The nodes of a small tree made by hand, in pre-order, with their lines' texts.
struct HandTree {
  // The root has an empty name and stands outside nodes, so count covers only the directories
  // added below it.
  TreeNode root{nullptr, nullptr, nullptr, ""};
  // Room for eight directories, each Add taking the next slot. The links are plain addresses into
  // this array, so a HandTree must stay where it was built: a copy would still point into the
  // first one.
  TreeNode nodes[8];
  int count = 0;
  // Appends the node as the last child of its parent, so siblings stand in the order of the calls.
  // A parent has to be added before its children.
  TreeNode* Add(TreeNode* parent, const char* name) {
    TreeNode* node = &nodes[count++];
    *node = TreeNode{nullptr, parent, nullptr, name};
    // A pointer to the link rather than to the node lets one store serve both cases: a first child
    // goes into parent->firstChild, a later one into the last sibling's nextSibling.
    TreeNode** link = &parent->firstChild;
    while (*link != nullptr) link = &(*link)->nextSibling;
    *link = node;
    return node;
  }
};

// The names of the nodes in pre-order, each indented by its depth.
void Outline(const TreeNode* node, int depth, std::vector<std::string>& out) {
  // Siblings are walked by the loop and only children by recursion, so 300 directories side by
  // side need no deeper stack than one.
  for (; node != nullptr; node = node->nextSibling) {
    out.push_back(std::string(static_cast<std::size_t>(depth), ' ') + node->name.Str());
    Outline(node->firstChild, depth + 1, out);
  }
}

class TreeViewTest : public PanelTest {
 protected:
  // The heap is reset for each test to 1 MiB, the figure that the MaxAvail checks compare with
  // afterwards.
  void SetUp() override {
    PanelTest::SetUp();
    ResetHeap(1u << 20);
  }

  std::vector<std::string> ReadOutline() {
    DirectoryTree tree = BuildTree();
    std::vector<std::string> out;
    Outline(tree.Root()->firstChild, 0, out);
    tree.Release();
    EXPECT_EQ(MaxAvail(), 1u << 20) << "every node is given back";
    return out;
  }

  // Directories D001 .. D<count> in the root.
  void MakeFlatDrive(int count) {
    // Zero padding makes the alphabetical order the numeric one, which the page tests count on to
    // tell which name stands on which line.
    for (int k = 1; k <= count; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "d%03d", k);
      folder.MakeFolder(name);
    }
  }
};

TEST_F(TreeViewTest, LinesOfTheExampleDrive) {
  HandTree tree;
  TreeNode* dos = tree.Add(&tree.root, "DOS");
  TreeNode* sub1 = tree.Add(dos, "SUB1");
  TreeNode* sub2 = tree.Add(dos, "SUB2");
  TreeNode* utils = tree.Add(&tree.root, "UTILS");
  TreeNode* tools = tree.Add(utils, "TOOLS");
  TreeNode* bin = tree.Add(tools, "BIN");
  const TreeNode* root = &tree.root;
  // A line ends in \xBF only when its directory has children; the childless root further down is
  // \xC0 alone.
  EXPECT_EQ(TreeLine(root, root), "\xC0\xBF");
  // The literal is split because D is a hex digit: unsplit, the escape \xC3 would swallow it. The
  // same goes for the B of BIN, while the S of SUB1 and the U of UTILS end the escape by
  // themselves.
  EXPECT_EQ(TreeLine(dos, root), " \xC3" "DOS\xBF");
  // Each level above takes one column for its bar and as many blanks as its name has letters.
  // Under DOS that is the leading blank, \xB3 and three blanks before the branch.
  EXPECT_EQ(TreeLine(sub1, root), " \xB3   \xC3SUB1");
  EXPECT_EQ(TreeLine(sub2, root), " \xB3   \xC0SUB2");
  EXPECT_EQ(TreeLine(utils, root), " \xC0UTILS\xBF");
  // Below a last child its column carries a blank, not a bar.
  EXPECT_EQ(TreeLine(tools, root), "       \xC0TOOLS\xBF");
  // Thirteen blanks: the leading one, 1 + 5 for UTILS and 1 + 5 for TOOLS, both being last
  // children.
  EXPECT_EQ(TreeLine(bin, root), "             \xC0" "BIN");

  HandTree bare;
  EXPECT_EQ(TreeLine(&bare.root, &bare.root), "\xC0");
}

TEST_F(TreeViewTest, TheTreeHoldsEveryDirectoryAndNoLinkOrFile) {
  folder.MakeFolder("dos/sub1");
  folder.MakeFolder("dos/sub2/deep");
  folder.MakeFolder("utils");
  folder.MakeFile("utils/readme.txt", "x");
  folder.MakeFile("file.txt", "x");
  folder.MakeFolder(".hidden");
  folder.MakeFolder("system");
  bool stored = StoreDosAttributes(folder.Join("system"), "0x4");
  TempFolder outside;
  outside.MakeFolder("elsewhere");
  ASSERT_EQ(symlink(outside.Path().c_str(), folder.Join("dos/outlink").c_str()), 0);
  ASSERT_EQ(symlink("..", folder.Join("dos/sub1/loop").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", folder.Join("dangling").c_str()), 0);

  std::vector<std::string> outline = ReadOutline();
  ASSERT_FALSE(outline.empty());
  // The hidden directory goes under its alias; the rest in the host's order.
  EXPECT_EQ(outline[0].substr(0, 1), "H") << outline[0];
  outline.erase(outline.begin());
  EXPECT_EQ(outline, (std::vector<std::string>{"DOS", " SUB1", " SUB2", "  DEEP", "SYSTEM", "UTILS"}));
  if (stored) {
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("\\SYSTEM", dos::AnyFile, rec), dos::NoError);
    EXPECT_EQ(rec.attr & dos::SysFile, dos::SysFile);
  }
}

TEST_F(TreeViewTest, TheViewShowsHeaderTreeAndExitPromptThenGivesTheScreenBack) {
  folder.MakeFolder("dos/sub1");
  folder.MakeFolder("dos/sub2");
  folder.MakeFolder("utils");
  // Dots in all cells and a window and cursor away from their usual places make it visible if the
  // view fails to restore any of them.
  FillScreen('.', 0x07);
  SetWindow(1, 2, 80, 23);
  MoveTo(4, 5);
  std::string before = WholeScreen();
  std::vector<std::string> rows;
  // The action is queued ahead of the key, so it runs while the view waits at its prompt; after
  // ShowDirectoryTree returns, the tree is no longer on the screen.
  HeadlessAction([&rows] {
    for (int row = 1; row <= 25; ++row) rows.push_back(TrimmedRow(row));
    // Column 33 holds the title's first letter, after 32 blanks. Column 80 of row 2 is blank, so
    // its colour shows that the header is painted over the full width.
    EXPECT_EQ(CellAttr(33, 1), 0x1E) << "yellow on blue header";
    EXPECT_EQ(CellAttr(80, 2), 0x1E);
    EXPECT_EQ(CellAttr(1, TreeTop), 0x0F) << "white on black tree";
  });
  HeadlessKeys("x");
  ShowDirectoryTree();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], std::string(32, ' ') + "Directory TREE");
  EXPECT_EQ(rows[1], "C:");
  EXPECT_EQ(rows[2], "\xC0\xBF");
  EXPECT_EQ(rows[3], " \xC3" "DOS\xBF");
  EXPECT_EQ(rows[4], " \xB3   \xC3SUB1");
  EXPECT_EQ(rows[5], " \xB3   \xC0SUB2");
  EXPECT_EQ(rows[6], " \xC0UTILS");
  for (int row = 8; row <= 22; ++row) EXPECT_EQ(rows[row - 1], "") << row;
  EXPECT_EQ(rows[PromptRow - 1], std::string(29, ' ') + "Press any Key To Exit");
  EXPECT_EQ(WholeScreen(), before);
  WindowRect window = GetWindow();
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(window.bottom, 23);
  EXPECT_EQ(CursorX(), 4);
  EXPECT_EQ(CursorY(), 5);
  EXPECT_EQ(MaxAvail(), 1u << 20);
}

// Ctrl+Break at the page prompt or at the exit prompt ends the program; the
// tree's nodes still come back to the heap.
TEST_F(TreeViewTest, CtrlBreakAtAPromptGivesTheNodesBack) {
  MakeFlatDrive(25);
  for (int keysBefore : {0, 1}) {
    HeadlessKeys(std::string(static_cast<std::size_t>(keysBefore), 'x'));
    HeadlessBreak();
    EXPECT_EQ(RunProgram([] { ShowDirectoryTree(); }), 255);
    EXPECT_EQ(MaxAvail(), 1u << 20) << keysBefore << " pages turned";
    ResetHeap(1u << 20);
  }
}

TEST_F(TreeViewTest, ADriveWithoutSubdirectoriesShowsTheRootLineAlone) {
  folder.MakeFile("only.txt", "x");
  std::vector<std::string> rows;
  HeadlessAction([&rows] {
    for (int row = TreeTop; row <= 25; ++row) rows.push_back(TrimmedRow(row));
  });
  HeadlessKeys("x");
  ShowDirectoryTree();
  // Rows 3 to 25 make 23 entries, so index 20 is screen row 23, the prompt's.
  ASSERT_EQ(rows.size(), 23u);
  EXPECT_EQ(rows[0], "\xC0");
  for (int k = 1; k < 20; ++k) EXPECT_EQ(rows[k], "") << k;
  EXPECT_EQ(rows[20], std::string(29, ' ') + "Press any Key To Exit");
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(TreeViewTest, NineteenLinesFillOnePageAndAskForAKeyBeforeTheExitPrompt) {
  MakeFlatDrive(18);  // the root line and 18 directories
  std::vector<std::string> first, second;
  HeadlessAction([&first] {
    for (int row = TreeTop; row <= 25; ++row) first.push_back(TrimmedRow(row));
  });
  HeadlessKeys("a");
  HeadlessAction([&second] {
    for (int row = TreeTop; row <= 25; ++row) second.push_back(TrimmedRow(row));
  });
  HeadlessKeys("b");
  ShowDirectoryTree();
  EXPECT_TRUE(HeadlessScriptEmpty()) << "two keys: the page's and the exit's";
  ASSERT_EQ(first.size(), 23u);
  EXPECT_EQ(first[0], "\xC0\xBF");
  EXPECT_EQ(first[1], " \xC3" "D001");
  EXPECT_EQ(first[18], " \xC0" "D018");
  EXPECT_EQ(first[19], "");
  EXPECT_EQ(first[20], std::string(32, ' ') + "Press any Key");
  EXPECT_EQ(second[18], " \xC0" "D018") << "the page stays";
  EXPECT_EQ(second[20], std::string(29, ' ') + "Press any Key To Exit");
}

TEST_F(TreeViewTest, ABigTreeIsShownWholeEveryNineteenLines) {
  constexpr int Directories = 300;  // 301 lines: more than an 8-bit counter holds
  MakeFlatDrive(Directories);
  std::vector<std::vector<std::string>> pages;
  auto look = [&pages] {
    std::vector<std::string> page;
    for (int row = TreeTop; row <= 25; ++row) page.push_back(TrimmedRow(row));
    pages.push_back(page);
  };
  // 301 / 19 is 15, with 16 lines left over for the last page.
  const int prompts = 301 / 19;  // after lines 19, 38, ..., 285
  // Runs 16 times: 15 page prompts and the exit prompt, each with a look at the screen before its
  // key.
  for (int k = 0; k <= prompts; ++k) {
    HeadlessAction(look);
    HeadlessKeys("k");
  }
  ShowDirectoryTree();
  EXPECT_TRUE(HeadlessScriptEmpty());
  ASSERT_EQ(pages.size(), static_cast<std::size_t>(prompts + 1));
  auto lineText = [](int line) {
    if (line == 1) return std::string("\xC0\xBF");
    char text[24];
    std::snprintf(text, sizeof text, " %cD%03d", line == Directories + 1 ? '\xC0' : '\xC3', line - 1);
    return std::string(text);
  };
  for (int p = 0; p < prompts; ++p) {
    SCOPED_TRACE(p);
    for (int row = 1; row <= 19; ++row) EXPECT_EQ(pages[p][row - 1], lineText(19 * p + row));
    EXPECT_EQ(pages[p][ScrollRow - TreeTop], "");
    EXPECT_EQ(pages[p][PromptRow - TreeTop], std::string(32, ' ') + "Press any Key");
  }
  // The last 19 lines stay in rows 1 to 19 with the exit prompt below.
  const std::vector<std::string>& last = pages.back();
  for (int row = 1; row <= 19; ++row) EXPECT_EQ(last[row - 1], lineText(301 - 19 + row));
  EXPECT_EQ(last[PromptRow - TreeTop], std::string(29, ' ') + "Press any Key To Exit");
}

// A big drive's tree (the whole root file system, say) is hundreds of pages: Esc at
// any page's prompt leaves the view at once, and the screen comes back.
TEST_F(TreeViewTest, EscAtAPagesPromptLeavesTheView) {
  MakeFlatDrive(100);
  std::string before = ScreenRowText(TreeTop);
  HeadlessKeys("k");     // the first page
  HeadlessKeys("\x1b");  // the second: no further page, no exit prompt
  ShowDirectoryTree();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(ScreenRowText(TreeTop), before);
}

// Nineteen lines bring two prompts, yet a single key is queued. An extended key is read as two
// codes, a zero and then the scan code, and each prompt takes one of them.
TEST_F(TreeViewTest, AnExtendedKeyAnswersThisPromptAndTheNext) {
  MakeFlatDrive(18);
  HeadlessExtendedKey(Scan::Down);
  ShowDirectoryTree();
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(TreeViewTest, ALineLongerThanTheWindowGoesOnInTheNextRow) {
  // Seven levels of twelve-character names: deeper than MS-DOS paths reach, so
  // made by hand. The last line is 1 + 6 * 13 + 1 + 12 = 92 columns.
  TreeNode nodes[8];
  nodes[0] = TreeNode{nullptr, nullptr, nullptr, ""};
  // Each node is the only child of the one before, so all seven are last children and their
  // columns carry blanks.
  for (int k = 1; k <= 7; ++k) {
    nodes[k] = TreeNode{nullptr, &nodes[k - 1], nullptr, "ABCDEFGH.IJK"};
    nodes[k - 1].firstChild = &nodes[k];
  }
  SetWindow(1, 3, 80, 25);
  ClearWindow();
  std::uint32_t counter = 1;
  // The counter advances once per directory line, not per screen row: eight lines take it from 1
  // to 9, although the last one fills two rows.
  PrintTree(&nodes[0], &nodes[0], 1, counter, TreeRows);
  EXPECT_EQ(counter, 9u);
  std::string line7 = TreeLine(&nodes[7], &nodes[0]).Str();
  ASSERT_EQ(line7.size(), 92u);
  EXPECT_EQ(ScreenRowText(TreeTop + 7), line7.substr(0, 80));
  EXPECT_EQ(TrimmedRow(TreeTop + 8), line7.substr(80));
}

}  // namespace
