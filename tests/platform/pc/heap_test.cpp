// The heap's count of what is out, and a free that does not match it.
#include <gtest/gtest.h>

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
              (void)GetMem(40);  // never returns: the capacity is spent
            }),
            203);
  FreeMem(kept, 40);
  EXPECT_EQ(MaxAvail(), 64u);
  ResetHeap();
}

}  // namespace
