// What a fresh machine gets: a configure without GoogleTest or Google Benchmark
// still has both programs, and an installation into a staging folder (DESTDIR)
// holds a kx that finds its kernel, the licence, and a manual page that man shows
// cleanly, with every key and setting of the README's tables.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/shell_command.h"
#include "support/journey.h"
#include "support/temp_folder.h"

namespace {

const std::string Prefix = "/opt/kx";

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0111);
}

// A configure of the source tree in a folder of its own, with the compilers and
// generator of this build and `options` added.
Outcome Configure(const TempFolder& scratch, const std::string& options) {
  return RunCommand(QuoteForShell(KX_CMAKE_COMMAND) + " -S " + QuoteForShell(KX_SOURCE_DIR) + " -B " +
                        QuoteForShell(scratch.Join("build")) + " -G " + QuoteForShell(KX_CMAKE_GENERATOR) +
                        " -DCMAKE_CXX_COMPILER=" + QuoteForShell(KX_CXX_COMPILER) +
                        " -DCMAKE_C_COMPILER=" + QuoteForShell(KX_C_COMPILER) +
                        " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
                        " -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON " + options,
                    scratch);
}

TEST(FreshMachine, WithoutTheTestLibrariesThePlainConfigureHasBothPrograms) {
  TempFolder scratch;
  Outcome configure = Configure(scratch, "");
  ASSERT_EQ(configure.status, 0) << configure.out << configure.err;
  // A dry run (Make and Ninja both take -n) of everything a plain build makes.
  Outcome all = RunCommand(QuoteForShell(KX_CMAKE_COMMAND) + " --build " + QuoteForShell(scratch.Join("build")) +
                               " --target all -- -n",
                           scratch);
  ASSERT_EQ(all.status, 0) << all.out << all.err;
  for (const char* program : {"vedudeva", "kx"}) {
    Outcome one = RunCommand(QuoteForShell(KX_CMAKE_COMMAND) + " --build " + QuoteForShell(scratch.Join("build")) +
                                 " --target " + program + " -- -n",
                             scratch);
    EXPECT_EQ(one.status, 0) << program << "\n" << one.out << one.err;
  }
  EXPECT_EQ(all.out.find("tests/"), std::string::npos) << all.out;
  EXPECT_EQ(all.out.find("bench/"), std::string::npos) << all.out;
  EXPECT_EQ(all.out.find("-Werror"), std::string::npos) << all.out;
}

TEST(FreshMachine, TheTestsCannotBeConfiguredWithoutGoogleTest) {
  // Proves that the switch above really hides GoogleTest.
  TempFolder scratch;
  EXPECT_NE(Configure(scratch, "-DKX_TESTS=ON").status, 0);
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome install = RunCommand("DESTDIR=" + QuoteForShell(staging.Path()) + " " +
                                     QuoteForShell(KX_CMAKE_COMMAND) + " --install " +
                                     QuoteForShell(KX_BUILD_DIR) + " --prefix " + Prefix,
                                 scratch);
    ASSERT_EQ(install.status, 0) << install.out << install.err;
  }

  std::string Installed(const std::string& relative) const {
    return staging.Path() + Prefix + "/" + relative;
  }

  TempFolder staging, scratch;
};

TEST_F(InstallTest, TheLoaderGoesOnThePathAndTheKernelIntoALibraryFolderOfItsOwn) {
  EXPECT_TRUE(IsExecutableFile(Installed("bin/kx")));
  EXPECT_TRUE(IsExecutableFile(Installed("lib/kx/vedudeva")));
  EXPECT_FALSE(staging.Exists(Prefix.substr(1) + "/bin/vedudeva")) << "only the loader is on the PATH";
  struct stat status;
  EXPECT_EQ(stat(Installed("share/man/man1/kx.1.gz").c_str(), &status), 0);
  std::string copyright = staging.Read(Prefix.substr(1) + "/share/doc/kx/copyright");
  EXPECT_NE(copyright.find("Copyright: 2026 the KX developers"), std::string::npos) << copyright;
  EXPECT_NE(copyright.find("License: Expat\n MIT License\n .\n Copyright (c) 2026 the KX developers\n"),
            std::string::npos) << copyright;
  // What the commands do and ask is told in the README, which the page names.
  std::string readme = staging.Read(Prefix.substr(1) + "/share/doc/kx/README.md");
  EXPECT_NE(readme.find("## What the commands do"), std::string::npos);
}

TEST_F(InstallTest, TheInstalledLoaderStartsTheInstalledKernel) {
  // Without a terminal the kernel refuses in one line: the loader found and started
  // it, and what it says goes under the name the user ran.
  Outcome run = RunCommand(QuoteForShell(Installed("bin/kx")), scratch);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kx: standard input and output must be a terminal whose type (TERM) is known "
                     "and can place the cursor\n");

  TempFolder files;
  files.MakeFileOfSize("readme.txt", 1234);
  TEST_NEEDS(TmuxCanStart()) << "tmux, able to start a server here";
  TmuxSession session(QuoteForShell(Installed("bin/kx")), files.Path(),
                      {"HOME=" + files.Path(), "KX_DRIVES=C=" + files.Path()});
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("README   TXT")) << session.Screen();
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
}

// The first cells of the README's tables of keys and settings, which the manual
// page is made from.
std::vector<std::string> ListedInTheReadme() {
  std::ifstream in(std::string(KX_SOURCE_DIR) + "/README.md");
  std::vector<std::string> names;
  bool listing = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) listing = line == "## Keys" || line.rfind("## Settings", 0) == 0;
    if (!listing || line.rfind("| ", 0) != 0) continue;
    std::string name = line.substr(2, line.find(" |", 2) - 2);
    std::erase(name, '`');
    if (name != "Key" && name != "Variable") names.push_back(name);
  }
  return names;
}

TEST_F(InstallTest, ManShowsTheInstalledPageWithTheReadmesKeysAndSettings) {
  TEST_NEEDS(ShellSucceeds("command -v man")) << "man, to show the page";
  Outcome man = RunCommand("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " +
                               QuoteForShell(Installed("share/man/man1/kx.1.gz")),
                           scratch);
  EXPECT_EQ(man.status, 0) << man.err;
  EXPECT_EQ(man.err, "");
  for (const char* part : {"kx - a keyboard-driven file manager", "kx " KX_VERSION, "DRIVES", "KEYS",
                           "lib/kx/vedudeva", "share/doc/kx/README.md", "--help, -h", "COPYRIGHT"}) {
    EXPECT_NE(man.out.find(part), std::string::npos) << part << "\n" << man.out;
  }
  std::vector<std::string> listed = ListedInTheReadme();
  // Those the page once lacked stand in the list.
  for (const char* name : {"Del", "Alt+C", "Tab", "Backspace", "Home, Ctrl+Page Up", "End, Ctrl+Page Down",
                           "TERM, COLORTERM", "KX_DRIVES", "KX_HEAP", "COMSPEC"}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  }
  for (const std::string& name : listed) {
    EXPECT_NE(man.out.find("\n       " + name), std::string::npos) << name << "\n" << man.out;
  }
}

}  // namespace
