// Code page 437: every byte has a printable glyph, the reverse lookup finds each
// byte again, and the two text conversions undo each other.
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "support/requirement.h"

namespace {

TEST(Cp437Test, NoByteShowsAsAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    SCOPED_TRACE(byte);
    EXPECT_GE(glyph, U'\x20');
    EXPECT_NE(glyph, U'\x7F');
    EXPECT_FALSE(glyph >= 0x80 && glyph <= 0x9F);
    EXPECT_FALSE(glyph >= 0xD800 && glyph <= 0xDFFF);
  }
}

// A glyph that a terminal draws two cells wide (or not at all) would shift every
// cell after it on the row.
TEST(Cp437Test, EveryGlyphIsOneCellWide) {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = previous != nullptr ? previous : "C";
  TEST_NEEDS(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) << "the C.UTF-8 locale";
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(byte)))), 1);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

// 00h shows as the blank of 20h; it is the only byte whose glyph is shared.
TEST(Cp437Test, EveryByteButZeroComesBackFromItsGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(static_cast<std::uint8_t>(byte))), byte);
  }
  EXPECT_EQ(Cp437Glyph(0x00), U' ');
  EXPECT_EQ(Cp437FromUnicode(U' '), 0x20);
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x01, U'☺'}, {0x03, U'♥'}, {0x0D, U'♪'}, {0x10, U'►'}, {0x1A, U'→'}, {0x1F, U'▼'},
      {0x41, U'A'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'}, {0xB0, U'░'}, {0xB3, U'│'},
      {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xE3, U'π'}, {0xFA, U'·'},
      {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(Cp437Glyph(c.byte), c.glyph);
  }
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
  for (char32_t codePoint : {U'€', U'Ł', U'中', U'\u0000', U'\x85', U'\U0001F600'}) {
    EXPECT_EQ(Cp437FromUnicode(codePoint), -1) << static_cast<unsigned>(codePoint);
  }
}

TEST(Cp437Test, TextConversionsUndoEachOther) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string utf8 = Cp437ToUtf8(all);
  std::string back;
  ASSERT_TRUE(Utf8ToCp437(utf8, back));
  EXPECT_EQ(back, all);
}

TEST(Cp437Test, ControlBytesStayAsciiForHostNames) {
  EXPECT_EQ(Cp437ToUtf8(std::string("a\x01\x1F\x7F", 4)), std::string("a\x01\x1F\x7F", 4));
  EXPECT_EQ(Cp437ToUtf8("CAF\x82.TXT"), "CAFé.TXT");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
}

TEST(Cp437Test, Utf8ToCp437RefusesWhatItCannotGiveBack) {
  struct Case {
    const char* text;
    bool converts;
    const char* expected;
  };
  const Case cases[] = {
      {"report é.txt", true, "report \x82.txt"},
      {"½ ░▒▓", true, "\xAB \xB0\xB1\xB2"},
      {"price €", false, nullptr},      // no such character in the code page
      {"\xE2\x98\xBA", false, nullptr},  // the picture of 01h: Cp437ToUtf8 gives 01h itself
      {"\xC3", false, nullptr},          // cut short
      {"\xC0\xAF", false, nullptr},      // overlong form of '/'
      {"\xED\xA0\x80", false, nullptr},  // a surrogate
      {"\xFF", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    EXPECT_EQ(Utf8ToCp437(c.text, out), c.converts);
    if (c.converts) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

}  // namespace
