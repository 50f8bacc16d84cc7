// The stored attribute read relative to a directory held open: the host's own
// call where it has one, else the path through the descriptor's link in /proc,
// which gives the same answers.
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/host_calls.h"
#include "support/requirement.h"
#include "support/temp_folder.h"

namespace {

TEST(GetXattrAt, GivesWhatThePathGivesBothWays) {
  TempFolder folder;
  folder.MakeFile("marked");
  folder.MakeFile("plain");
  TEST_NEEDS(setxattr(folder.Join("marked").c_str(), "user.DOSATTRIB", "0x22", 4, 0) == 0)
      << "a file system with user extended attributes";
  ASSERT_EQ(symlink(folder.Join("marked").c_str(), folder.Join("link").c_str()), 0);
  int directory = open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  struct Case {
    const char* name;
    ssize_t length;  // -1: fails with `error`
    int error;
  } cases[] = {{"marked", 4, 0}, {"link", 4, 0}, {"plain", -1, ENODATA}, {"gone", -1, ENOENT}};
  for (bool fallback : {false, true}) {
    host::UseGetXattrAtFallback(fallback);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fallback ? " through /proc" : ""));
      char value[16] = {};
      errno = 0;
      ssize_t got = host::GetXattrAt(directory, c.name, "user.DOSATTRIB", value, sizeof value);
      EXPECT_EQ(got, c.length);
      if (c.length < 0) {
        EXPECT_EQ(errno, c.error);
      } else {
        EXPECT_EQ(std::string(value, static_cast<std::size_t>(got)), "0x22");
      }
    }
  }
  host::UseGetXattrAtFallback(false);
  close(directory);
}

}  // namespace
