#include "platform/pc/heap.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/pc/activity.h"
#include "platform/pc/environment.h"
#include "platform/pc/halt.h"

namespace {

// The heap's state: its capacity and the bytes counted out, both in granules'
// worth of bytes. Invariant: used <= capacity.
struct HeapState {
  bool configured = false;
  std::size_t capacity = DefaultHeapCapacity;
  std::size_t used = 0;
  unsigned resets = 0;
};
HeapState heap;

std::size_t CapacityFromEnvironment() {
  std::size_t capacity = DefaultHeapCapacity;
  if (!ReadHeapSetting(GetEnv("KX_HEAP"), capacity)) return DefaultHeapCapacity;
  return capacity;
}

void Configure() {
  if (heap.configured) return;
  heap.capacity = CapacityFromEnvironment();
  heap.used = 0;
  heap.configured = true;
}

// Large blocks (the file table, the listing of a big folder) are mapped on their
// own, always, from the start of the program: the host allocator would otherwise
// raise that bound once such a block is given back, and keep later ones in its
// arena, where growing the table copies it beside itself and what is given back
// stays resident.
const bool LargeBlocksMapped = mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 0;

std::size_t Rounded(std::size_t size) {
  if (size == 0) size = 1;
  return (size + HeapGranule - 1) / HeapGranule * HeapGranule;
}

}  // namespace

bool ReadHeapSetting(std::string_view text, std::size_t& capacity) {
  if (text.empty()) {
    capacity = DefaultHeapCapacity;
    return true;
  }
  constexpr std::size_t Largest = std::numeric_limits<std::size_t>::max();
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    std::size_t digit = static_cast<std::size_t>(c - '0');
    if (value > (Largest - digit) / 10) return false;
    value = value * 10 + digit;
  }
  capacity = value;
  return true;
}

bool RefuseMalformedHeap(const char* program) {
  std::size_t capacity = 0;
  std::string text = GetEnv("KX_HEAP");
  if (ReadHeapSetting(text, capacity)) return false;
  std::fprintf(stderr, "%s: KX_HEAP: \"%s\" is not a number of bytes (decimal digits only)\n",
               program, text.c_str());
  return true;
}

void* GetMem(std::size_t size) {
  Configure();
  NoteActivity();
  std::size_t rounded = Rounded(size);
  if (rounded < size || rounded > heap.capacity - heap.used) Halt(RunCode::HeapOverflow);
  void* block = std::malloc(rounded);
  if (block == nullptr) Halt(RunCode::HeapOverflow);
  heap.used += rounded;
  return block;
}

void FreeMem(void* block, std::size_t size) {
  if (block == nullptr) return;
  Configure();
  NoteActivity();
  std::size_t rounded = Rounded(size);
  std::free(block);
  // More given back than is out: the caller's sizes are wrong, and counting on
  // would make room that is not there. The run-time library stops the program.
  if (rounded > heap.used) Halt(RunCode::InvalidPointer);
  heap.used -= rounded;
}

void* GrowMem(void* block, std::size_t size, std::size_t newSize) {
  Configure();
  NoteActivity();
  std::size_t rounded = Rounded(size);
  std::size_t grown = Rounded(newSize);
  if (grown < newSize || grown < rounded || grown - rounded > heap.capacity - heap.used) Halt(RunCode::HeapOverflow);
  void* moved = std::realloc(block, grown);
  if (moved == nullptr) Halt(RunCode::HeapOverflow);
  heap.used += grown - rounded;
  return moved;
}

std::size_t MaxAvail() {
  Configure();
  return heap.capacity - heap.used;
}

std::size_t MemAvail() { return MaxAvail(); }

unsigned HeapResets() { return heap.resets; }

void FreeUncountedMem(void* block) { std::free(block); }

void ResetHeap(std::size_t capacity) {
  ++heap.resets;
  heap.configured = true;
  heap.capacity = capacity == 0 ? CapacityFromEnvironment() : capacity;
  heap.used = 0;
}
