// The tree view of the Directories menu: every directory of the current drive drawn
// with line-drawing characters, one per line, page by page. Nothing changes on the
// disk or in the panel; the screen is given back afterwards.
#pragma once

#include <cstdint>

#include "console/short_text.h"
#include "core/command_row.h"
#include "directories/tree_nodes.h"

// The rows value of the view: pages of rows - 3 = 19 lines, written on rows 1 to
// rows - 2 of the tree area.
inline constexpr int TreeRows = 22;

// The command: reads the whole drive, then shows it until a key is pressed after
// its last page, or Esc at any page.
void ShowDirectoryTree();

inline constexpr CommandRow ShowDirectoryTreeRow = {
    .item = "(V)iew tree", .enabled = EnabledWhen::DriveReadable, .run = ShowDirectoryTree};

// The line that draws `node`: a column per ancestor level for its bar or blank, as
// many blanks as the ancestor's name is long, then the branch and the name, and a
// corner when the node has children.
Text TreeLine(const TreeNode* node, const TreeNode* root);

// Writes `node`, its following siblings and all their descendants in pre-order,
// pausing with "Press any Key" after every rows - 3 lines. `counter` is the lines
// written so far plus one; it is as wide as the tree may be long, so a big tree is
// shown whole with the same paging. False when the user left with Esc at a pause:
// nothing more is written.
bool PrintTree(const TreeNode* node, const TreeNode* root, int column, std::uint32_t& counter,
               int rows);
