// Full DOS paths from what users and commands give: relative names, dots, both
// separators, lower case, other drives.
#include "core/path_texts.h"

#include <gtest/gtest.h>

#include "platform/dos/dos_fixture.h"

namespace {

class PathTexts : public DosDrive {};

TEST_F(PathTexts, ExpandedPathResolvesAgainstTheCurrentDirectory) {
  disk.MakeFolder("work/sub");
  ASSERT_EQ(dos::ChangeDirectory("C:\\WORK\\SUB"), dos::NoError);
  const std::pair<const char*, const char*> cases[] = {
      {"readme.txt", "C:\\WORK\\SUB\\README.TXT"},
      {"", "C:\\WORK\\SUB"},
      {".", "C:\\WORK\\SUB"},
      {"..", "C:\\WORK"},
      {"..\\..\\..\\x", "C:\\X"},  // never above the root
      {"\\", "C:\\"},
      {"c:", "C:\\WORK\\SUB"},     // a drive alone: its current directory
      {"c:/a/./b//c", "C:\\A\\B\\C"},
      {"\\A\\B\\..\\C\\", "C:\\A\\C\\"},  // a closing backslash stays
      {"caf\x82.txt", "C:\\WORK\\SUB\\CAF\x82.TXT"},  // only a..z change case
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ExpandedPath(name), expected) << name;
}

TEST_F(PathTexts, PathInDirectoryPutsOneBackslashAlsoAfterARoot) {
  EXPECT_EQ(PathInDirectory("D:\\", "X.TXT"), "D:\\X.TXT");
  EXPECT_EQ(PathInDirectory("D:\\TOOLS\\UTIL", "X.TXT"), "D:\\TOOLS\\UTIL\\X.TXT");
  EXPECT_EQ(PathInDirectory(CurrentDirectoryText().Str(), "A"), "C:\\A");
}

}  // namespace
