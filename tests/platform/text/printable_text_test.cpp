// Host texts in the messages written on the terminal: a name's control characters
// and broken bytes become '?', so that no name can start an escape sequence there.
#include "platform/text/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, ControlsAndBytesThatAreNotUtf8BecomeQuestionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ann/w\xC3\xB6rld notes", "/home/ann/w\xC3\xB6rld notes"},  // kept as it is
      {"/tmp/dir\x1B]0;title\x07x", "/tmp/dir?]0;title?x"},               // C0 controls
      {"a\nb\tc\rd", "a?b?c?d"},
      {"del\x7F", "del?"},
      {"c1\xC2\x9B" "31m", "c1?31m"},  // U+009B, the 8-bit CSI
      {"raw\x9B" "31m", "raw?31m"},    // the same byte alone, no UTF-8
      {"cut\xE2\x82", "cut??"},         // a sequence the text ends in
      {"\xE2\x82\xAC euro", "\xE2\x82\xAC euro"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(PrintableText(text), shown) << text;
}

}  // namespace
