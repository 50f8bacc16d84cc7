#include "directories/tree_nodes.h"

#include <new>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/heap.h"

namespace {

// The longest search path: the deepest directory path MS-DOS takes after the drive,
// a backslash and "*.*". A deeper directory cannot be searched, so it is never cut
// to a shorter path, which would name another directory.
constexpr std::size_t SearchPathLimit = 1 + dos::DosPathLimit + 4;

TreeNode* NewNode(TreeNode* parent, std::string_view name) {
  void* block = GetMem(sizeof(TreeNode));
  return new (block) TreeNode{nullptr, parent, nullptr, name};
}

// "\DOS\UTIL\*.*" for the node UTIL below DOS; "\*.*" for the root. The paths are
// relative to the current drive; its current directory plays no part.
bool SearchPathOf(const TreeNode* node, std::string& path) {
  path = "\\*.*";
  for (const TreeNode* p = node; p->parent != nullptr; p = p->parent) {
    path.insert(0, "\\" + p->name.Str());
    if (path.size() > SearchPathLimit) return false;
  }
  return true;
}

bool IsTreeDirectory(const dos::SearchRec& entry) {
  if ((entry.attr & dos::Directory) == 0 || entry.isLink || entry.isMountRoot) return false;
  std::string_view name(entry.name);
  return name != "." && name != "..";
}

void FreeNode(TreeNode* node) {
  node->~TreeNode();
  FreeMem(node, sizeof(TreeNode));
}

// Gives back `first`, its following siblings and everything below them. The
// recursion goes down the levels only, never along a chain of siblings.
void ReleaseSiblings(TreeNode* first) {
  while (first != nullptr) {
    TreeNode* next = first->nextSibling;
    if (first->firstChild != nullptr) ReleaseSiblings(first->firstChild);
    FreeNode(first);
    first = next;
  }
}

// Links the subdirectories of `node` that its search, started in `entry` with
// `error`, finds, each read at once (depth first, each level keeping its own
// search). A subdirectory is searched through the search that found it, so that
// its path is not walked again from the root at every level.
void ScanFound(TreeNode* node, dos::SearchRec& entry, dos::Error error) {
  TreeNode* last = nullptr;
  for (; !error; error = dos::FindNext(entry)) {
    if (!IsTreeDirectory(entry)) continue;
    TreeNode* child = NewNode(node, entry.name);
    if (last == nullptr) {
      node->firstChild = child;
    } else {
      last->nextSibling = child;
    }
    last = child;
    dos::SearchRec below;
    ScanFound(child, below, dos::FindFirstIn(entry, "*.*", dos::AnyFile, below));
  }
}

}  // namespace

DirectoryTree BuildTree() {
  DirectoryTree tree(NewNode(nullptr, ""));
  ScanChildren(tree.Root());
  return tree;
}

void ScanChildren(TreeNode* node) {
  std::string path;
  if (!SearchPathOf(node, path)) return;
  dos::SearchRec entry;
  ScanFound(node, entry, dos::FindFirst(path, dos::AnyFile, entry));
}

void DirectoryTree::Release() {
  if (root_ == nullptr) return;
  if (root_->firstChild != nullptr) ReleaseSiblings(root_->firstChild);
  FreeNode(std::exchange(root_, nullptr));
}
