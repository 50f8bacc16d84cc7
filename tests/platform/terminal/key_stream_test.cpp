// The key stream on a clock of the test's own: when a lone ESC is the Esc key, and
// how long the beginning of a sequence waits for its rest, as bytes come at given
// milliseconds.
#include "platform/terminal/key_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/terminal/terminal_keys.h"

namespace {

class KeyStreamTest : public ::testing::Test {
 protected:
  void Open(int escapeDelayMs, const ListedKeys& listed = {}) {
    ResetKeyStream(stream, escapeDelayMs, listed);
  }

  void Arrive(const std::string& bytes, std::int64_t at) {
    AddKeyBytes(stream, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), at);
  }

  // What a reader looking at `now` gets: the keys complete by then, and once the
  // rest has waited its time, those decided as they stand. "E50" an extended key,
  // "C1B" a plain code, "Q" a Quit, "B" a Break; blank-separated.
  std::string Look(std::int64_t now) {
    KeyEvent events[16];
    int count = DecodeKeyStream(stream, now, false, events, 16);
    if (count == 0 && KeyStreamWaitLeft(stream, now) == 0) {
      count = DecodeKeyStream(stream, now, true, events, 16);
    }
    return Keys(events, count);
  }

  static std::string Keys(const KeyEvent* events, int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) {
      char text[8];
      switch (events[i].kind) {
        case KeyEvent::Break:
          snprintf(text, sizeof text, "B");
          break;
        case KeyEvent::Quit:
          snprintf(text, sizeof text, "Q");
          break;
        default:
          snprintf(text, sizeof text, "%c%02X", events[i].kind == KeyEvent::Extended ? 'E' : 'C',
                   events[i].code);
      }
      keys += (keys.empty() ? "" : " ") + std::string(text);
    }
    return keys;
  }

  KeyStream stream;
};

TEST(EscapeDelayTest, EscDelayIsTakenInMillisecondsWhereItIsAWholeNumber) {
  const std::pair<const char*, int> cases[] = {
      {nullptr, 100}, {"", 100},      {"0", 0},      {"25", 25},     {"300", 300},
      {"10000", 10000}, {"10001", 100}, {"-5", 100},  {"abc", 100},   {"10x", 100},
      {" 50", 100},   {"99999999999999999999", 100},
  };
  for (const auto& [value, delay] : cases) {
    EXPECT_EQ(EscapeDelayMs(value), delay) << (value == nullptr ? "unset" : value);
  }
}

// An arrow whose ESC came 60 ms before the rest (a slow link) is the arrow; a lone
// ESC is Esc once nothing has followed it for the delay, not before.
TEST_F(KeyStreamTest, ALoneEscWaitsTheDelayAndASplitArrowStaysWhole) {
  Open(DefaultEscapeDelayMs);
  Arrive("\x1b", 1000);
  EXPECT_EQ(Look(1060), "");
  EXPECT_EQ(KeyStreamWaitLeft(stream, 1060), 40);
  Arrive("[B", 1060);
  EXPECT_EQ(Look(1060), "E50");
  EXPECT_EQ(KeyStreamWaitLeft(stream, 1060), -1);

  Arrive("\x1b", 2000);
  EXPECT_EQ(Look(2099), "");
  EXPECT_EQ(Look(2100), "C1B");

  // Once ESC [ has come, the rest is waited for longer than a lone ESC is.
  Arrive("\x1b[", 3000);
  EXPECT_EQ(Look(3000 + DefaultEscapeDelayMs + 10), "");
  Arrive("A", 3000 + DefaultEscapeDelayMs + 10);
  EXPECT_EQ(Look(3000 + DefaultEscapeDelayMs + 10), "E48");
  Arrive("\x1b[", 4000);
  EXPECT_EQ(Look(4000 + SequenceWaitMs), "") << "dropped whole, never Esc";
  EXPECT_EQ(stream.used, 0u);
}

TEST_F(KeyStreamTest, EscDelayGivesTheWaitOfALoneEsc) {
  struct Case {
    int delay;
    int gap;              // milliseconds between the ESC and "[B"
    const char* keys;     // what the reader gets
  };
  const Case cases[] = {
      {300, 200, "E50"},          // a longer delay keeps a slower split whole
      {300, 300, "C1B C5B C42"},  // ... up to the delay itself
      {10, 60, "C1B C5B C42"},    // a short one takes the ESC alone: "[B" is typed text
      {0, 1, "C1B C5B C42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ESCDELAY " + std::to_string(c.delay) + ", gap " + std::to_string(c.gap));
    Open(c.delay);
    Arrive("\x1b", 0);
    std::string keys = Look(c.gap);
    Arrive("[B", c.gap);
    std::string rest = Look(c.gap);
    EXPECT_EQ(keys + (keys.empty() || rest.empty() ? "" : " ") + rest, c.keys);
  }
  // A delay longer than a sequence's own wait lengthens that too.
  Open(1000);
  Arrive("\x1b[", 0);
  EXPECT_EQ(KeyStreamWaitLeft(stream, 0), 1000);
}

// A cursor report due is taken out wherever it stands among the keys, also from the
// decoding: one that reads like a key (ESC [ 1 ; 2 R, a shifted F3) is no key then.
TEST_F(KeyStreamTest, ACursorReportDueIsNoKey) {
  Open(DefaultEscapeDelayMs);
  ExpectCursorReport(stream, 500);
  Arrive("a\x1b[7;9Rb", 100);
  int row = 0;
  int column = 0;
  ASSERT_TRUE(TakeCursorReport(stream, row, column));
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 9);
  EXPECT_EQ(Look(100), "C61 C62");
  EXPECT_FALSE(TakeCursorReport(stream, row, column));

  ExpectCursorReport(stream, 500);
  Arrive("\x1b[1;2Rx\x1b[1;2R", 400);
  EXPECT_EQ(Look(400), "C78 E3D") << "one report only";
}

// The terminal's own sequences are keys beside the built-in ones, and a lone ESC
// waits for them as for any other.
TEST_F(KeyStreamTest, TheTerminalsOwnSequencesAreKeys) {
  ListedKeys listed;
  ASSERT_TRUE(AddListedKey(listed, "\x1b#d", Scan::Down));
  ASSERT_TRUE(AddListedKey(listed, "\x1b" "B", Scan::Down));
  Open(DefaultEscapeDelayMs, listed);
  Arrive("\x1b#", 0);
  EXPECT_EQ(Look(50), "");
  Arrive("d\x1b" "B\x1b[B", 50);
  EXPECT_EQ(Look(50), "E50 E50 E50");
  Arrive("\x1b#", 100);
  EXPECT_EQ(Look(100 + SequenceWaitMs), "") << "a beginning that never ends is no key";
}

TEST(KeysWhileHiddenTest, OnlyBreakAndEscActAndEscIsAQuit) {
  KeyEvent events[] = {{KeyEvent::Character, 'a'},    {KeyEvent::Character, Key::Esc},
                       {KeyEvent::Extended, Scan::Down}, {KeyEvent::Break, 0},
                       {KeyEvent::Extended, Scan::AltF}, {KeyEvent::Character, Key::Enter}};
  ASSERT_EQ(KeysWhileHidden(events, 6), 2);
  EXPECT_EQ(events[0].kind, KeyEvent::Quit);
  EXPECT_EQ(events[1].kind, KeyEvent::Break);
}

}  // namespace
