// The text viewer on a real terminal (tmux): opened from the Macro menu on the file
// under the cursor, its status row and help row, Down, PgDn and Right, and Esc back
// to the panel; a UTF-8 file decoded, and the viewed file's host path below the
// screen of a taller terminal.
#include <cstdio>
#include <string>

#include "loader/shell_quote.h"
#include "support/journey.h"
#include "support/sample_texts.h"

namespace {

using ViewerJourney = Journey;

// Waits until row `row` starts with `start`: a row below the one waited for may
// still be on its way.
bool RowStartsWith(TmuxSession& session, int row, const std::string& start) {
  return Eventually([&] { return session.Row(row).rfind(start, 0) == 0; });
}

TEST_F(ViewerJourney, TheMacroMenuOpensTheViewerAndEscGoesBackToThePanel) {
  folder.MakeFile("notes.txt", Notes());
  StartKernel();

  session->SendKeys({"M-m"});
  ASSERT_TRUE(session->WaitFor("ext Viewer")) << session->Screen();
  session->Type("t");
  // The status row: name, buffer field, position field; the help row at the bottom.
  ASSERT_TRUE(session->WaitFor("  1::23")) << session->Screen();
  EXPECT_TRUE(RowStartsWith(*session, 1, "NOTES.TXT     \u2502 BUFFER:    40 <- lines ->     40:TOTAL \u2502"))
      << session->Row(1);
  EXPECT_TRUE(RowStartsWith(*session, 25, "\u2191\u2193\u2192\u2190 PgUP PgDOWN")) << session->Row(25);
  EXPECT_NE(session->Row(25).find("ESC=Quit/Next File"), std::string::npos) << session->Row(25);
  EXPECT_TRUE(RowStartsWith(*session, 2, "line 01 of the notes")) << session->Screen();
  EXPECT_TRUE(RowStartsWith(*session, 24, "line 23 of the notes")) << session->Screen();

  session->SendKeys({"Down"});
  ASSERT_TRUE(session->WaitFor("  1::24")) << session->Screen();
  EXPECT_TRUE(RowStartsWith(*session, 2, "line 02 of the notes")) << session->Screen();

  session->SendKeys({"PageDown"});  // only as far as the last line
  ASSERT_TRUE(session->WaitFor("  1::40 (EOF)")) << session->Screen();
  EXPECT_TRUE(RowStartsWith(*session, 2, "line 18 of the notes")) << session->Screen();
  EXPECT_TRUE(RowStartsWith(*session, 24, "line 40 of the notes")) << session->Screen();

  session->SendKeys({"Right"});
  ASSERT_TRUE(session->WaitFor("  6::40 (EOF)")) << session->Screen();
  EXPECT_TRUE(RowStartsWith(*session, 2, "18 of the notes")) << session->Screen();

  session->SendKeys({"Escape"});
  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  EXPECT_EQ(session->Screen().find("BUFFER:"), std::string::npos) << session->Screen();
  EXPECT_NE(session->Screen().find("NOTES"), std::string::npos) << session->Screen();

  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
}

TEST_F(ViewerJourney, AUtf8FileShowsItsCharactersAndATallerTerminalItsHostPath) {
  folder.MakeFile("w\xC3\xB6rld.txt", "hello w\xC3\xB6rld\n\xE6\x97\xA5\xE6\x9C\xAC | caf\xC3\xA9\n");
  folder.MakeFile("art.txt", "\xC9\xCD\xBB\n");  // code page 437: stays as it is
  Start(QuoteForShell(KernelPath()) + " -DIRU", folder.Path(),
        {"HOME=" + folder.Path(), "KX_DRIVES=C=" + folder.Path()}, "SORT:Name", 80, 30);
  // Row `row` is `text`, once the screen has been drawn that far.
  auto WaitForRowToBe = [&](int row, const std::string& text) {
    return Eventually([&] { return session->Row(row) == text; });
  };

  session->SendKeys({"M-m"});
  ASSERT_TRUE(session->WaitFor("ext Viewer")) << session->Screen();
  session->Type("t");
  ASSERT_TRUE(session->WaitFor("\u2554\u2550\u2557")) << session->Screen();  // ╔═╗
  EXPECT_TRUE(WaitForRowToBe(26, folder.Path() + "/art.txt")) << session->Screen();
  session->SendKeys({"Escape"});
  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();

  session->SendKeys({"Right"});
  ASSERT_TRUE(session->WaitFor(folder.Path() + "/w\xC3\xB6rld.txt")) << session->Screen();
  session->SendKeys({"M-m"});
  ASSERT_TRUE(session->WaitFor("ext Viewer")) << session->Screen();
  session->Type("t");
  ASSERT_TRUE(session->WaitFor("hello w\xC3\xB6rld")) << session->Screen();
  // A character without a code page form is one placeholder, one column wide.
  EXPECT_TRUE(RowStartsWith(*session, 3, "\u25A0\u25A0 | caf\xC3\xA9")) << session->Screen();
  EXPECT_TRUE(WaitForRowToBe(26, folder.Path() + "/w\xC3\xB6rld.txt")) << session->Screen();
  EXPECT_NE(session->Row(25).find("ESC=Quit/Next File"), std::string::npos) << session->Screen();
  session->SendKeys({"Escape"});
  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
}

}  // namespace
