// The loader finds the kernel beside itself, else in the library folder of an
// installation (lib/kx/ beside bin/), and only an executable file counts.
#include "loader/kernel_path.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Two kinds of check share this fixture. KernelCandidates is compared as plain text for paths that
// need not exist, while FindKernel runs against real files laid out in the temporary folder as an
// installation would be.
class KernelPathTest : public ::testing::Test {
 protected:
  void MakeProgram(const std::string& relative) {
    folder.MakeFile(relative, "#!/bin/sh\n");
    // The mode is set explicitly because FindKernel takes only a file that can run. A failed
    // ASSERT here returns from this helper alone, and the calling test goes on.
    ASSERT_EQ(chmod(folder.Join(relative).c_str(), 0755), 0);
  }
  std::string Bin() const { return folder.Join("bin/"); }

  TempFolder folder;
};

TEST_F(KernelPathTest, TheCandidatesAreTheOwnFolderThenTheLibraryFolderOfTheParent) {
  EXPECT_EQ(KernelCandidates("/usr/local/bin/", "vedudeva"),
            (std::vector<std::string>{"/usr/local/bin/vedudeva", "/usr/local/lib/kx/vedudeva"}));
  EXPECT_EQ(KernelCandidates("/bin/", "vedudeva"),
            (std::vector<std::string>{"/bin/vedudeva", "/lib/kx/vedudeva"}));
  // The root has no parent, so the list holds one candidate.
  EXPECT_EQ(KernelCandidates("/", "vedudeva"), (std::vector<std::string>{"/vedudeva"}));
}

TEST_F(KernelPathTest, TheLibraryFolderIsTheOneTheInstallationWasGiven) {
  // As GNUInstallDirs lays it out for /usr on a multiarch system, or for folders
  // of other depths.
  EXPECT_EQ(KernelCandidates("/usr/bin/", "vedudeva", "../lib/x86_64-linux-gnu/kx"),
            (std::vector<std::string>{"/usr/bin/vedudeva", "/usr/lib/x86_64-linux-gnu/kx/vedudeva"}));
  // Two steps up from /opt/kx/bin/tools/ reach /opt/kx, and the closing slash of the given folder
  // is not doubled before the name.
  EXPECT_EQ(KernelCandidates("/opt/kx/bin/tools/", "vedudeva", "../../libexec/kx/"),
            (std::vector<std::string>{"/opt/kx/bin/tools/vedudeva", "/opt/kx/libexec/kx/vedudeva"}));
  EXPECT_EQ(KernelCandidates("/usr/bin/", "vedudeva", "kernel"),
            (std::vector<std::string>{"/usr/bin/vedudeva", "/usr/bin/kernel/vedudeva"}));
  // The first step up from /bin/ reaches the root and the second has nowhere to go, so the
  // candidate is dropped, not clamped to /lib/kx.
  EXPECT_EQ(KernelCandidates("/bin/", "vedudeva", "../../lib/kx"),
            (std::vector<std::string>{"/bin/vedudeva"})) << "nothing above the root";
}

TEST_F(KernelPathTest, AnInstallationFindsTheKernelInItsLibraryFolder) {
  folder.MakeFolder("bin");
  MakeProgram("lib/kx/vedudeva");
  EXPECT_EQ(FindKernel(Bin(), "vedudeva"), folder.Join("lib/kx/vedudeva"));
}

TEST_F(KernelPathTest, TheKernelBesideTheLoaderComesFirst) {
  MakeProgram("bin/vedudeva");
  MakeProgram("lib/kx/vedudeva");
  EXPECT_EQ(FindKernel(Bin(), "vedudeva"), folder.Join("bin/vedudeva"));
}

TEST_F(KernelPathTest, AFileThatCannotRunOrAFolderIsPassedOver) {
  folder.MakeFile("bin/vedudeva", "not a program");
  ASSERT_EQ(chmod(folder.Join("bin/vedudeva").c_str(), 0644), 0);
  // Folders normally carry execute bits as search permission, so testing those bits alone would
  // accept this one.
  folder.MakeFolder("lib/kx/vedudeva");
  EXPECT_EQ(FindKernel(Bin(), "vedudeva"), "");
  MakeProgram("lib/vedudeva");  // not the library folder of its own
  EXPECT_EQ(FindKernel(Bin(), "vedudeva"), "");
}

TEST_F(KernelPathTest, TheOwnFolderHoldsTheRunningTest) {
  std::string own = OwnFolder();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.back(), '/');
  struct stat status;
  // The name must match the test binary's file name, so renaming that binary breaks this check.
  EXPECT_EQ(stat((own + "loader_tests").c_str(), &status), 0) << own;
}

}  // namespace
