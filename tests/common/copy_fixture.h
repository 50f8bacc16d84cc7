// Two drives on two temporary folders (C: the source, D: the destination) and what
// a test of copying needs to prove that nothing was lost: a full picture of a host
// file (bytes, mode, stored attribute, times) and the names left in a folder.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_handles.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/heap.h"
#include "support/sample_texts.h"
#include "support/temp_folder.h"

// Everything of a host file that a copy must leave alone.
struct HostFilePicture {
  bool exists = false;
  std::string bytes;
  mode_t mode = 0;
  std::string storedAttribute;  // user.DOSATTRIB, empty when none
  std::int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const HostFilePicture&) const = default;
};

inline HostFilePicture PictureOf(const TempFolder& folder, const std::string& relative) {
  HostFilePicture picture;
  std::string path = folder.Join(relative);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return picture;
  picture.exists = true;
  picture.bytes = folder.Read(relative);
  picture.mode = st.st_mode;
  char value[64];
  ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  if (length > 0) picture.storedAttribute.assign(value, static_cast<std::size_t>(length));
  picture.modifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  picture.changedNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return picture;
}

// The names in a folder, sorted (hidden temporary files included).
inline std::vector<std::string> NamesIn(const TempFolder& folder, const std::string& relative = "") {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Join(relative))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// How often `body` uses each kind of host call.
inline std::vector<std::int64_t> CountCallsOf(const std::function<void()>& body) {
  host::StartCounting();
  body();
  std::vector<std::int64_t> counts;
  for (int k = 0; k < host::CallKinds; ++k) counts.push_back(host::CallCount(static_cast<host::Call>(k)));
  host::ClearFaults();
  return counts;
}

// Runs `body` in a child process that is killed, as by a power cut, at the `nth`
// use of `call`. True when it was killed there; false when it ran to its end.
inline bool KilledAt(host::Call call, int nth, const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    host::InjectKill(call, nth);
    _exit(body());
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
  return killed;
}

class CopyDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetHeap(DefaultHeapCapacity);
    dos::CloseAllHandles();
    host::ClearFaults();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + source.Path() + ";D=" + target.Path(), source.Path()));
  }
  void TearDown() override {
    host::ClearFaults();
    dos::CloseAllHandles();
  }
  TempFolder source;  // drive C:, current
  TempFolder target;  // drive D:
};
