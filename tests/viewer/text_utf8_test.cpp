// UTF-8 in the viewer: which texts are UTF-8 beyond ASCII, wherever the parts of the
// file are cut, and how their lines become code page 437 characters; then files of
// each kind in the viewer itself.
#include "viewer/text_utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/keys.h"
#include "viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

bool HasHighByte(const std::string& part) {
  for (unsigned char c : part) {
    if (c >= 0x80) return true;
  }
  return false;
}

// The watch's answer for `text` read in two parts cut at `cut`.
bool WatchedInTwo(const std::string& text, std::size_t cut) {
  Utf8Watch watch = StartUtf8Watch();
  std::string first = text.substr(0, cut);
  std::string second = text.substr(cut);
  WatchUtf8(watch, first.data(), static_cast<std::uint32_t>(first.size()), HasHighByte(first));
  WatchUtf8(watch, second.data(), static_cast<std::uint32_t>(second.size()), HasHighByte(second));
  return IsUtf8Text(watch);
}

TEST(Utf8Watch, TellsUtf8BeyondAsciiFromEverythingElseWhereverThePartsAreCut) {
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
  } cases[] = {
      {"ASCII alone", "hello\r\nworld\r\n", false},
      {"two bytes", "w\xC3\xB6rld\r\n", true},
      {"three and four bytes", "\xE2\x82\xAC 5, \xF0\x9F\x98\x80 ok", true},
      {"a byte order mark", "\xEF\xBB\xBFplain", true},
      {"code page 437 art", "\xC9\xCD\xCD\xBB\r\n\xBA  \xBA\r\n", false},
      {"one bad byte far on", std::string(100, 'a') + "\xC3\xA9" + std::string(50, 'b') + "\xFF", false},
      {"a sequence cut by the end", "caf\xC3", false},
      {"an overlong form", "\xC0\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"a continuation byte alone", "x\x80y", false},
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(WatchedInTwo(c.text, cut), c.utf8) << c.what << ", cut at " << cut;
    }
  }
  // A sequence that zeros (a hole) interrupt is no UTF-8.
  Utf8Watch watch = StartUtf8Watch();
  WatchUtf8(watch, "ab\xE2\x82", 4, true);
  WatchZeros(watch);
  WatchUtf8(watch, "\xAC", 1, true);
  EXPECT_FALSE(IsUtf8Text(watch));
}

TEST(DecodeUtf8Line, EachCharacterItsCodePageFormOrOnePlaceholder) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"letters of the code page", "w\xC3\xB6rld \xC3\xA9t\xC3\xA9", "w\x94rld \x82t\x82"},
      {"pictures of the low bytes", "\xE2\x98\xBA \xE2\x99\xA5", "\x01 \x03"},
      {"box drawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},
      {"no code page form", "\xE6\x97\xA5\xE6\x9C\xAC!", "\xFE\xFE!"},
      {"the byte order mark is no character", "\xEF\xBB\xBFhi", "hi"},
      {"bytes that are no UTF-8 (a changed file)", "a\xFF" "b\xC3", "a\xFE" "b\xFE"},
      {"ASCII controls stay bytes", "a\tb\x01", "a\tb\x01"},
  };
  for (const Case& c : cases) {
    char out[MaxLineLength];
    std::uint32_t length =
        DecodeUtf8Line(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), out, MaxLineLength);
    EXPECT_EQ(std::string(out, length), c.shown) << c.what;
  }
}

using Utf8ViewerTest = ViewerTest;

// 300 characters of two bytes each, then an ASCII tail.
std::string LongAccentedLine() {
  std::string line;
  for (int n = 0; n < 300; ++n) line += "\xC3\xA9";
  return line + "tail";
}

TEST_F(Utf8ViewerTest, AUtf8FileShowsItsCharactersAndShiftsByCharacters) {
  MakeFile("world.txt", "hello w\xC3\xB6rld\r\n\xE6\x97\xA5\tx\r\n" + LongAccentedLine() + "\r\nnext\r\n");
  At([] {
    EXPECT_TRUE(Viewer.Utf8Text);
    EXPECT_EQ(TextRow(1), RowOf("hello w\x94rld"));
    EXPECT_EQ(TextRow(2), RowOf("\xFE        x")) << "a Tab still takes eight columns";
    EXPECT_EQ(TextRow(3), RowOf(std::string(80, '\x82')));
    EXPECT_EQ(TextRow(4), RowOf("next")) << "the rest of the long line is skipped";
  });
  Press(Scan::Right, 35);
  At([] {
    EXPECT_EQ(Viewer.FirstColumn, LastFirstColumn);
    EXPECT_EQ(TextRow(3), std::string(80, '\x82')) << "characters 176..255, not bytes";
  });
  Type("\x1b");
  View("WORLD.TXT");
}

TEST_F(Utf8ViewerTest, ACharacterAcrossTheSeamOfTwoReadsIsOneCharacter) {
  // The file is read TextBufferSize bytes at a time: the é stands across the seam.
  std::string text = "w\xC3\xB6rld\r\n";
  text += std::string(TextBufferSize - 1 - text.size(), 'x') + "\xC3\xA9\r\n";
  MakeFile("seam.txt", text);
  At([] {
    EXPECT_TRUE(Viewer.Utf8Text);
    EXPECT_EQ(TextRow(1), RowOf("w\x94rld"));
  });
  Type("\x1b");
  View("SEAM.TXT");
}

TEST_F(Utf8ViewerTest, OtherFilesShowTheirBytesAsBefore) {
  struct Case {
    const char* what;
    std::string text;
    std::string row1;
  } cases[] = {
      {"code page 437 art", "\xC9\xCD\xCD\xBB w\x94rld\r\n", "\xC9\xCD\xCD\xBB w\x94rld"},
      {"UTF-8 with one bad byte at its end", "w\xC3\xB6rld\r\n" + std::string(300000, 'x') + "\xFF\r\n",
       "w\xC3\xB6rld"},
      {"ASCII", "plain\r\n", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile("other.txt", c.text);
    At([&] {
      EXPECT_FALSE(Viewer.Utf8Text);
      EXPECT_EQ(TextRow(1), RowOf(c.row1));
    });
    Type("\x1b");
    View("OTHER.TXT");
  }
  // What follows the end mark is no text: it cannot make the file something else.
  MakeFile("marked.txt", "w\xC3\xB6rld\r\n\x1A\xFF\xFE");
  At([] {
    EXPECT_TRUE(Viewer.Utf8Text);
    EXPECT_EQ(TextRow(1), RowOf("w\x94rld"));
  });
  Type("\x1b");
  View("MARKED.TXT");
}

// The choice is made once, by the count that read the whole file: a file changed
// afterwards is still decoded, its bytes that are no UTF-8 shown as placeholders.
TEST_F(Utf8ViewerTest, TheCountsChoiceStaysWhenTheFileChangesLater) {
  std::string lines;
  for (int n = 1; n <= MaxBlockLines + 1; ++n) lines += "l\xC3\xAFne " + std::to_string(n) + "\r\n";
  MakeFile("later.txt", lines);
  At([this, lines] {
    ASSERT_TRUE(Viewer.Utf8Text);
    std::string changed = lines;
    changed.replace(changed.rfind("l\xC3\xAFne"), 3, "l\xFF\xFF");
    MakeFile("later.txt", changed);
  });
  Press(Scan::End);  // block 2, read from the changed file
  At([] {
    EXPECT_TRUE(Viewer.Utf8Text);
    EXPECT_EQ(Viewer.CurrentBlock, 2);
    EXPECT_EQ(TextRow(TextRows), RowOf("l\xFE\xFEne " + std::to_string(MaxBlockLines + 1)));
    EXPECT_EQ(TextRow(TextRows - 1), RowOf("l\x8Bne " + std::to_string(MaxBlockLines)));
  });
  Type("\x1b");
  View("LATER.TXT");
}

}  // namespace
}  // namespace viewer_test
