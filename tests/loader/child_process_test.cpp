// Running one program from the loader: its directory, its words, its exit code, and
// the one line of error when it cannot be started.
#include "loader/child_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/temp_folder.h"

namespace {

// Runs `child` with its standard error going to a file; returns the exit code and
// leaves what it wrote in `errorText`.
int RunCapturingErrors(const ChildProgram& child, const TempFolder& folder, std::string& errorText) {
  std::string path = folder.Join("stderr.txt");
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_NE(file, -1);
  int saved = dup(STDERR_FILENO);
  dup2(file, STDERR_FILENO);
  close(file);
  int code = RunChild(child);
  dup2(saved, STDERR_FILENO);
  close(saved);
  errorText = folder.Read("stderr.txt");
  return code;
}

TEST(ChildProcessTest, RunsInItsDirectoryWithItsWordsAndGivesItsExitCode) {
  TempFolder folder;
  folder.MakeFolder("here dir");
  ChildProgram child;
  child.program = "/bin/sh";
  child.arguments = {"-c", "pwd > out.txt; printf '%s|' \"$@\" >> out.txt; exit 7", "sh", "a b", "*"};
  child.directory = folder.Join("here dir");
  std::string errors;
  EXPECT_EQ(RunCapturingErrors(child, folder, errors), 7);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(folder.Read("here dir/out.txt"), folder.Join("here dir") + "\na b|*|");
  EXPECT_FALSE(LastChildSignalled());
}

// The folder a program must run in: another one put under its name (a folder
// renamed away and a link in its place) is refused before the program starts.
TEST(ChildProcessTest, RunsOnlyInTheFolderItWasMeantFor) {
  TempFolder folder;
  folder.MakeFolder("here");
  folder.MakeFolder("elsewhere");
  struct stat meant {};
  ASSERT_EQ(stat(folder.Join("here").c_str(), &meant), 0);
  ChildProgram child;
  child.program = "/bin/sh";
  child.arguments = {"-c", "echo ran > out.txt"};
  child.directory = folder.Join("here");
  child.directoryDevice = meant.st_dev;
  child.directoryInode = meant.st_ino;
  std::string errors;
  EXPECT_EQ(RunCapturingErrors(child, folder, errors), 0);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(folder.Read("here/out.txt"), "ran\n");

  ASSERT_EQ(rename(folder.Join("here").c_str(), folder.Join("here2").c_str()), 0);
  ASSERT_EQ(symlink(folder.Join("elsewhere").c_str(), folder.Join("here").c_str()), 0);
  EXPECT_EQ(RunCapturingErrors(child, folder, errors), 127);
  EXPECT_EQ(errors, "kx: cannot enter " + folder.Join("here") + ": another folder is there now\n");
  EXPECT_FALSE(folder.Exists("elsewhere/out.txt")) << "nothing ran there";
}

TEST(ChildProcessTest, ASignalEndingTheProgramIsTold) {
  ChildProgram child;
  child.program = "/bin/sh";
  child.arguments = {"-c", "kill -TERM $$"};
  EXPECT_EQ(RunChild(child), 128 + 15);
  EXPECT_TRUE(LastChildSignalled());
}

TEST(ChildProcessTest, WhatCannotStartGivesOneLineOfErrorAnd127) {
  TempFolder folder;
  folder.MakeFile("plain.exe", "not a program");  // not executable
  struct Case {
    std::string program;
    std::string directory;
    std::string named;  // what the line names
  };
  const Case cases[] = {
      {folder.Join("missing.exe"), "", folder.Join("missing.exe")},
      {folder.Join("plain.exe"), "", folder.Join("plain.exe")},
      {"/bin/sh", folder.Join("gone"), folder.Join("gone")},
      // A name's control characters never reach the terminal.
      {folder.Join("x\x1B[2Jy.exe"), "", folder.Join("x?[2Jy.exe")},
  };
  for (const Case& c : cases) {
    ChildProgram child;
    child.program = c.program;
    child.directory = c.directory;
    std::string errors;
    EXPECT_EQ(RunCapturingErrors(child, folder, errors), 127) << c.program;
    ASSERT_FALSE(errors.empty()) << c.program;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
  }
}

}  // namespace
