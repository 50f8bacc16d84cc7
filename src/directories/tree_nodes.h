// The directory tree of the current drive in memory: one node per directory, read
// depth first from the root, each level in the order MS-DOS lists it.
//
// Symbolic links and the roots of other mounted file systems are not directories of
// this drive's tree: they are passed over, so a walk never loops through a link to
// one of its parents and never wanders onto another file system.
#pragma once

#include "console/short_text.h"

struct TreeNode {
  TreeNode* firstChild;   // the first of its subdirectories, or null
  TreeNode* parent;       // null for the root only
  TreeNode* nextSibling;  // the following subdirectory of the same parent, or null
  ShortText<12> name;     // the directory's name; empty for the root
};

// The root of the current drive with every directory below it. The nodes come from
// the program's heap; one that cannot be had ends the program (fatal error 203).
TreeNode* BuildTree();

// Reads the subdirectories of `node`, and theirs, into the tree. A directory whose
// search fails, or whose path is longer than MS-DOS allows, has no children.
void ScanChildren(TreeNode* node);

// Gives back `root` and every node below it.
void ReleaseTree(TreeNode* root);
