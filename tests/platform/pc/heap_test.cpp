// The heap's count of what is out, and a free that does not match it.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/pc/halt.h"
#include "platform/pc/heap.h"

namespace {

TEST(Heap, BlocksAreCountedInGranulesAndGivenBack) {
  ResetHeap(1000);
  void* a = GetMem(1);
  void* b = GetMem(17);
  EXPECT_EQ(MaxAvail(), 1000u - 8u - 24u);
  FreeMem(b, 17);
  FreeMem(a, 1);
  EXPECT_EQ(MaxAvail(), 1000u);
  ResetHeap();
}

TEST(Heap, AFreeOfMoreThanIsOutHaltsWithInvalidPointer) {
  ResetHeap(1000);
  int code = RunProgram([] {
    void* block = GetMem(16);
    FreeMem(block, 64);
  });
  EXPECT_EQ(code, 204);
  ResetHeap();
}

TEST(Heap, ABlockBeyondTheCapacityHaltsWithHeapOverflow) {
  ResetHeap(64);
  void* kept = nullptr;
  EXPECT_EQ(RunProgram([&] {
              kept = GetMem(40);
              GetMem(40);
            }),
            203);
  FreeMem(kept, 40);
  EXPECT_EQ(MaxAvail(), 64u);
  ResetHeap();
}

// A handle gives its block back once, wherever it ends: at the end of its scope, on
// a move assignment over it, or when the program halts inside its scope; the handle
// moved from gives nothing back.
TEST(Heap, AnOwnedBlockIsGivenBackOnceByItsLastOwner) {
  ResetHeap(1000);
  {
    HeapBlock first(100);
    HeapBlock second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(MaxAvail(), 1000u - 104u);
    HeapArray<std::uint16_t> numbers(10);
    EXPECT_EQ(MaxAvail(), 1000u - 104u - 24u);
    for (std::size_t i = 0; i < numbers.Count(); ++i) EXPECT_EQ(numbers[i], 0) << i;
    second = HeapBlock(8);
    EXPECT_EQ(MaxAvail(), 1000u - 8u - 24u);
  }
  EXPECT_EQ(MaxAvail(), 1000u);
  EXPECT_EQ(RunProgram([] {
              HeapArray<char> held(500);
              Halt(255);
            }),
            255);
  EXPECT_EQ(MaxAvail(), 1000u);
  ResetHeap();
}

}  // namespace
