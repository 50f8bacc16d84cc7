// The text of the row below the screen: host bytes made safe to show, and a text too
// wide for the row cut so that its end, the entry's name, stays.
#include "platform/terminal/terminal_line_below.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(LineBelowScreen, ShowsValidCharactersAndNeverAControl) {
  // The widths of the terminal's character type, as the terminal backend sets it.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct Case {
    const char* what;
    std::string host;
    int columns;
    std::wstring shown;
  } cases[] = {
      {"plain", "/home/ann/CMakeLists.txt", 80, L"/home/ann/CMakeLists.txt"},
      {"UTF-8 as it is", "/tmp/w\xC3\xB6rld \xE6\x97\xA5.txt", 80, L"/tmp/w\u00F6rld \u65E5.txt"},
      {"invalid bytes", "/tmp/bad\xFF\xC3.txt", 80, L"/tmp/bad\uFFFD\uFFFD.txt"},
      {"controls", "/tmp/a\nb\x1b[2Jc\x7F\xC2\x9B", 80, L"/tmp/a\uFFFDb\uFFFD[2Jc\uFFFD\uFFFD"},
      {"just fits", "/tmp/abc", 8, L"/tmp/abc"},
      {"a cut keeps the end", "/home/ann/a/very/long/way/to/the/file name.txt", 20, L"\u2026o/the/file name.txt"},
      {"wide characters count twice", "/x/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", 7, L"\u2026\u8A9E.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(LineBelowScreenText(c.host, c.columns), c.shown) << c.what;
}

}  // namespace
