// Whole runs of the kernel on the headless console: the main screen's keys reach
// the menu bar and the execution of programs, and a command left for the loader
// ends the run normally.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/mailbox.h"
#include "core/shell_state.h"
#include "platform/pc/keys.h"
#include "scenario/kernel_scenario.h"
#include "support/test_loader_link.h"

namespace {

class MenuJourneysTest : public KernelScenario {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    ASSERT_EQ(setenv("COMSPEC", "/bin/sh", 1), 0);
    folder.MakeFile("prog.exe", "program");
    folder.MakeFile("read.me", "text");
  }

  int RunUnderLoader() {
    loader.SetCommand(StartToken);
    return RunHeadlessProgram(loader.KernelParameters());
  }

  TestLoaderLink loader;
};

TEST_F(MenuJourneysTest, EnterOnAProgramLeavesItForTheLoaderAndEndsTheRun) {
  HeadlessKeys("\r");  // PROG.EXE is entry 1
  HeadlessKeys("a b\r");
  EXPECT_EQ(RunUnderLoader(), 0);
  EXPECT_EQ(loader.Command(), "C:\\PROG.EXE");
  EXPECT_EQ(loader.Parameters(), "a b");
  EXPECT_EQ(ScreenRowText(1), UserRow(1)) << "the user's screen is back, with no farewell";
  EXPECT_EQ(ScreenRowText(25), UserRow(25));
}

TEST_F(MenuJourneysTest, EscInThePromptKeepsTheTextForTheNextEnterOfTheRun) {
  HeadlessKeys("\rfirst\x1b");
  std::string shown;
  HeadlessAction([] {});  // the main loop's pass after the prompt
  HeadlessKeys("\r");
  HeadlessAction([&shown] { shown = ScreenText(16, 18, 6); });
  HeadlessKeys(" second\r");
  EXPECT_EQ(RunUnderLoader(), 0);
  EXPECT_EQ(shown, "first_");
  EXPECT_EQ(loader.Parameters(), "first second");
}

TEST_F(MenuJourneysTest, ShellFromTheMacroMenuLeavesTheInterpreterForTheLoader) {
  HeadlessExtendedKey(Scan::AltM);
  HeadlessKeys("s");
  EXPECT_EQ(RunUnderLoader(), 0);
  EXPECT_EQ(loader.Command(), "/bin/sh");
  EXPECT_EQ(loader.Parameters(), "");
}

TEST_F(MenuJourneysTest, StandAloneTheBarWalksFromFilesToAboutAndQuitEndsTheRun) {
  std::string about, files;
  HeadlessExtendedKey(Scan::AltF);
  HeadlessExtendedKey(Scan::Left);
  HeadlessAction([&about] { about = ScreenText(31, 8, 4); });
  HeadlessExtendedKey(Scan::Right);
  HeadlessAction([&files] { files = ScreenText(4, 3, 4); });
  HeadlessKeys("\r");  // chooses Copy, which closes the bar
  HeadlessKeys("s");   // and stops at its first question
  HeadlessExtendedKey(Scan::AltF);
  HeadlessKeys("q");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_EQ(about, "by: ");
  EXPECT_EQ(files, "Copy");
  EXPECT_TRUE(HeadlessScriptEmpty());
}

}  // namespace
