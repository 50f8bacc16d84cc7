// A temporary folder that is a file system of its own (a tmpfs of a chosen size),
// for tests that need two host file systems or a disk that really fills up.
// Mounting needs root; where it cannot be done, Mounted() is false and the test
// ends on TEST_NEEDS(folder.Mounted()): skipped on a developer's machine, failed
// under CI, which runs as root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/requirement.h"
#include "support/temp_folder.h"

class TmpfsFolder {
 public:
  // `more` adds mount options ("nr_inodes=3": a disk that runs out of inodes).
  explicit TmpfsFolder(std::int64_t bytes, std::string_view more = {});
  ~TmpfsFolder();
  TmpfsFolder(const TmpfsFolder&) = delete;
  TmpfsFolder& operator=(const TmpfsFolder&) = delete;

  bool Mounted() const { return mounted_; }
  TempFolder& Folder() { return folder_; }
  const TempFolder& Folder() const { return folder_; }

 private:
  TempFolder folder_;
  bool mounted_ = false;
};
