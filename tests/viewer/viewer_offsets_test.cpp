// Block changes that go straight to a block's start, noted by the count: the same
// lines as reading the file again from its start, for every block both ways, and a
// file changed after the count read again from its start. Keys typed while a block
// loads are still thrown away, now that the loads look at the keyboard less often.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console_state.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/keys.h"
#include "viewer/viewer_buffers.h"
#include "viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

using ViewerOffsetsTest = ViewerTest;
using Blocks = std::vector<std::vector<std::string>>;

constexpr std::uint32_t BufferSize = TextBufferSize;

// Lines of many lengths (some past 255 characters, some with Tabs) ended by CR LF,
// a lone LF or a lone CR, with a CR LF split by the end of the first buffer.
std::string MixedText(std::uint32_t lines) {
  std::string text;
  const char* ends[] = {"\r\n", "\n", "\r", "\r\n", "\r\n"};
  bool split = false;
  for (std::uint32_t n = 1; n <= lines; ++n) {
    if (!split && text.size() > BufferSize - 400) {
      text += std::string(BufferSize - 1 - text.size(), 'b') + "\r\n";  // CR last in the buffer
      split = true;
      continue;
    }
    std::string line = "n" + std::to_string(n) + std::string(n * 37 % 300, 'a' + n % 26);
    if (n % 11 == 0) line += "\tt";
    text += line + ends[n % 5];
  }
  return text;
}

// Answers every look for a key with "none".
void NoKeysTyped() {
  HeadlessAction([] { NoKeysTyped(); });
}

std::vector<std::string> CurrentLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= Viewer.BlockSizes[Viewer.CurrentBlock]; ++i) {
    lines.emplace_back(Viewer.BlockLines.Text(i) ? Viewer.BlockLines.Text(i) : "", Viewer.BlockLines.Length(i));
  }
  return lines;
}

// Loads block b and keeps its lines; `reads` counts the file's reads it took.
void Load(int b, Blocks& blocks, std::int64_t& reads) {
  std::int64_t before = host::CallCount(host::Call::Read);
  LoadBlock(b);
  reads += host::CallCount(host::Call::Read) - before;
  Viewer.CurrentBlock = static_cast<std::uint16_t>(b);
  blocks.push_back(CurrentLines());
}

// Every block in order to the end of the file, then back to the first; with
// `noted`, the starts the count noted are used.
Blocks LoadEveryBlock(const char* name, bool noted, std::int64_t& reads) {
  Viewer = {};
  Viewer.name = name;
  OpenTextFile(Viewer.file, Viewer.name);
  CountLines();
  if (!noted) Viewer.StartsNoted = 0;
  StartViewer();
  Blocks blocks{CurrentLines()};
  reads = 0;
  host::StartCounting();
  while (!Viewer.AtEnd) Load(Viewer.CurrentBlock + 1, blocks, reads);
  for (int b = Viewer.CurrentBlock - 1; b >= 1; --b) Load(b, blocks, reads);
  host::ClearFaults();
  ReleaseViewer();
  CloseTextFile(Viewer.file);
  return blocks;
}

TEST_F(ViewerOffsetsTest, NotedStartsGiveTheLinesOfReadingAgainForEveryBlock) {
  constexpr std::uint32_t Lines = 4 * MaxBlockLines + 123;
  MakeFile("mixed.txt", MixedText(Lines));
  AgeFile("mixed.txt");
  NoKeysTyped();
  std::int64_t directReads = 0;
  std::int64_t rereadReads = 0;
  Blocks direct = LoadEveryBlock("MIXED.TXT", true, directReads);
  EXPECT_EQ(Viewer.StartsNoted, 4u);
  EXPECT_EQ(Viewer.TotalLines, Lines);
  Blocks reread = LoadEveryBlock("MIXED.TXT", false, rereadReads);
  ASSERT_EQ(direct.size(), 9u);  // blocks 1..5, then 4..1
  ASSERT_EQ(direct.size(), reread.size());
  for (std::size_t i = 0; i < direct.size(); ++i) EXPECT_EQ(direct[i], reread[i]) << "load " << i;
  EXPECT_EQ(direct[4].size(), 123u);
  EXPECT_LT(directReads * 2, rereadReads) << "the noted starts were used";
}

// A file rewritten after the count, even with its modification time put back, is
// read from its start; so is a file modified just before the count, whose times
// could not show a change within the same tick.
TEST_F(ViewerOffsetsTest, AChangedOrFreshFileIsReadAgainFromItsStart) {
  for (bool fresh : {false, true}) {
    MakeFile("grows.txt", NumberedLines(3 * MaxBlockLines));
    if (!fresh) AgeFile("grows.txt");
    NoKeysTyped();
    Viewer = {};
    Viewer.name = "GROWS.TXT";
    OpenTextFile(Viewer.file, Viewer.name);
    CountLines();
    EXPECT_EQ(Viewer.StartsNoted, 3u);  // the third is the end of the file
    StartViewer();
    // One line more at the top shifts every line down by one, in a file of the
    // same size; fresh files keep their new time.
    MakeFile("grows.txt", "x\r\n" + NumberedLines(3 * MaxBlockLines - 1) + "lin\r\n");
    if (!fresh) AgeFile("grows.txt");
    LoadBlock(2);
    Viewer.CurrentBlock = 2;
    EXPECT_EQ(CurrentLines().front(), NumberedLine(MaxBlockLines)) << "fresh " << fresh;
    EXPECT_EQ(Viewer.StartsNoted, 0u);
    ReleaseViewer();
    CloseTextFile(Viewer.file);
  }
}

// Keys typed while a block loads: at the look that first shows its reading message
// (before the first line) or at the look after its first line, one extended key or
// several typed ahead; none of them moves the view, none is left over.
TEST_F(ViewerOffsetsTest, KeysTypedDuringABlockLoadAreThrownAway) {
  for (int atLook : {1, 2}) {
    for (int typed : {1, 3}) {
      MakeFile("keys.txt", NumberedLines(MaxBlockLines + 100));
      int looks = 0;
      WhileReading([&] {
        // The reading message alone, not the counting one.
        if (ScreenText(1, 25, 16) != "Reading file... " || ++looks != atLook) return;
        for (int i = 0; i < typed; ++i) HeadlessExtendedKey(Scan::Down);
      });
      At([&] {
        EXPECT_GE(looks, atLook);
        EXPECT_EQ(ViewTopLine(), 1u) << atLook << " " << typed;
        EXPECT_EQ(Console.keyCount, 0) << atLook << " " << typed;
      });
      Press(Scan::PageDown, 217);  // to lines 4992..5014: block 2 loads
      At([&] {
        EXPECT_EQ(Viewer.CurrentBlock, 2);
        EXPECT_EQ(ViewTopLine(), 4992u);
        EXPECT_EQ(Console.keyCount, 0);
      });
      Type("\x1b");
      View("KEYS.TXT");
      UseHeadlessBackend();
    }
  }
}

}  // namespace
}  // namespace viewer_test
