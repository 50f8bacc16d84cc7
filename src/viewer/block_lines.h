// The lines of the block in memory, each at its exact length.
#pragma once

#include <cstdint>

#include "platform/pc/heap.h"
#include "viewer/text_file.h"

inline constexpr int MaxBlockLines = 5000;  // lines in one block

// For line i (1..MaxBlockLines) of the block: its length, in an array of the lengths,
// and its characters, in a piece of the heap of exactly that length (none for an
// empty line). The store owns the two arrays and every piece: all it holds goes back
// when it is freed or ends, also the pieces of a load cut short by the program
// halting (a piece is recorded as held from the moment it is had). Moving the store
// hands all of it on; a store moved over gives back what it held first.
class BlockLineStore {
 public:
  BlockLineStore() = default;
  ~BlockLineStore() { Free(); }
  BlockLineStore(BlockLineStore&& other) noexcept = default;
  BlockLineStore& operator=(BlockLineStore&& other);

  // Obtains the two arrays (the lengths first), every line empty.
  void Obtain();
  // Gives back every piece still held, then the two arrays. Nothing when none are held.
  void Free();
  explicit operator bool() const { return static_cast<bool>(pieces_); }

  // Keeps `line` as line n, which holds no piece.
  void Store(int n, const TextLine& line);
  // Gives back the pieces of lines 1..count.
  void FreeLines(int count);

  int Length(int i) const { return lengths_[static_cast<std::size_t>(i)]; }
  // The characters of line i; nullptr for an empty line.
  const char* Text(int i) const { return pieces_[static_cast<std::size_t>(i)]; }

 private:
  void FreeLine(int i);

  HeapArray<std::uint8_t> lengths_;  // [1..MaxBlockLines]
  HeapArray<char*> pieces_;          // [1..MaxBlockLines]: line i's piece while it holds one
};
