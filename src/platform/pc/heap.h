// The heap of the program: blocks obtained and given back by size, within a
// fixed capacity, and the size of the largest block that can still be had.
//
// Capacity: 64 MiB, unless the environment variable KX_HEAP gives a number of
// bytes (read once, at the first call). The programs refuse any other value at
// start (RefuseMalformedHeap); the heap itself then keeps the default. Every block is rounded up to the heap's
// granule of 8 bytes and counted against the capacity; the blocks themselves come
// from the host allocator, so the heap never fragments and the largest free block
// is what the capacity leaves. A block that cannot be had is the fatal error 203.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

inline constexpr std::size_t HeapGranule = 8;
inline constexpr std::size_t DefaultHeapCapacity = 64u * 1024u * 1024u;

// A block of `size` bytes (at least one byte is taken for a size of 0). Halts the
// program with code 203 when the capacity cannot supply it.
[[nodiscard]] void* GetMem(std::size_t size);

// Gives back a block obtained with GetMem; `size` is the size it was obtained with.
// A size larger than all that is out halts the program with code 204.
void FreeMem(void* block, std::size_t size);

// Makes the block `block` of `size` bytes (from GetMem or GrowMem) `newSize` bytes
// long, keeping what it holds; the heap needs only the difference. Halts with 203
// when the capacity cannot supply it. Returns the block, which may have moved.
[[nodiscard]] void* GrowMem(void* block, std::size_t size, std::size_t newSize);

// The size of the largest block GetMem can give now.
[[nodiscard]] std::size_t MaxAvail();

// All the free bytes of the heap (the same as MaxAvail: the heap never fragments).
[[nodiscard]] std::size_t MemAvail();

// A KX_HEAP value as a capacity: decimal digits only, no sign, no blanks, no unit,
// within the range of a size. False for anything else; an empty value is the
// default (`capacity` is then DefaultHeapCapacity).
[[nodiscard]] bool ReadHeapSetting(std::string_view text, std::size_t& capacity);

// When KX_HEAP is set to something ReadHeapSetting refuses: says so on standard
// error in one line, as `program`, and answers true (the program then ends
// without starting, rather than run on a heap the user did not ask for).
[[nodiscard]] bool RefuseMalformedHeap(const char* program);

// A block of the heap with one owner: given back (FreeMem, with the size it was
// obtained with) when its handle ends or is freed, also when the program halts and
// unwinds through the handle's scope. Moving the handle hands the block on; the
// handle moved from holds nothing.
class HeapBlock {
 public:
  HeapBlock() = default;
  // Obtains `size` bytes, uninitialised; halts with 203 as GetMem does.
  explicit HeapBlock(std::size_t size) : block_(GetMem(size)), size_(size) {}
  ~HeapBlock() { Free(); }
  HeapBlock(HeapBlock&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  HeapBlock& operator=(HeapBlock&& other) {
    if (this != &other) {
      Free();
      block_ = std::exchange(other.block_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  void* Data() const { return block_; }
  std::size_t Size() const { return size_; }
  explicit operator bool() const { return block_ != nullptr; }

  // Gives the block back now; nothing when none is held.
  void Free() {
    if (block_ == nullptr) return;
    FreeMem(std::exchange(block_, nullptr), std::exchange(size_, 0));
  }

 private:
  void* block_ = nullptr;
  std::size_t size_ = 0;
};

// `count` records of type T on one HeapBlock, value-initialised (a plain record is
// all zeros), costing the heap exactly sizeof(T) * count bytes. The records must
// need no destruction: the block is given back as it is.
template <typename T>
class HeapArray {
  static_assert(std::is_trivially_destructible_v<T>, "a heap array's records are not destroyed");

 public:
  HeapArray() = default;
  explicit HeapArray(std::size_t count) : block_(sizeof(T) * count) {
    std::uninitialized_value_construct_n(Data(), count);
  }

  T* Data() const { return static_cast<T*>(block_.Data()); }
  T& operator[](std::size_t i) const { return Data()[i]; }
  std::size_t Count() const { return block_.Size() / sizeof(T); }
  explicit operator bool() const { return static_cast<bool>(block_); }

  // Gives the records back now; nothing when none are held.
  void Free() { block_.Free(); }

 private:
  HeapBlock block_;
};

// Tests: sets the capacity and forgets what was counted (blocks still out must not
// be given back afterwards). 0 reads KX_HEAP again.
void ResetHeap(std::size_t capacity = 0);

// How many times ResetHeap ran: a block obtained before the last reset is no
// longer counted, and goes back with FreeUncountedMem instead of FreeMem.
[[nodiscard]] unsigned HeapResets();
void FreeUncountedMem(void* block);
