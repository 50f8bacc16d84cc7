// What the loader runs for the command and tail the kernel left: the shell, a
// "/C" line through the shell with its first word resolved, or a DOS path run
// directly; and one line of error for what cannot be run.
#include "loader/command_resolution.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_search.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* Shell = "/bin/sh";
using Words = std::vector<std::string>;

class CommandResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::ResetSearches();
    disk.MakeFile("work/prog.exe", "#!/bin/sh\n");
    disk.MakeFile("work/run.bat");
    disk.MakeFile("work/it's.bat");
    disk.MakeFile("work/long batch name.bat");
    disk.MakeFile("work/programx.exe");
    disk.MakeFolder("work/sub.exe");
    disk.MakeFile("other.exe");
    disk.MakeFile("work/plain.bat", "echo plain\n");
    // The batch files above are programs of their own; plain.bat is text alone.
    for (const char* name : {"work/run.bat", "work/it's.bat", "work/long batch name.bat"}) {
      ASSERT_EQ(chmod(disk.Join(name).c_str(), 0755), 0) << name;
    }
    ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), disk.Join("work")));
  }

  // The DOS name of the one file of C:\WORK that `pattern` matches.
  static std::string DosNameOf(const std::string& pattern) {
    dos::SearchRec found;
    EXPECT_EQ(dos::FindFirst(pattern, dos::Archive, found), dos::NoError) << pattern;
    return found.name;
  }

  TempFolder disk;
};

TEST_F(CommandResolutionTest, TheShellWithAnEmptyTailOrItsOwnWords) {
  for (const char* tail : {"", "   "}) {
    HostCommand command = ResolveCommand(Shell, tail, Shell);
    EXPECT_TRUE(command.runnable);
    EXPECT_EQ(command.program, Shell);
    EXPECT_EQ(command.arguments, Words{}) << '"' << tail << '"';
  }
  HostCommand command = ResolveCommand(Shell, "-X  Y", Shell);
  EXPECT_EQ(command.arguments, (Words{"-X", "Y"}));
}

TEST_F(CommandResolutionTest, SlashCRunsTheRestThroughTheShellWithTheFirstWordResolved) {
  const std::string work = disk.Join("work/");
  const std::string alias = DosNameOf("LO*.BAT");
  ASSERT_NE(alias, "LONG BATCH NAME.BAT");
  struct Case {
    std::string tail;
    std::string line;  // what the shell gets after -c
  };
  const Case cases[] = {
      {"/C PROG.EXE A >OUT", "'" + work + "prog.exe' A >OUT"},
      {"/C RUN.BAT ", "'" + work + "run.bat' "},
      {"/c run.bat ONE TWO", "'" + work + "run.bat' ONE TWO"},
      {"  /C   RUN.BAT X", "'" + work + "run.bat' X"},
      {"/C IT'S.BAT", "'" + work + "it'\\''s.bat'"},
      {"/C " + alias + " A|B", "'" + work + "long batch name.bat' A|B"},
      // Words naming no file of the current directory are the shell's own.
      {"/C ECHO HI >OUT", "ECHO HI >OUT"},
      {"/C OTHER.EXE", "OTHER.EXE"},             // in the root, not here
      {"/C PROGRAMXX.EXE", "PROGRAMXX.EXE"},     // only the exact name counts, not its 8.3 cut
      {"/C SUB.EXE", "SUB.EXE"},                 // a directory
      {"/C WORK\\RUN.BAT", "WORK\\RUN.BAT"},     // a path is not resolved
      {"/C *.BAT", "*.BAT"},
      {"/C", ""},
      {"/C \x84", "\xC3\xA4"},  // code page 437 arrives as UTF-8
  };
  for (const Case& c : cases) {
    HostCommand command = ResolveCommand(Shell, c.tail, Shell);
    EXPECT_TRUE(command.runnable) << c.tail;
    EXPECT_EQ(command.program, Shell);
    EXPECT_EQ(command.arguments, (Words{"-c", c.line})) << c.tail;
  }
  // "/CX" is no switch: the words go to the shell as they are.
  EXPECT_EQ(ResolveCommand(Shell, "/CX RUN.BAT", Shell).arguments, (Words{"/CX", "RUN.BAT"}));
}

// A batch file that is text alone, without the permission to run it, is read by
// the shell itself, as the command interpreter reads a batch file; a program that
// cannot be run stays as it is, for the shell to refuse.
TEST_F(CommandResolutionTest, ABatchFileThatCannotRunByItselfIsReadByTheShell) {
  const std::string work = disk.Join("work/");
  EXPECT_EQ(ResolveCommand(Shell, "/C PLAIN.BAT ONE \"TWO\" | X", Shell).arguments,
            (Words{"-c", "'/bin/sh' '" + work + "plain.bat' ONE \"TWO\" | X"}));
  EXPECT_EQ(ResolveCommand(Shell, "/C PLAIN.BAT ", Shell).arguments,
            (Words{"-c", "'/bin/sh' '" + work + "plain.bat' "}));
  EXPECT_EQ(ResolveCommand(Shell, "/C PROG.EXE A", Shell).arguments, (Words{"-c", "'" + work + "prog.exe' A"}));
}

TEST_F(CommandResolutionTest, ADosPathRunsItsHostFileWithTheTailsWords) {
  HostCommand command = ResolveCommand("C:\\WORK\\PROG.EXE", "A  B >OUT", Shell);
  EXPECT_TRUE(command.runnable);
  EXPECT_EQ(command.program, disk.Join("work/prog.exe"));
  EXPECT_EQ(command.arguments, (Words{"A", "B", ">OUT"})) << "no shell sees the words";

  // A command that only looks like the shell is a DOS path like any other.
  EXPECT_FALSE(ResolveCommand("/bin/sh", "", "/bin/bash").runnable);
}

TEST_F(CommandResolutionTest, WhatCannotBeRunGetsOneLineOfError) {
  for (const char* path : {"C:\\WORK\\NONE.EXE", "C:\\WORK\\SUB.EXE", "Q:\\PROG.EXE", "C:\\NODIR\\X.EXE",
                           "C:\\..\\..\\..\\bin\\true"}) {
    HostCommand command = ResolveCommand(path, "", Shell);
    EXPECT_FALSE(command.runnable) << path;
    EXPECT_FALSE(command.error.empty()) << path;
    EXPECT_EQ(command.error.find('\n'), std::string::npos) << path;
    EXPECT_NE(command.error.find(path), std::string::npos) << command.error;
  }
  // Without COMSPEC nothing is the shell.
  EXPECT_FALSE(ResolveCommand("", "", "").runnable);

  // A COMSPEC too long for the mailbox arrives cut to 127 characters: it is named
  // too long, not run and not called missing.
  std::string longShell = "/" + std::string(140, 's');
  HostCommand cut = ResolveCommand(longShell.substr(0, 127), "", longShell);
  EXPECT_FALSE(cut.runnable);
  EXPECT_EQ(cut.error, "kx: COMSPEC is too long: more than 127 characters");
}

TEST_F(CommandResolutionTest, ABareComspecIsFoundThroughPathNeverInTheCurrentDirectory) {
  const char* saved = std::getenv("PATH");
  const std::string savedPath = saved == nullptr ? "" : saved;
  for (const char* name : {"bin/myshell", "work/myshell"}) {
    disk.MakeFile(name, "#!/bin/sh\n");
    chmod(disk.Join(name).c_str(), 0700);
  }
  disk.MakeFile("plain/myshell");  // not executable
  struct Case {
    std::string path;
    std::string program;  // empty: not runnable
  };
  const Case cases[] = {
      {disk.Join("none") + ":" + disk.Join("plain") + ":" + disk.Join("bin"), disk.Join("bin/myshell")},
      {disk.Join("plain"), ""},
      // The current directory (C:\WORK, where the command runs) holds a myshell too;
      // neither an empty nor a relative entry reaches it.
      {"", ""},
      {":.:work", ""},
  };
  for (const Case& c : cases) {
    setenv("PATH", c.path.c_str(), 1);
    for (const char* tail : {"", "/C RUN.BAT"}) {
      HostCommand command = ResolveCommand("myshell", tail, "myshell");
      EXPECT_EQ(command.runnable, !c.program.empty()) << c.path;
      if (command.runnable) {
        EXPECT_EQ(command.program, c.program);
      } else {
        EXPECT_NE(command.error.find("myshell"), std::string::npos) << command.error;
      }
    }
  }
  setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(CommandResolutionTest, CommandsRunInTheCurrentDirectoryOfTheCurrentDrive) {
  std::string directory, error;
  ASSERT_TRUE(CurrentHostDirectory(directory, error)) << error;
  EXPECT_EQ(directory, disk.Join("work"));
  ASSERT_EQ(dos::ChangeDirectory("\\"), dos::NoError);
  ASSERT_TRUE(CurrentHostDirectory(directory, error)) << error;
  EXPECT_EQ(directory.substr(0, disk.Path().size()), disk.Path());
  EXPECT_EQ(directory.find("work"), std::string::npos);
}

TEST(TailWords, SplitsAtBlanksAndTurnsCodePage437IntoUtf8) {
  EXPECT_EQ(TailWords(""), Words{});
  EXPECT_EQ(TailWords("   "), Words{});
  EXPECT_EQ(TailWords(" a  b c "), (Words{"a", "b", "c"}));
  EXPECT_EQ(TailWords("caf\x82"), Words{"caf\xc3\xa9"});
}

TEST(QuoteForShell, ReadsBackAsTheSameWord) {
  // Each text goes through a real shell and must come back unchanged.
  for (std::string text : {"plain", "two words", "it's", "$HOME `id` \\ * ;|&", "", "a\nb"}) {
    std::string command = "printf %s " + QuoteForShell(text);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    std::size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output, text);
  }
}

}  // namespace
