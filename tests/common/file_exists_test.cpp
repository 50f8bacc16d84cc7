// FileTaken: what a copy or move would replace, including files the user may not
// read, which FileExists cannot open.
#include "common/file_exists.h"

#include "common/copy_fixture.h"

namespace {

struct TakenCase {
  const char* name;
  bool unreadable;  // the host refuses to open it, as it does a file of another user
  bool taken;
};

class FileTakenCases : public CopyDrives, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(FileTakenCases, EveryFileCountsButNotADirectoryOrNothing) {
  source.MakeFile("file.txt", "data");
  source.MakeFolder("dir");
  std::string path = std::string("C:\\") + GetParam().name;
  if (GetParam().unreadable) host::InjectFault(host::Call::Open, 1, EACCES);

  EXPECT_EQ(FileTaken(path), GetParam().taken) << path;
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTakenCases,
                         ::testing::Values(TakenCase{"FILE.TXT", false, true},
                                           TakenCase{"FILE.TXT", true, true},
                                           TakenCase{"NONE.TXT", false, false},
                                           TakenCase{"DIR", false, false}));

}  // namespace
