/*
 * Keeps each line in a heap piece of its own, with its length beside it because FreeLine must give
 * FreeMem the size that Store asked for. A null piece means there is nothing to free, so a second
 * FreeLine does nothing.
 */
#include "viewer/block_lines.h"

#include <cstring>
#include <utility>

void BlockLineStore::Obtain() {
  lengths_ = HeapArray<std::uint8_t>(MaxBlockLines + 1);
  pieces_ = HeapArray<char*>(MaxBlockLines + 1);
}

BlockLineStore& BlockLineStore::operator=(BlockLineStore&& other) {
  // Without this test, moving a store onto itself would free its own lines.
  if (this != &other) {
    Free();
    lengths_ = std::move(other.lengths_);
    pieces_ = std::move(other.pieces_);
  }
  return *this;
}

// The pieces go before the arrays, since FreeLine reads both.
void BlockLineStore::Free() {
  if (pieces_) {
    for (int i = 1; i <= MaxBlockLines; ++i) FreeLine(i);
  }
  pieces_.Free();
  lengths_.Free();
}

void BlockLineStore::Store(int n, const TextLine& line) {
  auto at = static_cast<std::size_t>(n);
  lengths_[at] = line.length;
  if (line.length == 0) return;
  pieces_[at] = static_cast<char*>(GetMem(line.length));
  std::memcpy(pieces_[at], line.chars, line.length);
}

void BlockLineStore::FreeLines(int count) {
  for (int i = 1; i <= count; ++i) FreeLine(i);
}

void BlockLineStore::FreeLine(int i) {
  auto at = static_cast<std::size_t>(i);
  if (pieces_[at] == nullptr) return;
  FreeMem(pieces_[at], lengths_[at]);
  pieces_[at] = nullptr;
}
