// The directory tree of the current drive in memory: one node per directory, read
// depth first from the root, each level in the order MS-DOS lists it.
//
// Symbolic links and the roots of other mounted file systems are not directories of
// this drive's tree: they are passed over, so a walk never loops through a link to
// one of its parents and never wanders onto another file system.
#pragma once

#include <utility>

#include "console/short_text.h"

struct TreeNode {
  TreeNode* firstChild;   // the first of its subdirectories, or null
  TreeNode* parent;       // null for the root only
  TreeNode* nextSibling;  // the following subdirectory of the same parent, or null
  ShortText<12> name;     // the directory's name; empty for the root
};

// A tree of nodes from the heap with one owner: the root and every node below it go
// back when the owner ends or releases it, also when the program halts while the
// tree is read or shown. Moving the owner hands the tree on.
class DirectoryTree {
 public:
  DirectoryTree() = default;
  explicit DirectoryTree(TreeNode* root) : root_(root) {}
  ~DirectoryTree() { Release(); }
  DirectoryTree(DirectoryTree&& other) noexcept : root_(std::exchange(other.root_, nullptr)) {}
  DirectoryTree& operator=(DirectoryTree&&) = delete;

  TreeNode* Root() const { return root_; }
  // Gives back every node now; nothing when the tree is empty.
  void Release();

 private:
  TreeNode* root_ = nullptr;
};

// The root of the current drive with every directory below it. The nodes come from
// the program's heap; one that cannot be had ends the program (fatal error 203).
DirectoryTree BuildTree();

// Reads the subdirectories of `node`, and theirs, into the tree. A directory whose
// search fails, or whose path is longer than MS-DOS allows, has no children. Each
// node is linked into the tree before its own subdirectories are read, so that the
// tree's owner holds every node from the moment it is had.
void ScanChildren(TreeNode* node);
