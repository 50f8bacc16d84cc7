// A folder swapped for a link under the real programs: the panel shows C:\JUNK
// (after a run of the shell, so the kernel took its directory back from the
// loader), someone who may write in C:\ renames JUNK and puts a link to a folder
// on no drive in its place, and Del with Y erases the file the panel showed,
// wherever it went, and nothing outside. A program the panel showed there and
// ran after the swap is never taken from the folder the name leads to now.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/journey.h"

namespace {

using SwappedFolderJourney = Journey;

TEST_F(SwappedFolderJourney, DelAfterTheSwapErasesTheShownFileAndNothingOutside) {
  folder.MakeFile("c/junk/victim.txt", "shown");
  folder.MakeFile("elsewhere/victim.txt", "outside");
  StartLoader("C=" + folder.Join("c"), folder.Join("c/junk"), "C:\\JUNK\\*.*");
  ASSERT_TRUE(session->WaitFor("VICTIM")) << session->Screen();
  session->SendKeys({"M-m"});
  ASSERT_TRUE(session->WaitFor("Text Viewer")) << session->Screen();
  session->SendKeys({"s"});
  ASSERT_TRUE(session->WaitForGone("VICTIM")) << session->Screen();
  session->Type("exit");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("- Press any Key to get back to KX -")) << session->Screen();
  session->SendKeys({"x"});
  ASSERT_TRUE(session->WaitFor("VICTIM")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("C:\\JUNK\\*.*")) << session->Screen();

  ASSERT_EQ(std::rename(folder.Join("c/junk").c_str(), folder.Join("c/junk2").c_str()), 0);
  ASSERT_EQ(symlink(folder.Join("elsewhere").c_str(), folder.Join("c/junk").c_str()), 0);
  session->SendKeys({"DC"});
  ASSERT_TRUE(session->WaitFor("Erase file :")) << session->Screen();
  session->Type("y");
  EXPECT_TRUE(Eventually([&] { return !folder.Exists("c/junk2/victim.txt"); })) << session->Screen();
  ASSERT_TRUE(session->WaitForGone("VICTIM")) << session->Screen();
  EXPECT_EQ(folder.Read("elsewhere/victim.txt"), "outside");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Join("elsewhere")),
                          std::filesystem::directory_iterator()),
            1);
  Quit();
}

TEST_F(SwappedFolderJourney, ABatchFileRunAfterTheSwapIsNeverTheOneOutside) {
  const std::string mark = folder.Join("mark");
  folder.MakeFile("c/junk/run.bat", "echo shown > '" + mark + "'\n");
  folder.MakeFile("elsewhere/run.bat", "echo outside > '" + mark + "'\n");
  StartLoader("C=" + folder.Join("c"), folder.Join("c/junk"), "C:\\JUNK\\*.*");
  ASSERT_TRUE(session->WaitFor("RUN")) << session->Screen();

  ASSERT_EQ(std::rename(folder.Join("c/junk").c_str(), folder.Join("c/junk2").c_str()), 0);
  ASSERT_EQ(symlink(folder.Join("elsewhere").c_str(), folder.Join("c/junk").c_str()), 0);
  session->SendKeys({"Enter"});  // RUN.BAT, the only entry, is under the bar
  ASSERT_TRUE(session->WaitFor("Type in parameters for :")) << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("- Press any Key to get back to KX -")) << session->Screen();
  EXPECT_NE(folder.Exists("mark") ? folder.Read("mark") : "", "outside\n") << session->Screen();
  session->SendKeys({"x"});
  ASSERT_TRUE(session->WaitFor("C:\\JUNK\\*.*")) << session->Screen();
  Quit();
}

}  // namespace
