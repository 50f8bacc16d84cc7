// The texts of the exit codes and the author credit.
#include "console/message_texts.h"

#include <gtest/gtest.h>

namespace {

// Each expected text is compared whole, so a change of wording, case or punctuation in a listed
// message fails here, and the trace names the code.
TEST(MessageTextsTest, KnownCodesHaveTheirTexts) {
  struct Case {
    std::int16_t code;
    const char* text;
  };
  const Case cases[] = {{0, "Everything Went Ok!"},
                        {2, "File not found"},
                        {18, "No more files"},
                        {101, "Disk write error"},
                        {150, "Disk is Write Protected"},
                        {152, "Drive not ready"},
                        {203, "Heap overflow error"},
                        {214, "Collection overflow error"},
                        {255, "CTRL+BREAK Detected"}};
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

TEST(MessageTextsTest, OtherCodesAreUnknownWithTheirNumber) {
  EXPECT_EQ(ErrorText(7), "Unknown Error #7");
  EXPECT_EQ(ErrorText(300), "Unknown Error #300");
  // The number keeps its sign, down to -32768, the lowest value the 16-bit code can hold.
  EXPECT_EQ(ErrorText(-1), "Unknown Error #-1");
  EXPECT_EQ(ErrorText(-32768), "Unknown Error #-32768");
}

TEST(MessageTextsTest, TheLongestTextIsTheDataError) {
  std::size_t longest = 0;
  // The loop counts in an int and narrows at the call; it starts one below zero and ends one past
  // 255, the highest code listed above.
  for (int code = -1; code <= 256; ++code) {
    std::size_t length = ErrorText(static_cast<std::int16_t>(code)).Length();
    // Fallback texts are left out, so the maximum is that of the fixed messages alone. Code 154 is
    // then shown to reach it.
    if (ErrorText(static_cast<std::int16_t>(code)).View().starts_with("Unknown")) continue;
    longest = std::max(longest, length);
  }
  EXPECT_EQ(longest, 35u);
  EXPECT_EQ(ErrorText(154).Length(), 35u);
}

TEST(MessageTextsTest, TheCreditIsTenCharacters) {
  EXPECT_EQ(AuthorMark(), "KX Authors");
}

}  // namespace
