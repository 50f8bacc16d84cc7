// Journeys under the loader in a terminal: the user's shell from the Macro menu,
// a batch file run with parameters, and a file that is no program.
#include <sys/stat.h>

#include <string>

#include "support/journey.h"

namespace {

constexpr const char* ReturnPrompt = "- Press any Key to get back to KX -";

class MenusJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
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
  void StartInWork() {
    StartLoader("C=" + folder.Path(), folder.Join("work"), "C:\\WORK\\*.*", {"PS1=kxsh$ ", "ENV="});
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
};

TEST_F(MenusJourney, ShellFromTheMacroMenuRunsInTheSameDirectoryAndComesBack) {
  StartInWork();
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
  StartInWork();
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
  StartInWork();
  session->SendKeys({"Right"});  // READ.ME, entry 2, in the right-hand column
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor(" User-Error ")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("ERROR : Not .EXE , .COM or .BAT file !")) << session->Screen();
  session->SendKeys({"x"});
  EXPECT_TRUE(session->WaitForGone(" User-Error ")) << session->Screen();
  Quit();
}

}  // namespace
