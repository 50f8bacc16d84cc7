// The Debian package as a packager and a user meet it: made from this build by
// CPack, installed into the real system with dpkg, run from there, and removed
// again, leaving the system as it was. It needs root and dpkg; it leaves alone a
// system that has a kx of its own.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/shell_command.h"
#include "support/requirement.h"
#include "support/temp_folder.h"

namespace {

// What the package installs, and so what must be absent before and after.
const char* const PackagePaths[] = {
    "/usr/bin/kx", "/usr/lib/kx", "/usr/share/man/man1/kx.1", "/usr/share/man/man1/kx.1.gz",
    "/usr/share/doc/kx",
};

bool PathExists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

// The one .deb in `folder`; empty when there is none or more.
std::string OnlyPackageIn(const std::string& folder) {
  std::vector<std::string> found;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".deb") found.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  return found.size() == 1 ? found.front() : std::string();
}

class DebianPackage : public ::testing::Test {
 protected:
  // Two runs of this test on one machine (two builds, two checkouts) would install
  // over each other: the second waits for the first to end.
  void SetUp() override {
    lock = open("/tmp/kx-debian-package-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
  }

  void TearDown() override {
    if (installed) RunCommand("dpkg -r kx", scratch);
    if (lock >= 0) close(lock);
  }

  // The package's status as dpkg has it ("install ok installed"); empty when dpkg
  // knows no package kx.
  std::string Status() {
    return RunCommand("dpkg-query -W -f='${Status}' kx", scratch).out;
  }

  Outcome Shell(const std::string& command) { return RunCommand(command, scratch); }

  TempFolder scratch;
  int lock = -1;
  bool installed = false;
};

TEST_F(DebianPackage, InstallsRunsAndRemovesCleanly) {
  TEST_NEEDS(geteuid() == 0) << "root, to install a package";
  TEST_NEEDS(Shell("command -v dpkg && command -v dpkg-deb && command -v man").status == 0)
      << "dpkg, dpkg-deb and man";
  TEST_NEEDS(Status().find(" installed") == std::string::npos) << "a system without a kx package";
  for (const char* path : PackagePaths) {
    TEST_NEEDS(!PathExists(path)) << "a system without " << path;
  }

  Outcome made = Shell(QuoteForShell(KX_CPACK_COMMAND) + " -G DEB --config " +
                     QuoteForShell(std::string(KX_BUILD_DIR) + "/CPackConfig.cmake") + " -B " +
                     QuoteForShell(scratch.Join("package")));
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  std::string deb = OnlyPackageIn(scratch.Join("package"));
  ASSERT_NE(deb, "") << made.out;

  Outcome fields = Shell("dpkg-deb -f " + QuoteForShell(deb) + " Package Version Depends");
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: kx\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: " KX_VERSION "\n"), std::string::npos) << fields.out;
  for (const char* library : {"libc6 ", "libncursesw6 "}) {
    EXPECT_NE(fields.out.find(library), std::string::npos) << library << "\n" << fields.out;
  }
  Outcome contents = Shell("dpkg-deb -c " + QuoteForShell(deb));
  for (const char* file : {"./usr/bin/kx\n", "./usr/lib/kx/vedudeva\n", "./usr/share/man/man1/kx.1.gz\n",
                           "./usr/share/doc/kx/copyright\n", "./usr/share/doc/kx/README.md\n"}) {
    EXPECT_NE(contents.out.find(file), std::string::npos) << file << "\n" << contents.out;
  }

  Outcome install = Shell("dpkg -i " + QuoteForShell(deb));
  installed = install.status == 0;
  ASSERT_TRUE(installed) << install.out << install.err;
  EXPECT_EQ(Status(), "install ok installed");

  Outcome version = Shell("/usr/bin/kx --version");
  EXPECT_EQ(version.out, "kx " KX_VERSION "\n") << version.err;
  // Without a terminal the installed kernel refuses in one line: kx found it.
  Outcome started = Shell("/usr/bin/kx");
  EXPECT_EQ(started.err.find("kx: standard input and output must be a terminal"), 0u) << started.err;
  // man finds the page by its name among the system's pages.
  Outcome man = Shell("MANPATH=/usr/share/man MANWIDTH=80 LC_ALL=C.UTF-8 man kx");
  EXPECT_EQ(man.status, 0) << man.err;
  for (const char* part : {"kx - a keyboard-driven file manager", "kx " KX_VERSION, "KX_DRIVES",
                           "/usr/share/doc/kx/README.md"}) {
    EXPECT_NE(man.out.find(part), std::string::npos) << part << "\n" << man.out;
  }
  std::ifstream copyright("/usr/share/doc/kx/copyright");
  std::string licence((std::istreambuf_iterator<char>(copyright)), std::istreambuf_iterator<char>());
  EXPECT_NE(licence.find(" Permission is hereby granted, free of charge,"), std::string::npos) << licence;

  Outcome removal = Shell("dpkg -r kx");
  installed = removal.status != 0;
  ASSERT_FALSE(installed) << removal.out << removal.err;
  EXPECT_EQ(Status(), "");
  for (const char* path : PackagePaths) EXPECT_FALSE(PathExists(path)) << path << " is left";
}

}  // namespace
