// Whole runs of the kernel: Tab, Backspace and the Directories menu reach the
// directory commands, and the main loop goes on in the directory they leave.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "core/shell_state.h"
#include "platform/pc/keys.h"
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

// The panel shows a directory when another program renames it. The selector of the
// rename and delete commands can only come back to C:\, the nearest directory
// left: the panel must then show C:\ too, or a name it still shows from the
// renamed directory would reach the root's file of that name (Del on FOO.TXT
// erased C:\FOO.TXT).
TEST_F(DirectoryJourneysTest, ThePanelFollowsWhenItsDirectoryWentDuringACommand) {
  struct Case {
    const char* name;
    const char* folder;  // sorts first at C:\, until it is renamed to z + its name
    char item;
    const char* keys;  // in the selector, at C:\, and after it
  };
  const Case cases[] = {
      {"delete", "a1", 'd', "\x1bn"},
      {"rename", "a2", 'r', "\x1bx"},  // C:\ itself: the root refusal, and a key
  };
  for (const Case& c : cases) folder.MakeFile(std::string(c.folder) + "/only.txt", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetKernelState();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
    std::string from = folder.Join(c.folder), to = folder.Join(std::string("z") + c.folder);
    std::string afterward;
    HeadlessKeys("\t");
    HeadlessExtendedKey(Scan::Down);
    HeadlessKeys("\r");
    HeadlessAction([&] { ASSERT_EQ(rename(from.c_str(), to.c_str()), 0); });
    AltD(c.item);
    HeadlessKeys(c.keys);
    HeadlessAction([&] { afterward = Screen(); });
    HeadlessKeys("\x1b");
    EXPECT_EQ(RunStandAlone(), 0);
    EXPECT_NE(afterward.find("C:\\*.*"), std::string::npos) << afterward;
    EXPECT_NE(afterward.find("TOP"), std::string::npos) << afterward;
    EXPECT_EQ(afterward.find("ONLY"), std::string::npos) << afterward;
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

}  // namespace
