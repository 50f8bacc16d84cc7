#include "directories/tree_view.h"

#include <string>

#include "common/drive_tests.h"
#include "console/colours.h"
#include "console/screen_cover.h"
#include "platform/console/console.h"
#include "platform/pc/keys.h"

namespace {

constexpr char Bar = '\xB3', Tee = '\xC3', Corner = '\xC0', Down = '\xBF';

// The column of a prompt centred on the window: (r - 13) / 2 rounded, r being the
// window's right edge counted from 0.
int PromptColumn() {
  int right = GetWindow().right - 1;
  // Adding 1 before halving rounds a half up; a right edge of 80 gives r = 79 and column 33.
  return (right - 13 + 1) / 2;
}

// False when the key is Esc: the user leaves the view there.
bool PauseForKey() {
  MoveTo(PromptColumn(), TreeRows - 1);
  Write("Press any Key");
  std::uint8_t key = ReadKey();
  DeleteLine();
  return key != Key::Esc;
}

void WriteHeader() {
  SetWindow(1, 1, 80, 25);
  SetForeground(Colour::Yellow);
  SetBackground(Colour::Blue);
  SetWindow(1, 1, 80, 2);
  ClearWindow();
  MoveTo(33, 1);
  WriteLine("Directory TREE");
  WriteChar(static_cast<std::uint8_t>(CurrentDriveLetter()));
  Write(":");
}


}  // namespace

Text TreeLine(const TreeNode* node, const TreeNode* root) {
  std::string text;
  // Goes upwards, putting each ancestor's columns in front; a bar marks an ancestor with siblings
  // still to come. The root's empty name gives one column.
  for (const TreeNode* p = node; p != root && p->parent != nullptr;) {
    p = p->parent;
    std::string level(1 + p->name.Length(), ' ');
    if (p->nextSibling != nullptr) level[0] = Bar;
    text.insert(0, level);
  }
  text += node->nextSibling != nullptr ? Tee : Corner;
  text += node->name.View();
  if (node->firstChild != nullptr) text += Down;
  return text;
}

bool PrintTree(const TreeNode* node, const TreeNode* root, int column, std::uint32_t& counter,
               int rows) {
  const std::uint32_t lastRow = static_cast<std::uint32_t>(rows - 2);
  const std::uint32_t page = static_cast<std::uint32_t>(rows - 3);
  for (; node != nullptr; node = node->nextSibling) {
    MoveTo(column, static_cast<int>(counter < lastRow ? counter : lastRow));
    Write(TreeLine(node, root));
    ++counter;
    if (counter > lastRow) {
      MoveTo(1, 1);
      DeleteLine();
    }
    if ((counter - 1) % page == 0 && !PauseForKey()) return false;
    if (node->firstChild != nullptr && !PrintTree(node->firstChild, root, column, counter, rows)) {
      return false;
    }
  }
  return true;
}

void ShowDirectoryTree() {
  // The whole drive is read before anything is drawn.
  DirectoryTree tree = BuildTree();
  TreeNode* root = tree.Root();
  ScreenCover cover;
  std::uint32_t counter = 1;
  WriteHeader();
  SetWindow(1, 3, 80, 25);
  SetForeground(Colour::White);
  SetBackground(Colour::Black);
  ClearWindow();
  if (!PrintTree(root, root, 1, counter, TreeRows)) return;
  MoveTo(30, 21);
  Write("Press any Key To Exit");
  ReadKey();
}
