// The heap's count of what is out, a free that does not match it, and the KX_HEAP
// values it takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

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
              Halt(RunCode::CtrlBreak);
            }),
            255);
  EXPECT_EQ(MaxAvail(), 1000u);
  ResetHeap();
}

TEST(Heap, TheSettingIsAPlainNumberOfBytes) {
  constexpr std::size_t Largest = std::numeric_limits<std::size_t>::max();
  std::string largest = std::to_string(Largest);
  std::string beyond = largest;
  beyond.back() = static_cast<char>(beyond.back() + 1);  // the largest ends in 5
  const std::vector<std::pair<std::string, std::size_t>> good = {
      {"", DefaultHeapCapacity},  // not set: the default
      {"0", 0},
      {"4096", 4096},
      {"0067108864", 64u * 1024u * 1024u},
      {largest, Largest},
  };
  for (const auto& [text, capacity] : good) {
    std::size_t read = 1;
    EXPECT_TRUE(ReadHeapSetting(text, read)) << text;
    EXPECT_EQ(read, capacity) << text;
  }
  for (const std::string bad : {"64M", "64 MiB", "-1", "+4096", " 4096", "4096 ", "0x1000", "1e6",
                                beyond.c_str(), "99999999999999999999999"}) {
    std::size_t read = 7;
    EXPECT_FALSE(ReadHeapSetting(bad, read)) << bad;
    EXPECT_EQ(read, 7u) << "nothing is set: " << bad;
  }
}

}  // namespace
