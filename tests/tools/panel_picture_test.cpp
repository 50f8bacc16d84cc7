// The README's picture is made from a real run of the kernel: the tool ends well
// and writes an image of the whole 80 x 25 screen with the panel's files and the
// open menu in it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace {

TEST(PanelPicture, TheToolDrawsThePanelWithTheFilesMenuOpen) {
  TempFolder folder;
  std::string output = folder.Join("panel.svg");
  std::string command = std::string("'") + KX_BUILD_DIR + "/panel_picture' '" + output + "'";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::string svg = folder.Read("panel.svg");
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"500\"", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  // Glyphs stand on all 25 rows' baselines: the menu bar on the first, the totals
  // on the last.
  EXPECT_NE(svg.find("\" y=\"16\" "), std::string::npos) << svg;
  EXPECT_NE(svg.find("\" y=\"496\" "), std::string::npos) << svg;
  // A sample file, the menu's double frame in code page 437's glyphs, and its cyan
  // bar in the VGA colour.
  EXPECT_NE(svg.find(">SETUP</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("\u2554\u2550\u2550"), std::string::npos) << svg;
  EXPECT_NE(svg.find("fill=\"#00aaaa\""), std::string::npos) << svg;
  EXPECT_FALSE(folder.Exists("panel.svg.tmp"));
}

TEST(PanelPicture, WithoutAnOutputTheToolRefuses) {
  int status = std::system((std::string("'") + KX_BUILD_DIR + "/panel_picture' 2>/dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
