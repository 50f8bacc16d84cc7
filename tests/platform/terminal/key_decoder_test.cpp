// The key decoder on the byte strings real terminals send.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Decodes a whole byte string the way the terminal backend does once input has
// gone quiet (the last chunk is final), and lists the keys as text: "E48" for an
// extended key, "C0D" for a plain code, "B" for Ctrl+Break.
std::string DecodeAll(const std::string& bytes) {
  std::string keys;
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
    DecodedKey d = DecodeKey(data, bytes.size() - at, true);
    if (d.status == DecodedKey::Incomplete || d.length == 0) return keys + "?stuck";
    at += d.length;
    if (d.status == DecodedKey::Skipped) continue;
    char text[8];
    if (d.key.kind == KeyEvent::Break) {
      snprintf(text, sizeof text, "B ");
    } else {
      snprintf(text, sizeof text, "%c%02X ", d.key.kind == KeyEvent::Extended ? 'E' : 'C',
               d.key.code);
    }
    keys += text;
  }
  if (!keys.empty()) keys.pop_back();
  return keys;
}

DecodedKey DecodeOnce(const std::string& bytes, bool final) {
  return DecodeKey(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), final);
}

struct Sequence {
  const char* terminal;
  const char* bytes;
  const char* keys;
};

const Sequence TerminalSequences[] = {
    // xterm, normal and application cursor mode, Home/End both ways
    {"xterm", "\x1b[A\x1b[B\x1b[D\x1b[C", "E48 E50 E4B E4D"},
    {"xterm", "\x1bOA\x1bOB\x1bOD\x1bOC", "E48 E50 E4B E4D"},
    {"xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", "E47 E4F E47 E4F"},
    {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", "E3B E3C E3D E3E"},
    {"xterm", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "E3F E40 E41 E42 E43 E44"},
    {"xterm", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "E52 E53 E49 E51"},
    // modifiers give the base key
    {"xterm", "\x1b[1;5A\x1b[1;2D\x1b[1;3H\x1b[5;5~\x1b[1;2P\x1b[15;2~", "E48 E4B E47 E49 E3B E3F"},
    // tmux and screen
    {"tmux", "\x1b[1~\x1b[4~\x1bOP\x1b[15~", "E47 E4F E3B E3F"},
    // the Linux console
    {"linux", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "E3B E3C E3D E3E E3F"},
    {"linux", "\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[17~", "E47 E4F E52 E53 E40"},
    // rxvt
    {"rxvt", "\x1b[7~\x1b[8~\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "E47 E4F E3B E3C E3D E3E"},
    {"rxvt", "\x1b[a\x1bOb\x1b[5^\x1b[6$\x1b[3@", "E48 E50 E49 E51 E53"},
    // plain keys
    {"any", "a\r\n\t \x7f\x08", "C61 C0D C0D C09 C20 C08 C08"},
    {"any", "\x01\x1a\x1c", "C01 C1A C1C"},
    {"any", "\x03", "B"},
    // Alt with letters, upper or lower case
    {"any", "\x1b" "f\x1b" "d\x1b" "r\x1b" "s\x1b" "m\x1b" "a\x1b" "c\x1b" "Q\x1b" "P\x1b" "L\x1b" "Z",
     "E21 E20 E13 E1F E32 E1E E2E E10 E19 E26 E2C"},
    // UTF-8 to code page 437
    {"any", "\xc3\xa9\xe2\x95\x94\xc2\xa0", "C82 CC9 CFF"},
};

TEST(KeyDecoderTest, SequencesOfRealTerminals) {
  for (const Sequence& s : TerminalSequences) {
    SCOPED_TRACE(std::string(s.terminal) + " " + s.keys);
    EXPECT_EQ(DecodeAll(s.bytes), s.keys);
  }
}

TEST(KeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
  const Sequence cases[] = {
      {"bracketed paste marks", "\x1b[200~x\x1b[201~", "C78"},
      {"unknown number", "\x1b[99~x", "C78"},
      {"private parameters", "\x1b[?1;2cx", "C78"},
      {"intermediates", "\x1b[1 qx", "C78"},
      {"late cursor report", "\x1b[24;1Rx", "C78"},
      {"unknown SS3", "\x1bOzx", "C78"},
      {"keypad 5", "\x1b[Ex\x1b[Gx", "C78 C78"},
      {"unknown Linux key", "\x1b[[Zx", "C78"},
      {"interrupted by a new sequence", "\x1b[12\x1b[A", "E48"},
      {"interrupted by a control", "\x1b[1\r", "C0D"},
  };
  for (const Sequence& s : cases) {
    SCOPED_TRACE(s.terminal);
    EXPECT_EQ(DecodeAll(s.bytes), s.keys);
  }
  // Parameters that never end are dropped once no key could be that long.
  std::string endless = "\x1b[" + std::string(40, '1');
  DecodedKey d = DecodeOnce(endless, false);
  EXPECT_EQ(d.status, DecodedKey::Skipped);
  EXPECT_LE(d.length, 32u);
  std::string rest = DecodeAll(endless + "x");
  EXPECT_EQ(rest.find("?stuck"), std::string::npos);
  EXPECT_EQ(rest.substr(rest.size() - 3), "C78");
}

TEST(KeyDecoderTest, UnmappableAndInvalidUtf8GivesNoKey) {
  const Sequence cases[] = {
      {"euro sign", "\xe2\x82\xacx", "C78"},
      {"emoji", "\xf0\x9f\x98\x80x", "C78"},
      {"stray continuation bytes", "\x80\xbfx", "C78"},
      {"overlong slash", "\xc0\xafx", "C78"},
      {"surrogate", "\xed\xa0\x80x", "C78"},
      {"picture of Enter", "\xe2\x99\xaax", "C78"},  // would read as 0Dh
  };
  for (const Sequence& s : cases) {
    SCOPED_TRACE(s.terminal);
    EXPECT_EQ(DecodeAll(s.bytes), s.keys);
  }
  EXPECT_EQ(DecodeAll(std::string("\0x", 2)), "C78");
}

TEST(KeyDecoderTest, PrefixesAreIncompleteUntilFinal) {
  for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1b[15", "\x1bO", "\x1b[[",
                             "\x1b[6", "\xe2", "\xe2\x95", "\xf0\x9f\x98"}) {
    SCOPED_TRACE(prefix);
    DecodedKey d = DecodeOnce(prefix, false);
    EXPECT_EQ(d.status, DecodedKey::Incomplete);
    DecodedKey f = DecodeOnce(prefix, true);
    EXPECT_NE(f.status, DecodedKey::Incomplete);
    EXPECT_GE(f.length, 1u);
    EXPECT_LE(f.length, std::string(prefix).size());
  }
}

TEST(KeyDecoderTest, LoneEscapeIsEscOnlyWhenFinal) {
  DecodedKey waiting = DecodeOnce("\x1b", false);
  EXPECT_EQ(waiting.status, DecodedKey::Incomplete);
  DecodedKey esc = DecodeOnce("\x1b", true);
  ASSERT_EQ(esc.status, DecodedKey::Key);
  EXPECT_EQ(esc.key.kind, KeyEvent::Character);
  EXPECT_EQ(esc.key.code, 0x1B);
  EXPECT_EQ(esc.length, 1u);
}

// An unfinished sequence, once nothing more comes, is dropped whole: none of its
// bytes may read as Esc, which would quit or close what is open.
TEST(KeyDecoderTest, UnfinishedSequenceIsDroppedWhole) {
  EXPECT_EQ(DecodeAll("\x1b["), "");
  EXPECT_EQ(DecodeAll("\x1b[1;"), "");
  EXPECT_EQ(DecodeAll("\x1b[["), "");
  EXPECT_EQ(DecodeAll("\x1b[1;\x01"), "C01");  // a byte outside the grammar ends it
  EXPECT_EQ(DecodeAll("\x1bO"), "E18");  // Alt+O
}

// On a PC Esc with another key is an Alt combination, never Esc: ESC and a byte
// give that Alt key, or nothing where the PC has none.
TEST(KeyDecoderTest, EscapeWithAnyByteIsThatAltKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"\x1b" "1", "E78"},       {"\x1b" "9", "E80"},  {"\x1b" "0", "E81"},
      {"\x1b-", "E82"},          {"\x1b=", "E83"},     {"\x1b" "f", "E21"},
      {"\x1b ", ""},             {"\x1b\r", ""},        {"\x1b\x7f", ""},
      {"\x1b.", ""},             {"\x1b\xc3\xa9", ""},  {"\x1b\xc3\xa9x", "C78"},
      {"\x1b\x1b[A", "C1B E48"}, {"\x1b\x1b", "C1B C1B"}, {"\x1b\x03", "B"},
  };
  for (const auto& [bytes, keys] : cases) {
    EXPECT_EQ(DecodeAll(bytes), keys) << "bytes of " << std::string(bytes).size();
  }
  // An Alt with a character still arriving waits for the rest of it.
  EXPECT_EQ(DecodeOnce("\x1b\xc3", false).status, DecodedKey::Incomplete);
}

TEST(KeyDecoderTest, OnlyTheFirstKeyIsUsed) {
  DecodedKey d = DecodeOnce("\x1b[Ax", false);
  ASSERT_EQ(d.status, DecodedKey::Key);
  EXPECT_EQ(d.length, 3u);
  EXPECT_EQ(d.key.kind, KeyEvent::Extended);
  EXPECT_EQ(d.key.code, 0x48);
  DecodedKey e = DecodeOnce("\xc3\xa9z", false);
  EXPECT_EQ(e.length, 2u);
  EXPECT_EQ(e.key.code, 0x82);
}

TEST(KeyDecoderTest, AltScanCodesFollowThePcKeyboard) {
  const std::string rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const std::uint8_t first[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      auto upper = static_cast<std::uint8_t>(rows[r][i]);
      EXPECT_EQ(AltScanCode(upper), first[r] + i) << rows[r][i];
      EXPECT_EQ(AltScanCode(static_cast<std::uint8_t>(upper + 32)), first[r] + i) << rows[r][i];
    }
  }
  EXPECT_EQ(AltScanCode('1'), 0);
  EXPECT_EQ(AltScanCode('@'), 0);
}

}  // namespace

// The sequences a terminal's description lists, and how they stand beside the
// built-in table.
TEST(KeyDecoderTest, ListedSequencesComeFirstAndOnlyEscapesAreListed) {
  ListedKeys listed;
  EXPECT_TRUE(AddListedKey(listed, "\x1b" "A", 0x48));       // a VT52's Up, else Alt+A
  EXPECT_TRUE(AddListedKey(listed, "\x1b#1", 0x3B));
  EXPECT_TRUE(AddListedKey(listed, "\x1b#12", 0x3C));       // longer, with the first as its start
  EXPECT_TRUE(AddListedKey(listed, "\x1b[11~", 0x3B));      // what the table says too
  for (const char* refused : {"", "\x1b", "\x7f", "\b", "k", "ab\x1b", "\x1b" "A"}) {
    EXPECT_FALSE(AddListedKey(listed, refused, 0x50)) << "bytes of " << std::string(refused).size();
  }
  EXPECT_FALSE(AddListedKey(listed, "\x1b" + std::string(MaxListedLength, 'x'), 0x50));
  EXPECT_EQ(listed.count, 4);

  auto decodeAll = [&listed](const std::string& bytes) {
    std::string keys;
    std::size_t at = 0;
    while (at < bytes.size()) {
      DecodedKey d = DecodeKey(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at,
                               bytes.size() - at, true, listed);
      at += d.length;
      if (d.status != DecodedKey::Key) continue;
      char text[8];
      snprintf(text, sizeof text, "%c%02X ", d.key.kind == KeyEvent::Extended ? 'E' : 'C', d.key.code);
      keys += text;
    }
    if (!keys.empty()) keys.pop_back();
    return keys;
  };
  EXPECT_EQ(decodeAll("\x1b" "A\x1b#12\x1b#1x\x1b[11~\x1b[A\x1b" "f\x7f"), "E48 E3C E3B C78 E3B E48 E21 C08");

  // A beginning of a listed sequence waits for its rest, even where the table alone
  // would have decided it (ESC # is Alt+#, which is no key).
  auto once = [&listed](const std::string& bytes, bool final) {
    return DecodeKey(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), final, listed);
  };
  EXPECT_EQ(once("\x1b#", false).status, DecodedKey::Incomplete);
  EXPECT_EQ(once("\x1b#1", false).status, DecodedKey::Incomplete) << "\\E#12 may still come";
  DecodedKey shorter = once("\x1b#1", true);
  EXPECT_EQ(shorter.status, DecodedKey::Key);
  EXPECT_EQ(shorter.key.code, 0x3B);
  EXPECT_EQ(once("\x1b#", true).status, DecodedKey::Skipped);
  EXPECT_EQ(once("\x1b", false).status, DecodedKey::Incomplete);
  EXPECT_EQ(once("\x1b", true).key.code, 0x1B);
}
