// The generator of the manual page: the README's rows reach the page as roff reads
// them, and a README it cannot read whole stops the build instead of giving a page
// that lacks part of the list.
#include <gtest/gtest.h>

#include <string>

#include "support/shell_command.h"
#include "support/temp_folder.h"

namespace {

// The generator fills three marks: @VERSION@ from a NAME=value word on its command line, @KEYS@
// and @ENVIRONMENT@ from the README's two lists.
const std::string Template = ".TH KX 1 2026 \"kx @VERSION@\"\n.SH KEYS\n@KEYS@\n.SH ENVIRONMENT\n@ENVIRONMENT@\n";

// Holds what roff or the table syntax could misread: a lone minus, a backslash inside code, and \|
// which is a bar within the cell and not the end of it. The text before the second table must not
// reach the page.
const std::string Keys =
    "## Keys\n\n### On the panel\n\n| Key | Action |\n|---|---|\n| `-` | reverse the marks |\n"
    "| Backspace | go up from `C:\\DOS` |\n\n### In a menu\n\nText before the table.\n\n"
    "| Key | Action |\n|---|---|\n| Esc | close it \\| or not |\n";
// The meaning starts with a dot, which roff would take for a request at the start of a line. The
// table under the next "## " heading must stay out of the list.
const std::string Settings =
    "## Settings (environment variables)\n\n| Variable | Meaning |\n|---|---|\n"
    "| `KX_HEAP` | .5 is no number; `-1` neither |\n\n## Terminals\n\n| Not | listed |\n";

class ManualPage : public ::testing::Test {
 protected:
  // Runs the generator on `readme` and the template; the page it wrote, if any.
  Outcome Make(const std::string& readme, const std::string& settings = "VERSION=9.8.7") {
    folder.MakeFile("README.md", readme);
    folder.MakeFile("kx.1.in", Template);
    // `settings` goes in unquoted, so an empty one adds no argument at all.
    return RunCommand(QuoteForShell(std::string(KX_BUILD_DIR) + "/manual_page") + " " +
                          QuoteForShell(folder.Join("README.md")) + " " +
                          QuoteForShell(folder.Join("kx.1.in")) + " " +
                          QuoteForShell(folder.Join("kx.1")) + " " + settings,
                      folder);
  }

  TempFolder folder;
};

TEST_F(ManualPage, EachRowIsATaggedParagraphAsRoffReadsIt) {
  Outcome made = Make("# KX\n\n" + Keys + "\n" + Settings);
  ASSERT_EQ(made.status, 0) << made.err;
  // \e prints a backslash, \& shields the leading dot, and \% keeps roff from hyphenating the
  // code: `C:\DOS` becomes \fB\%C:\eDOS\fR.
  EXPECT_EQ(folder.Read("kx.1"),
            ".TH KX 1 2026 \"kx 9.8.7\"\n.SH KEYS\n"
            ".SS On the panel\n"
            ".TP\n\\fB\\-\\fR\nreverse the marks\n"
            ".TP\n\\fBBackspace\\fR\ngo up from \\fB\\%C:\\eDOS\\fR\n"
            ".SS In a menu\n"
            ".TP\n\\fBEsc\\fR\nclose it | or not\n"
            ".SH ENVIRONMENT\n"
            ".TP\n\\fBKX_HEAP\\fR\n\\&.5 is no number; \\fB\\%\\-1\\fR neither\n");
}

TEST_F(ManualPage, WhatItCannotReadWholeStopsTheBuildInOneLine) {
  // The numbers count from the README's first line: with "## Keys" on 1 and "### P" on 3, the
  // table's header is on 5 and its first row on 7.
  const std::pair<std::string, std::string> cases[] = {
      {Settings, "no \"## Keys\" section"},
      {Keys, "no \"## Settings\" section"},
      {"## Keys\n\n| Key | Action |\n|---|---|\n| Esc | quit |\n\n" + Settings, "no \"### \" subsection"},
      {"## Keys\n\n### On the panel\n\nNo table.\n\n" + Settings, "README.md:3: a table is missing under this heading"},
      {"## Keys\n\n### P\n\n| Key | Action |\n|---|---|\n| Esc | quit | now |\n\n" + Settings,
       "README.md:7: a row of the list needs two cells"},
      {"## Keys\n\n### P\n\n| Key | Action |\n|---|---|\n| Esc | **quit** |\n\n" + Settings,
       "README.md:7: the list takes plain text and `code` only"},
      {"## Keys\n\n### P\n\n| Key | Action |\n|---|---|\n| Esc | `quit |\n\n" + Settings,
       "README.md:7: a ` is not closed"},
  };
  for (const auto& [readme, problem] : cases) {
    Outcome made = Make(readme);
    EXPECT_EQ(made.status, 1) << problem;
    EXPECT_EQ(made.err.rfind("manual_page: ", 0), 0u) << made.err;
    EXPECT_NE(made.err.find(problem), std::string::npos) << problem << "\n" << made.err;
    // The first line break must be the last character. Empty output would pass this too, since
    // both sides wrap to npos; the prefix check above rules it out.
    EXPECT_EQ(made.err.find('\n'), made.err.size() - 1) << "one line: " << made.err;
    // All cases share one folder, so a page written by one would fail the later ones too.
    EXPECT_FALSE(folder.Exists("kx.1")) << problem;
  }
  // Both sections are whole here, so only the missing VERSION can stop the generator.
  Outcome unversioned = Make(Keys + Settings, "");
  EXPECT_EQ(unversioned.status, 1);
  EXPECT_NE(unversioned.err.find("nothing replaces @VERSION@"), std::string::npos) << unversioned.err;
}

}  // namespace
