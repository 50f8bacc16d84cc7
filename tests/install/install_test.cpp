// What a fresh machine gets: a configure without GoogleTest or Google Benchmark
// still has both programs, and an installation into a staging folder (DESTDIR)
// holds a kx that finds its kernel and a manual page that man shows cleanly.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/journey.h"
#include "support/temp_folder.h"

namespace {

const std::string Prefix = "/opt/kx";

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A command run by /bin/sh without a terminal: its standard output, its standard
// error and its exit status.
struct Outcome {
  std::string out, err;
  int status = -1;
};

Outcome RunCommand(const std::string& command, const TempFolder& scratch) {
  Outcome run;
  std::string errFile = scratch.Join("stderr");
  FILE* pipe = popen((command + " </dev/null 2>" + Quoted(errFile)).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = scratch.Read("stderr");
  return run;
}

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0111);
}

// A configure of the source tree in a folder of its own, with the compilers and
// generator of this build and `options` added.
Outcome Configure(const TempFolder& scratch, const std::string& options) {
  return RunCommand(Quoted(KX_CMAKE_COMMAND) + " -S " + Quoted(KX_SOURCE_DIR) + " -B " +
                        Quoted(scratch.Join("build")) + " -G " + Quoted(KX_CMAKE_GENERATOR) +
                        " -DCMAKE_CXX_COMPILER=" + Quoted(KX_CXX_COMPILER) +
                        " -DCMAKE_C_COMPILER=" + Quoted(KX_C_COMPILER) +
                        " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
                        " -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON " + options,
                    scratch);
}

TEST(FreshMachine, WithoutTheTestLibrariesThePlainConfigureHasBothPrograms) {
  TempFolder scratch;
  Outcome configure = Configure(scratch, "");
  ASSERT_EQ(configure.status, 0) << configure.out << configure.err;
  // A dry run (Make and Ninja both take -n) of everything a plain build makes.
  Outcome all = RunCommand(Quoted(KX_CMAKE_COMMAND) + " --build " + Quoted(scratch.Join("build")) +
                               " --target all -- -n",
                           scratch);
  ASSERT_EQ(all.status, 0) << all.out << all.err;
  for (const char* program : {"vedudeva", "kx"}) {
    Outcome one = RunCommand(Quoted(KX_CMAKE_COMMAND) + " --build " + Quoted(scratch.Join("build")) +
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
    Outcome install = RunCommand("DESTDIR=" + Quoted(staging.Path()) + " " + Quoted(KX_CMAKE_COMMAND) +
                                 " --install " + Quoted(KX_BUILD_DIR) + " --prefix " + Prefix,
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
  EXPECT_EQ(stat(Installed("share/man/man1/kx.1").c_str(), &status), 0);
}

TEST_F(InstallTest, TheInstalledLoaderStartsTheInstalledKernel) {
  // Without a terminal the kernel refuses in one line of its own: the loader found
  // and started it.
  Outcome run = RunCommand(Quoted(Installed("bin/kx")), scratch);
  EXPECT_NE(run.err.find("vedudeva: standard input and output must be a terminal"), std::string::npos)
      << run.out << run.err;
  EXPECT_EQ(run.err.find("cannot find"), std::string::npos) << run.err;

  TempFolder files;
  files.MakeFileOfSize("readme.txt", 1234);
  TEST_NEEDS(TmuxCanStart()) << "tmux, able to start a server here";
  TmuxSession session(Quoted(Installed("bin/kx")), files.Path(),
                      {"HOME=" + files.Path(), "KX_DRIVES=C=" + files.Path()});
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("README   TXT")) << session.Screen();
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
}

TEST_F(InstallTest, ManShowsTheInstalledPageWithoutWarnings) {
  TEST_NEEDS(ShellSucceeds("command -v man")) << "man, to show the page";
  Outcome man = RunCommand("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " +
                           Quoted(Installed("share/man/man1/kx.1")),
                       scratch);
  EXPECT_EQ(man.status, 0) << man.err;
  EXPECT_EQ(man.err, "");
  for (const char* part : {"kx - a keyboard-driven file manager", "KX_DRIVES", "KX_HEAP", "COMSPEC",
                           "DRIVES", "KEYS", "Alt+F", "lib/kx/"}) {
    EXPECT_NE(man.out.find(part), std::string::npos) << part << "\n" << man.out;
  }
}

}  // namespace
