// Journeys under the loader in a terminal: the user's shell from the Macro menu,
// a batch file run with parameters, and a file that is no program.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

const std::string Loader = std::string(KX_BUILD_DIR) + "/kx";
constexpr const char* ReturnPrompt = "- Press any Key to get back to KX -";

class MenusJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(Loader.c_str(), X_OK) != 0) E2E_SKIP() << "no loader at " << Loader;
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) E2E_SKIP() << "no tmux";
    folder.MakeFolder("work");
    folder.MakeFile("work/zebra.txt", "z\n");
    folder.MakeFile("work/read.me", "read me\n");
    // A batch file is a script for the command interpreter, which here is sh.
    folder.MakeFile("work/greet.bat",
                    "#!/bin/sh\n"
                    "printf 'greet:%s:%s:%s\\n' \"$1\" \"$2\" \"$(pwd)\" > greeted.txt\n"
                    "echo GREETED \"$@\"\n");
    ASSERT_EQ(chmod(folder.Join("work/greet.bat").c_str(), 0755), 0);
  }

  // kx in C:\WORK, with sh as the command interpreter and a prompt of its own.
  void StartLoader() {
    session = std::make_unique<TmuxSession>(
        QuoteForShell(Loader), folder.Join("work"),
        std::vector<std::string>{"KX_DRIVES=C=" + folder.Path(), "COMSPEC=/bin/sh", "SHELL=/bin/sh",
                                 "PS1=kxsh$ ", "ENV=", "HOME=" + folder.Path()});
    ASSERT_TRUE(session->Started());
    ASSERT_TRUE(session->WaitFor("C:\\WORK\\*.*")) << session->Screen();
    ASSERT_TRUE(session->WaitFor("ZEBRA")) << session->Screen();
  }

  // After a command: the return prompt on the bottom row, one key, and the panel of
  // the same directory again.
  void BackThroughTheReturnPrompt() {
    ASSERT_TRUE(session->WaitFor(ReturnPrompt)) << session->Screen();
    EXPECT_NE(session->Row(25).find(ReturnPrompt), std::string::npos) << session->Screen();
    session->SendKeys({"x"});
    ASSERT_TRUE(session->WaitFor("C:\\WORK\\*.*")) << session->Screen();
    EXPECT_EQ(session->Screen().find(ReturnPrompt), std::string::npos) << session->Screen();
  }

  void Quit() {
    session->SendKeys({"Escape"});
    EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  }

  TempFolder folder;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(MenusJourney, ShellFromTheMacroMenuRunsInTheSameDirectoryAndComesBack) {
  StartLoader();
  session->SendKeys({"M-m"});
  ASSERT_TRUE(session->WaitFor("Text Viewer")) << session->Screen();
  session->SendKeys({"s"});
  ASSERT_TRUE(session->WaitFor("kxsh$")) << session->Screen();
  session->Type("pwd; echo made > shmade.txt");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor(folder.Join("work"))) << session->Screen();
  session->Type("exit");
  session->SendKeys({"Enter"});
  BackThroughTheReturnPrompt();
  EXPECT_TRUE(session->WaitFor("SHMADE")) << "the panel was read afresh:\n" << session->Screen();
  EXPECT_EQ(folder.Read("work/shmade.txt"), "made\n");
  Quit();
}

TEST_F(MenusJourney, EnterOnABatchFileRunsItWithItsParametersThroughTheShell) {
  StartLoader();
  // GREET.BAT is entry 1 by name, under the cursor.
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("Type in parameters for :")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("GREET.BAT")) << session->Screen();
  session->Type("one Two");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("GREETED one Two")) << session->Screen();
  BackThroughTheReturnPrompt();
  EXPECT_EQ(folder.Read("work/greeted.txt"), "greet:one:Two:" + folder.Join("work") + "\n");
  Quit();
}

TEST_F(MenusJourney, EnterOnAFileThatIsNoProgramShowsTheUserErrorBox) {
  StartLoader();
  session->SendKeys({"Right"});  // READ.ME, entry 2, in the right-hand column
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor(" User-Error ")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("ERROR : Not .EXE , .COM or .BAT file !")) << session->Screen();
  session->SendKeys({"x"});
  for (int waited = 0; waited < 5000 && session->Screen().find(" User-Error ") != std::string::npos;
       waited += 50) {
    usleep(50 * 1000);
  }
  EXPECT_EQ(session->Screen().find(" User-Error "), std::string::npos) << session->Screen();
  Quit();
}

}  // namespace
