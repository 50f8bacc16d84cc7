/*
 * Runs a test body in a forked child and turns the child's exit status into a result of the
 * parent's test. The unprivileged variant first changes the owner of the folders, then uses the
 * same fork and wait with a body that drops its rights before the real one starts. Only the exit
 * status comes back, so the texts of failed checks stand in the child's output.
 */
#include "support/child_checks.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/eventually.h"

namespace {

// The ids stay at 65534 where the system has no passwd entry for nobody.
struct Identity {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

Identity Nobody() {
  Identity nobody;
  if (const passwd* entry = getpwnam("nobody")) {
    nobody.uid = entry->pw_uid;
    nobody.gid = entry->pw_gid;
  }
  return nobody;
}

void GiveAway(const std::string& folder, Identity to) {
  namespace fs = std::filesystem;
  // lchown changes a symbolic link itself, so a link's target outside the folder keeps its owner.
  ASSERT_EQ(lchown(folder.c_str(), to.uid, to.gid), 0) << folder;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    ASSERT_EQ(lchown(it->path().c_str(), to.uid, to.gid), 0) << it->path();
  }
  // A failed increment also ends the loop, so an incomplete walk shows only here.
  ASSERT_FALSE(error) << folder << ": " << error.message();
}

// The child's exit codes besides 0 (all held) and 1 (a check failed).
constexpr int IdentityRefused = 3;

}  // namespace

void ExpectInChild(const std::function<void()>& body) {
  // What the parent has written but not yet flushed must not be written twice.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    std::fflush(stdout);
    // _exit runs no destructors or exit handlers on the child's copy of the parent's state, nor
    // does it flush, hence the fflush before it.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  bool ended = Eventually([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the child never ended";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  int code = WEXITSTATUS(status);
  EXPECT_EQ(code, 0) << (code == IdentityRefused ? "the child could not give up the super-user's rights"
                                                 : "a check failed in the child (see above)");
}

void ExpectUnprivileged(const std::vector<std::string>& folders, const std::function<void()>& body) {
  bool root = geteuid() == 0;
  Identity nobody = Nobody();
  if (root) {
    for (const std::string& folder : folders) ASSERT_NO_FATAL_FAILURE(GiveAway(folder, nobody));
  }
  ExpectInChild([&] {
    // The groups go first: after setuid the process no longer has the right to change them.
    if (root && (setgroups(0, nullptr) != 0 || setgid(nobody.gid) != 0 || setuid(nobody.uid) != 0)) {
      _exit(IdentityRefused);
    }
    if (geteuid() == 0) _exit(IdentityRefused);
    body();
  });
}
