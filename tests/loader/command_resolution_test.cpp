// What the loader runs for the command the kernel leaves: the shell, the shell with
// a command whose first word may name a file here, or a program by its DOS path.
#include "loader/command_resolution.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "platform/dos.h"
#include "platform/dos_drives.h"
#include "support/temp_folder.h"

namespace {

using Words = std::vector<std::string>;

class CommandResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.MakeFile("run.sh", "#!/bin/sh\n");
    folder.MakeFile("it's here.txt");  // a name with a quote, under an alias
    folder.MakeFolder("tools");
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
  }
  TempFolder folder;
};

TEST_F(CommandResolution, TheShellRunsAloneOrWithTheRestOfASlashCTail) {
  const std::string shell = "/bin/sh";
  struct Case {
    const char* tail;
    Words arguments;
  };
  const std::string runSh = QuoteForShell(folder.Join("run.sh"));
  const Case cases[] = {
      {"", {}},
      {"/C RUN.SH a b", {"-c", runSh + " a b"}},
      {"  /c run.sh", {"-c", runSh}},
      {"/C echo $HOME", {"-c", "echo $HOME"}},      // no file of that name: as typed
      {"/C TOOLS x", {"-c", "TOOLS x"}},            // a directory is no file to run
      {"/C *.SH", {"-c", "*.SH"}},                  // nor is a pattern
      {"/CX y", {"/CX", "y"}},                      // not the switch
  };
  for (const Case& c : cases) {
    HostCommand command = ResolveCommand(shell, c.tail, shell);
    EXPECT_TRUE(command.runnable) << c.tail;
    EXPECT_EQ(command.program, shell) << c.tail;
    EXPECT_EQ(command.arguments, c.arguments) << c.tail;
  }
}

TEST_F(CommandResolution, AnAliasedFileBecomesItsHostPathQuotedForTheShell) {
  dos::SearchRec found;
  ASSERT_EQ(dos::FindFirst("*.TXT", dos::Archive, found), 0);
  HostCommand command = ResolveCommand("/bin/sh", "/C " + std::string(found.name) + " more", "/bin/sh");
  ASSERT_EQ(command.arguments.size(), 2u);
  EXPECT_EQ(command.arguments[1], QuoteForShell(folder.Join("it's here.txt")) + " more");
}

TEST_F(CommandResolution, ADosPathRunsItsHostFileWithTheTailsWords) {
  HostCommand command = ResolveCommand("C:\\RUN.SH", "  one   two ", "/bin/sh");
  EXPECT_TRUE(command.runnable);
  EXPECT_EQ(command.program, folder.Join("run.sh"));
  EXPECT_EQ(command.arguments, (Words{"one", "two"}));

  for (const char* missing : {"C:\\NOPE.EXE", "C:\\TOOLS", "Q:\\RUN.SH"}) {
    HostCommand refused = ResolveCommand(missing, "", "/bin/sh");
    EXPECT_FALSE(refused.runnable) << missing;
    EXPECT_NE(refused.error.find("no such program"), std::string::npos) << refused.error;
  }
}

TEST_F(CommandResolution, WithoutComspecNothingIsTakenForTheShell) {
  HostCommand command = ResolveCommand("", "", "");
  EXPECT_FALSE(command.runnable);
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
