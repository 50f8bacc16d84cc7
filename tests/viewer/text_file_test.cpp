// The reading rules of the viewer's text files: line ends, the end mark, long lines,
// Tabs, and the buffer's seams; counting and skipping agree with reading.
#include "viewer/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "support/requirement.h"
#include "support/temp_folder.h"
#include "viewer/text_scan.h"
#include "viewer/viewer_block.h"

namespace {

// The rules, byte by byte, as a reference for the buffered reader.
std::vector<std::string> ReferenceLines(const std::string& contents) {
  std::vector<std::string> lines;
  std::size_t end = contents.find('\x1A');
  std::string text = contents.substr(0, end);
  std::size_t at = 0;
  while (at < text.size()) {
    std::string line;
    while (at < text.size() && text[at] != '\r' && text[at] != '\n') line += text[at++];
    if (at < text.size()) {
      bool carriageReturn = text[at] == '\r';
      ++at;  // the line end
      if (carriageReturn && at < text.size() && text[at] == '\n') ++at;
    }
    lines.push_back(line.substr(0, MaxLineLength));
  }
  return lines;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetHeap(DefaultHeapCapacity);
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder_.Path(), folder_.Path()));
  }
  void TearDown() override { EXPECT_EQ(MaxAvail(), DefaultHeapCapacity); }

  std::vector<std::string> ReadAll(const std::string& contents) {
    folder_.MakeFile("t.txt", contents);
    TextFile file{};
    OpenTextFile(file, "T.TXT");
    std::vector<std::string> lines;
    TextLine line;
    while (!TextAtEnd(file)) {
      ReadTextLine(file, line);
      lines.emplace_back(line.chars, line.length);
    }
    CloseTextFile(file);
    return lines;
  }

  std::uint32_t Count(const std::string& contents, std::uint32_t limit = MaxFileLines) {
    folder_.MakeFile("t.txt", contents);
    TextFile file{};
    OpenTextFile(file, "T.TXT");
    std::uint32_t count = CountTextLines(file, limit);
    CloseTextFile(file);
    return count;
  }

  // The line read after skipping `count` lines; "<end>" when none is left.
  std::string AfterSkipping(const std::string& contents, std::uint32_t count) {
    folder_.MakeFile("t.txt", contents);
    TextFile file{};
    OpenTextFile(file, "T.TXT");
    SkipTextLines(file, count);
    std::string result = "<end>";
    if (!TextAtEnd(file)) {
      TextLine line;
      ReadTextLine(file, line);
      result.assign(line.chars, line.length);
    }
    CloseTextFile(file);
    return result;
  }

  TempFolder folder_;
};

struct RuleCase {
  const char* what;
  std::string contents;
  std::vector<std::string> lines;
};

TEST_F(TextFileTest, LinesFollowTheReadingRules) {
  const std::string long300 = std::string(255, 'a') + std::string(45, 'b');
  const std::vector<RuleCase> cases = {
      {"empty file", "", {}},
      {"last line without a line end", "abc", {"abc"}},
      {"CR LF ends a line", "abc\r\n", {"abc"}},
      {"a lone CR ends a line", "a\rb", {"a", "b"}},
      {"empty lines", "\r\n\r\n\r", {"", "", ""}},
      {"only the first LF after CR belongs to it", "a\r\n\nb", {"a", "", "b"}},
      {"LF before CR ends its own line", "a\n\rb", {"a", "", "b"}},
      {"line feeds alone end lines", "one\ntwo\nthree\n", {"one", "two", "three"}},
      {"LF CR is two line ends", "a\n\r\nb", {"a", "", "b"}},
      {"1Ah ends the file", "abc\r\ndef\x1Aghi\r\n", {"abc", "def"}},
      {"1Ah first: nothing", "\x1A" "abc", {}},
      {"1Ah after the last line end", "abc\r\n\x1A\r\n", {"abc"}},
      {"300 characters keep 255, the next line follows", long300 + "\r\nnext\r\n",
       {std::string(255, 'a'), "next"}},
      {"the rest of a long line is skipped up to its CR", long300 + "\rnext", {std::string(255, 'a'), "next"}},
      {"Tabs are kept as read", "a\tb\r\n", {"a\tb"}},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(ReadAll(c.contents), c.lines) << c.what;
    EXPECT_EQ(Count(c.contents), c.lines.size()) << c.what;
  }
}

TEST_F(TextFileTest, LineEndsAndLongLinesAcrossTheBufferSeam) {
  const std::size_t seam = TextBufferSize;
  // A CR as the buffer's last byte and its LF as the next buffer's first.
  std::string split = std::string(seam - 1, 'x').replace(0, 5, "first") + "\r\nsecond";
  EXPECT_EQ(Count(split), 2u);
  EXPECT_EQ(AfterSkipping(split, 1), "second");
  std::vector<std::string> lines = ReadAll(split);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "second");
  // Skipping more lines than the first buffer ends passes all of them at once; the
  // LF that follows its last byte, a CR, still belongs to that line end.
  std::string many = std::string(seam - 1, 'x').replace(0, 4, "a\rb\r") + "\r\nsecond\rthird";
  EXPECT_EQ(AfterSkipping(many, 3), "second");
  EXPECT_EQ(AfterSkipping(many, 4), "third");
  EXPECT_EQ(AfterSkipping(many, 5), "<end>");
  EXPECT_EQ(Count(many), 5u);
  // A lone LF as the next buffer's first byte is a line end of its own.
  std::string lone = std::string(seam - 1, 'x').replace(0, 5, "first") + "x\nsecond";
  EXPECT_EQ(Count(lone), 2u);
  EXPECT_EQ(AfterSkipping(lone, 1), "second");
  // A line longer than the buffer: its first 255 characters, then the next line.
  std::string huge = std::string(seam * 2 + 10, 'y') + "\r\nafter";
  EXPECT_EQ(ReadAll(huge), (std::vector<std::string>{std::string(255, 'y'), "after"}));
  EXPECT_EQ(AfterSkipping(huge, 1), "after");
  // The end mark in the second buffer.
  std::string marked = std::string(seam + 100, 'z') + "\r\nlast\x1A" + "hidden\r\n";
  EXPECT_EQ(Count(marked), 2u);
  EXPECT_EQ(AfterSkipping(marked, 1), "last");
  EXPECT_EQ(AfterSkipping(marked, 2), "<end>");
}

// A sparse file of 100 GiB, nearly all of it a hole: its lines are counted,
// skipped and read without reading the hole, which holds only zeros.
TEST_F(TextFileTest, TheHoleOfASparseFileIsPassedNotRead) {
  constexpr off_t Hole = off_t{100} << 30;
  folder_.MakeFile("t.txt", "one\r\n");
  int fd = open(folder_.Join("t.txt").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "\r\nlast\r\n", 8, Hole), 8);
  close(fd);
  struct stat st;
  ASSERT_EQ(stat(folder_.Join("t.txt").c_str(), &st), 0);
  TEST_NEEDS(st.st_blocks * 512 <= (off_t{1} << 30)) << "a temporary folder that keeps holes";
  TextFile file{};
  OpenTextFile(file, "T.TXT");
  EXPECT_EQ(CountTextLines(file, MaxFileLines), 3u);
  RewindTextFile(file);
  SkipTextLines(file, 2);
  TextLine line;
  ReadTextLine(file, line);
  EXPECT_EQ(std::string(line.chars, line.length), "last");
  RewindTextFile(file);
  ReadTextLine(file, line);
  ReadTextLine(file, line);
  EXPECT_EQ(std::string(line.chars, line.length), std::string(MaxLineLength, '\0'));
  ReadTextLine(file, line);
  EXPECT_EQ(std::string(line.chars, line.length), "last");
  CloseTextFile(file);
}

// Counting a big file reads no key, but Ctrl+Break still ends the program, as it
// does at a key read.
TEST_F(TextFileTest, CtrlBreakEndsTheProgramWhileLinesAreCounted) {
  folder_.MakeFile("t.txt", std::string(TextBufferSize * 3, 'x'));
  HeadlessBreak();
  TextFile file{};
  int code = RunProgram([&] {
    OpenTextFile(file, "T.TXT");
    CountTextLines(file, MaxFileLines);
  });
  EXPECT_EQ(code, 255);
  EXPECT_TRUE(HeadlessScriptEmpty());
  CloseTextFile(file);
}

// A rewind whose seek is refused ends the program with the file still held; the
// close after the end gives back both the handle and the buffer (the fixture
// checks the heap).
TEST_F(TextFileTest, ARewindRefusedStillLeavesTheFileAndTheBufferToGiveBack) {
  folder_.MakeFile("t.txt", "one\r\ntwo\r\n");
  TextFile file{};
  int code = RunProgram([&] {
    OpenTextFile(file, "T.TXT");
    host::InjectFault(host::Call::Seek, 1, EIO);
    RewindTextFile(file);
  });
  host::ClearFaults();
  EXPECT_NE(code, 0);
  CloseTextFile(file);
  EXPECT_FALSE(file.isOpen);
  EXPECT_EQ(MaxAvail(), DefaultHeapCapacity);
}

// After the program has ended (the viewer's AbandonViewer), a refused close is not
// a second fatal end outside the program: the file and the buffer are just given up.
TEST_F(TextFileTest, AnAbandonedFileIsGivenUpThoughItsCloseIsRefused) {
  folder_.MakeFile("t.txt", "one\r\n");
  TextFile file{};
  OpenTextFile(file, "T.TXT");
  host::InjectFault(host::Call::Close, 1, EIO);
  EXPECT_NO_THROW(AbandonTextFile(file));
  EXPECT_EQ(host::CallCount(host::Call::Close), 1);
  host::ClearFaults();
  EXPECT_FALSE(file.isOpen);
}

TEST_F(TextFileTest, ReadingCountingAndSkippingAgreeOnRandomText) {
  std::mt19937 random(20240611);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\t', ' ', '\r', 'c'};
  for (int round = 0; round < 12; ++round) {
    std::size_t size = TextBufferSize * 2 + random() % 5000;
    std::string contents(size, ' ');
    for (char& c : contents) c = alphabet[random() % sizeof alphabet];
    // Long runs without a line end, and now and then an end mark late in the file.
    contents.replace(random() % (size - 1000), 700, 700, 'L');
    if (round % 3 == 0) contents[size - random() % 3000 - 1] = '\x1A';
    std::vector<std::string> expected = ReferenceLines(contents);
    ASSERT_EQ(ReadAll(contents), expected) << "round " << round;
    ASSERT_EQ(Count(contents), expected.size()) << "round " << round;
    std::uint32_t skip = static_cast<std::uint32_t>(random() % expected.size());
    ASSERT_EQ(AfterSkipping(contents, skip), expected[skip]) << "round " << round;
  }
}

TEST_F(TextFileTest, CountingStopsOnceTheLimitIsPassed) {
  EXPECT_EQ(Count(std::string(30, '\r'), 10), 11u);
  EXPECT_EQ(Count(std::string(10, '\r'), 10), 10u);
  EXPECT_EQ(Count(std::string(10, '\r') + "x", 10), 11u);
}

// The scan of a buffer against a byte-by-byte look, with the end mark, a byte beyond
// ASCII and the line ends placed around the scanner's 32-byte steps and its runs of
// 255 steps.
TEST(ScanTextTest, FindsTheEndMarkAndCountsTheLineEndsBeforeIt) {
  std::mt19937 random(7);
  const std::uint32_t places[] = {0, 1, 31, 32, 33, 255 * 32 - 1, 255 * 32, 255 * 32 + 1, 20000};
  for (std::uint32_t size : {0u, 1u, 31u, 32u, 8161u, 20001u, TextBufferSize}) {
    std::string bytes(size, 'a');
    const char endBytes[] = {'\r', '\n', '\n'};
    for (char& c : bytes) c = random() % 5 == 0 ? endBytes[random() % 3] : static_cast<char>('a' + random() % 20);
    // Each place gets: two end marks (only the first counts), a byte beyond ASCII,
    // or an end mark with such a byte right after it (which is no text).
    for (const char* placed : {"\x1A\x1A", "\xC3", "\x1A\xC3"}) {
      for (std::uint32_t place : places) {
        if (place >= size) continue;
        std::string text = bytes;
        text.replace(place, std::min<std::size_t>(std::strlen(placed), size - place), placed,
                     std::min<std::size_t>(std::strlen(placed), size - place));
        std::size_t mark = text.find('\x1A');
        std::uint32_t length = static_cast<std::uint32_t>(mark == std::string::npos ? size : mark);
        bool beyondAscii = text.substr(0, length).find('\xC3') != std::string::npos;
        for (bool afterCarriageReturn : {false, true}) {
          std::uint32_t ends = 0;
          for (std::uint32_t k = 0; k < length; ++k) {
            bool previousCr = k == 0 ? afterCarriageReturn : text[k - 1] == '\r';
            ends += text[k] == '\r' || (text[k] == '\n' && !previousCr);
          }
          TextScan scan = ScanText(text.data(), size, afterCarriageReturn);
          EXPECT_EQ(scan.length, length) << size << " bytes, placed at " << place;
          EXPECT_EQ(scan.lineEnds, ends) << size << " bytes, placed at " << place;
          EXPECT_EQ(scan.beyondAscii, beyondAscii) << size << " bytes, placed at " << place;
        }
      }
    }
  }
}

TEST(ExpandTabsTest, EachTabBecomesEightBlanksAndTheResultIsCut) {
  struct Case {
    std::string raw, expanded;
  };
  const std::vector<Case> cases = {
      {"a\tb", "a        b"},
      {"\t", "        "},
      {"\t\tx", std::string(16, ' ') + "x"},
      {"no tabs", "no tabs"},
      {std::string(40, '\t'), std::string(255, ' ')},
      {std::string(250, 'q') + "\tz", std::string(250, 'q') + "     "},
      {std::string(254, 'q') + "\t", std::string(254, 'q') + " "},
  };
  for (const Case& c : cases) {
    TextLine raw{};
    raw.length = static_cast<std::uint8_t>(c.raw.size());
    c.raw.copy(raw.chars, c.raw.size());
    TextLine expanded{};
    ExpandTabs(raw, expanded);
    EXPECT_EQ(std::string(expanded.chars, expanded.length), c.expanded) << c.raw.size() << " characters";
  }
}

// The expansion one character at a time, as the rule reads.
std::string ExpandOneByOne(const std::string& raw) {
  std::string out;
  for (char c : raw) {
    if (out.size() >= static_cast<std::size_t>(MaxLineLength)) break;
    if (c != '\t') {
      out += c;
      continue;
    }
    for (int blank = 0; blank < 8 && out.size() < static_cast<std::size_t>(MaxLineLength); ++blank) out += ' ';
  }
  return out;
}

TEST(ExpandTabsTest, RunsGiveWhatOneCharacterAtATimeGives) {
  std::uint32_t seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    seed = seed * 1103515245u + 12345u;
    std::size_t length = (seed >> 8) % (MaxLineLength + 1);
    std::string raw;
    for (std::size_t i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      raw += (seed >> 16) % (1 + round % 16) == 0 ? '\t' : static_cast<char>('a' + (seed >> 20) % 26);
    }
    TextLine line{};
    line.length = static_cast<std::uint8_t>(raw.size());
    raw.copy(line.chars, raw.size());
    TextLine expanded{};
    ExpandTabs(line, expanded);
    ASSERT_EQ(std::string(expanded.chars, expanded.length), ExpandOneByOne(raw)) << raw;
  }
}

}  // namespace
