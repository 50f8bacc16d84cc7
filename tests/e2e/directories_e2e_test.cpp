// Journeys under the loader in a terminal: Tab through the directory selector and
// Backspace out, and a directory made, renamed and removed from the Directories
// menu, checked on the host.
#include <sys/stat.h>

#include <string>

#include "support/journey.h"

namespace {

// Both journeys start from the same host folder, mapped as drive C: with TOOLS (holding UTIL and
// HAMMER.TXT) and TOP.TXT in its root. Keys go in through the session, and results are read from
// its screen or from that folder.
class DirectoriesJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    // A skip or a fatal failure inside the base SetUp returns only from that function, so it has
    // to be checked here before the loader is started.
    if (IsSkipped() || HasFatalFailure()) return;
    folder.MakeFolder("tools/util");
    folder.MakeFile("tools/hammer.txt", "h\n");
    folder.MakeFile("top.txt", "t\n");
    StartLoader("C=" + folder.Path(), folder.Path(), "C:\\*.*");
  }

  // False for a missing entry and for a plain file alike; a link to a directory counts, since stat
  // follows it.
  bool IsHostDirectory(const std::string& relative) const {
    struct stat st;
    return stat(folder.Join(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  void OpenSelector() { ASSERT_TRUE(session->WaitFor("Select a directory")) << session->Screen(); }
};

TEST_F(DirectoriesJourney, TabIntoASubdirectoryThroughTheSelectorAndBackspaceOut) {
  session->SendKeys({"Tab"});
  OpenSelector();
  EXPECT_TRUE(session->WaitFor("Current Directory : C:\\")) << session->Screen();
  session->SendKeys({"Down"});
  // UTIL shows only once the selection is on TOOLS, so Enter cannot act on the root.
  ASSERT_TRUE(session->WaitFor("UTIL")) << "the preview of TOOLS:\n" << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("C:\\TOOLS\\*.*")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("HAMMER")) << session->Screen();
  session->SendKeys({"BSpace"});
  // The old "C:\TOOLS\*.*" does not contain this text, so the wait ends only after the move up.
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("TOP")) << session->Screen();
  Quit();
}

TEST_F(DirectoriesJourney, ADirectoryMadeRenamedAndRemovedFromTheMenu) {
  session->SendKeys({"M-d"});
  ASSERT_TRUE(session->WaitFor("New directory")) << session->Screen();
  session->SendKeys({"n"});
  ASSERT_TRUE(session->WaitFor("Name of the new directory")) << session->Screen();
  session->Type("fresh");
  session->SendKeys({"Enter"});
  // The screen is no proof of the host's state, so the folder itself is polled.
  EXPECT_TRUE(Eventually([this] { return IsHostDirectory("fresh"); }));

  session->SendKeys({"M-d"});
  ASSERT_TRUE(session->WaitFor("Rename a directory")) << session->Screen();
  session->SendKeys({"r"});
  OpenSelector();
  session->SendKeys({"Down"});  // FRESH
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("New name :")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("FRESH")) << session->Screen();
  // One Backspace for each of the five letters of FRESH, or the new name would be joined to the
  // old.
  session->SendKeys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  session->Type("ripe");
  session->SendKeys({"Enter"});
  // Both halves matter: a new directory beside the old one would not pass.
  EXPECT_TRUE(Eventually([this] { return IsHostDirectory("ripe") && !IsHostDirectory("fresh"); }));

  session->SendKeys({"M-d"});
  ASSERT_TRUE(session->WaitFor("Delete a directory")) << session->Screen();
  session->SendKeys({"d"});
  OpenSelector();
  session->SendKeys({"Down"});  // RIPE
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("Delete this directory : ?")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("C:\\RIPE")) << session->Screen();
  session->SendKeys({"y"});
  EXPECT_TRUE(Eventually([this] { return !IsHostDirectory("ripe"); }));
  // The deletion took RIPE alone, not its neighbour.
  EXPECT_TRUE(IsHostDirectory("tools/util"));
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  Quit();
}

}  // namespace
