// Whole runs of the kernel: Tab, Backspace and the Directories menu reach the
// directory commands, and the main loop goes on in the directory they leave.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/shell_state.h"
#include "platform/keys.h"
#include "scenario/kernel_scenario.h"

namespace {

class DirectoryJourneysTest : public KernelScenario {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    folder.MakeFolder("tools/util");
    folder.MakeFile("tools/tool.exe", "program");
    folder.MakeFile("top.txt", "top");
  }
  bool HostDirectory(const std::string& relative) const {
    struct stat st;
    return stat(folder.Join(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  static void AltD(char item) {
    HeadlessExtendedKey(Scan::AltD);
    HeadlessKeys(std::string(1, item));
  }
};

TEST_F(DirectoryJourneysTest, TabIntoASubdirectoryAndBackspaceOut) {
  std::string inTools, backAtRoot;
  HeadlessKeys("\t");
  HeadlessExtendedKey(Scan::Down);
  HeadlessKeys("\r");
  HeadlessAction([&] { inTools = Screen(); });
  HeadlessKeys("\b");
  HeadlessAction([&] { backAtRoot = Screen(); });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_NE(inTools.find("C:\\TOOLS\\*.*"), std::string::npos) << inTools;
  EXPECT_NE(inTools.find("TOOL"), std::string::npos) << inTools;
  EXPECT_NE(backAtRoot.find("C:\\*.*"), std::string::npos) << backAtRoot;
  EXPECT_NE(backAtRoot.find("TOP"), std::string::npos) << backAtRoot;
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(DirectoryJourneysTest, TheDirectoriesMenuMakesRenamesAndRemovesADirectory) {
  bool made = false, renamed = false, panelKept = false;
  AltD('n');
  HeadlessKeys("made\r");
  HeadlessAction([&] {
    made = HostDirectory("made");
    panelKept = Screen().find("C:\\*.*") != std::string::npos && Screen().find("TOP") != std::string::npos;
  });
  AltD('r');
  HeadlessExtendedKey(Scan::Down);  // MADE
  HeadlessKeys("\r\b\b\b\bkept\r");
  HeadlessAction([&] { renamed = HostDirectory("kept") && !HostDirectory("made"); });
  AltD('d');
  HeadlessExtendedKey(Scan::Down);  // KEPT
  HeadlessKeys("\ry");
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_TRUE(made);
  EXPECT_TRUE(panelKept) << "the panel is as it was after the box";
  EXPECT_TRUE(renamed);
  EXPECT_FALSE(HostDirectory("kept"));
  EXPECT_TRUE(HostDirectory("tools/util"));
  EXPECT_TRUE(HeadlessScriptEmpty());
}

}  // namespace
