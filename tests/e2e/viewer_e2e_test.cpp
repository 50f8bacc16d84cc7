// The text viewer on a real terminal (tmux): opened from the Macro menu on the file
// under the cursor, its status row and help row, Down, PgDn and Right, and Esc back
// to the panel; a UTF-8 file decoded, and the viewed file's host path below the
// screen of a taller terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/sample_texts.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

const std::string Kernel = std::string(KX_BUILD_DIR) + "/vedudeva";

TEST(ViewerJourney, TheMacroMenuOpensTheViewerAndEscGoesBackToThePanel) {
  if (access(Kernel.c_str(), X_OK) != 0) E2E_SKIP() << "the kernel was not built: " << Kernel;
  TempFolder folder;
  folder.MakeFile("notes.txt", Notes());
  TmuxSession session(Kernel + " -DIRU", folder.Path(), {"HOME=" + folder.Path(), "KX_DRIVES=C=" + folder.Path()});
  if (!session.Started()) E2E_SKIP() << "tmux cannot start here";
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();

  session.SendKeys({"M-m"});
  ASSERT_TRUE(session.WaitFor("ext Viewer")) << session.Screen();
  session.Type("t");
  // The status row: name, buffer field, position field; the help row at the bottom.
  ASSERT_TRUE(session.WaitFor("  1::23")) << session.Screen();
  std::string top = session.Row(1);
  EXPECT_EQ(top.rfind("NOTES.TXT     \u2502 BUFFER:    40 <- lines ->     40:TOTAL \u2502", 0), 0u) << top;
  std::string help = session.Row(25);
  EXPECT_EQ(help.rfind("\u2191\u2193\u2192\u2190 PgUP PgDOWN", 0), 0u) << help;
  EXPECT_NE(help.find("ESC=Quit/Next File"), std::string::npos) << help;
  EXPECT_EQ(session.Row(2).rfind("line 01 of the notes", 0), 0u) << session.Screen();
  EXPECT_EQ(session.Row(24).rfind("line 23 of the notes", 0), 0u) << session.Screen();

  session.SendKeys({"Down"});
  ASSERT_TRUE(session.WaitFor("  1::24")) << session.Screen();
  EXPECT_EQ(session.Row(2).rfind("line 02 of the notes", 0), 0u) << session.Screen();

  session.SendKeys({"PageDown"});  // only as far as the last line
  ASSERT_TRUE(session.WaitFor("  1::40 (EOF)")) << session.Screen();
  EXPECT_EQ(session.Row(2).rfind("line 18 of the notes", 0), 0u) << session.Screen();
  EXPECT_EQ(session.Row(24).rfind("line 40 of the notes", 0), 0u) << session.Screen();

  session.SendKeys({"Right"});
  ASSERT_TRUE(session.WaitFor("  6::40 (EOF)")) << session.Screen();
  EXPECT_EQ(session.Row(2).rfind("18 of the notes", 0), 0u) << session.Screen();

  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();
  EXPECT_EQ(session.Screen().find("BUFFER:"), std::string::npos) << session.Screen();
  EXPECT_NE(session.Screen().find("NOTES"), std::string::npos) << session.Screen();

  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
}

TEST(ViewerJourney, AUtf8FileShowsItsCharactersAndATallerTerminalItsHostPath) {
  if (access(Kernel.c_str(), X_OK) != 0) E2E_SKIP() << "the kernel was not built: " << Kernel;
  TempFolder folder;
  folder.MakeFile("w\xC3\xB6rld.txt", "hello w\xC3\xB6rld\n\xE6\x97\xA5\xE6\x9C\xAC | caf\xC3\xA9\n");
  folder.MakeFile("art.txt", "\xC9\xCD\xBB\n");  // code page 437: stays as it is
  TmuxSession session(Kernel + " -DIRU", folder.Path(), {"HOME=" + folder.Path(), "KX_DRIVES=C=" + folder.Path()},
                      80, 30);
  if (!session.Started()) E2E_SKIP() << "tmux cannot start here";
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();

  session.SendKeys({"M-m"});
  ASSERT_TRUE(session.WaitFor("ext Viewer")) << session.Screen();
  session.Type("t");
  ASSERT_TRUE(session.WaitFor("\u2554\u2550\u2557")) << session.Screen();  // ╔═╗
  EXPECT_EQ(session.Row(26), folder.Path() + "/art.txt") << session.Screen();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();

  session.SendKeys({"Right"});
  ASSERT_TRUE(session.WaitFor(folder.Path() + "/w\xC3\xB6rld.txt")) << session.Screen();
  session.SendKeys({"M-m"});
  ASSERT_TRUE(session.WaitFor("ext Viewer")) << session.Screen();
  session.Type("t");
  ASSERT_TRUE(session.WaitFor("hello w\xC3\xB6rld")) << session.Screen();
  // A character without a code page form is one placeholder, one column wide.
  EXPECT_EQ(session.Row(3).rfind("\u25A0\u25A0 | caf\xC3\xA9", 0), 0u) << session.Screen();
  EXPECT_EQ(session.Row(26), folder.Path() + "/w\xC3\xB6rld.txt") << session.Screen();
  EXPECT_NE(session.Row(25).find("ESC=Quit/Next File"), std::string::npos) << session.Screen();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
}

}  // namespace
