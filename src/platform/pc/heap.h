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
#include <string_view>

inline constexpr std::size_t HeapGranule = 8;
inline constexpr std::size_t DefaultHeapCapacity = 64u * 1024u * 1024u;

// A block of `size` bytes (at least one byte is taken for a size of 0). Halts the
// program with code 203 when the capacity cannot supply it.
[[nodiscard]] void* GetMem(std::size_t size);

// Gives back a block obtained with GetMem; `size` is the size it was obtained with.
// A size larger than all that is out halts the program with code 204.
void FreeMem(void* block, std::size_t size);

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

// Tests: sets the capacity and forgets what was counted (blocks still out must not
// be given back afterwards). 0 reads KX_HEAP again.
void ResetHeap(std::size_t capacity = 0);
