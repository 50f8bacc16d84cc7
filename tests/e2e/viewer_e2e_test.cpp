// The text viewer on a real terminal (tmux): opened from the Macro menu on the file
// under the cursor, its status row and help row, Down, PgDn and Right, and Esc back
// to the panel.
#include <cstdio>
#include <string>

#include "support/journey.h"
#include "support/sample_texts.h"

namespace {

using ViewerJourney = Journey;

TEST_F(ViewerJourney, TheMacroMenuOpensTheViewerAndEscGoesBackToThePanel) {
  folder.MakeFile("notes.txt", Notes());
  StartKernel();

  // Row `row` starts with `start`, once the screen has been drawn that far.
  auto WaitForRowStart = [&](int row, const std::string& start) {
    return Eventually([&] { return session->Row(row).rfind(start, 0) == 0; });
  };
  session->SendKeys({"M-m"});
  ASSERT_TRUE(session->WaitFor("ext Viewer")) << session->Screen();
  session->Type("t");
  // The status row: name, buffer field, position field; the help row at the bottom.
  ASSERT_TRUE(session->WaitFor("  1::23")) << session->Screen();
  EXPECT_TRUE(WaitForRowStart(1, "NOTES.TXT     \u2502 BUFFER:    40 <- lines ->     40:TOTAL \u2502"))
      << session->Row(1);
  EXPECT_TRUE(WaitForRowStart(25, "\u2191\u2193\u2192\u2190 PgUP PgDOWN")) << session->Row(25);
  EXPECT_NE(session->Row(25).find("ESC=Quit/Next File"), std::string::npos) << session->Row(25);
  EXPECT_TRUE(WaitForRowStart(2, "line 01 of the notes")) << session->Screen();
  EXPECT_TRUE(WaitForRowStart(24, "line 23 of the notes")) << session->Screen();

  session->SendKeys({"Down"});
  ASSERT_TRUE(session->WaitFor("  1::24")) << session->Screen();
  EXPECT_TRUE(WaitForRowStart(2, "line 02 of the notes")) << session->Screen();

  session->SendKeys({"PageDown"});  // only as far as the last line
  ASSERT_TRUE(session->WaitFor("  1::40 (EOF)")) << session->Screen();
  EXPECT_TRUE(WaitForRowStart(2, "line 18 of the notes")) << session->Screen();
  EXPECT_TRUE(WaitForRowStart(24, "line 40 of the notes")) << session->Screen();

  session->SendKeys({"Right"});
  ASSERT_TRUE(session->WaitFor("  6::40 (EOF)")) << session->Screen();
  EXPECT_TRUE(WaitForRowStart(2, "18 of the notes")) << session->Screen();

  session->SendKeys({"Escape"});
  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  EXPECT_EQ(session->Screen().find("BUFFER:"), std::string::npos) << session->Screen();
  EXPECT_NE(session->Screen().find("NOTES"), std::string::npos) << session->Screen();

  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
}

}  // namespace
