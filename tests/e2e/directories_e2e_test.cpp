// Journeys under the loader in a terminal: Tab through the directory selector and
// Backspace out, and a directory made, renamed and removed from the Directories
// menu, checked on the host.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

// KX_BUILD_DIR is a string set by the build, so the journeys run the loader of that same build.
const std::string Loader = std::string(KX_BUILD_DIR) + "/kx";

class DirectoriesJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(Loader.c_str(), X_OK) != 0) E2E_SKIP() << "no loader at " << Loader;
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) E2E_SKIP() << "no tmux";
    folder.MakeFolder("tools/util");
    folder.MakeFile("tools/hammer.txt", "h\n");
    folder.MakeFile("top.txt", "t\n");
    // The drive map, shell and home are fixed here, so the journey does not depend on the settings
    // of whoever runs it.
    session = std::make_unique<TmuxSession>(
        QuoteForShell(Loader), folder.Path(),
        std::vector<std::string>{"KX_DRIVES=C=" + folder.Path(), "COMSPEC=/bin/sh", "SHELL=/bin/sh",
                                 "HOME=" + folder.Path()});
    ASSERT_TRUE(session->Started());
    // Keys are sent only once the panel is on the screen. A fatal failure in SetUp also keeps the
    // test body from running.
    ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  }

  // False for a missing path as well as for a plain file, so its negation serves as the check that
  // a directory is gone.
  bool IsHostDirectory(const std::string& relative) const {
    struct stat st;
    return stat(folder.Join(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  // Polls the host until `holds` is true, for at most five seconds.
  static bool Eventually(const std::function<bool()>& holds) {
    for (int waited = 0; waited < 5000; waited += 50) {
      if (holds()) return true;
      usleep(50 * 1000);
    }
    // One more look after the last sleep, so a change during the final 50 ms still counts.
    return holds();
  }
  // Sends no key: the caller has already pressed the one that opens the selector.
  void OpenSelector() { ASSERT_TRUE(session->WaitFor("Select a directory")) << session->Screen(); }
  // Works from the panel only, where Escape ends the program; the exit code must be 0.
  void Quit() {
    session->SendKeys({"Escape"});
    EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  }

  // Declared before the session, so it is destroyed after it and the folder outlasts the program
  // running in it.
  TempFolder folder;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(DirectoriesJourney, TabIntoASubdirectoryThroughTheSelectorAndBackspaceOut) {
  session->SendKeys({"Tab"});
  OpenSelector();
  EXPECT_TRUE(session->WaitFor("Current Directory : C:\\")) << session->Screen();
  // One step down from the root, to TOOLS; its subdirectory UTIL must appear before Enter confirms
  // the choice.
  session->SendKeys({"Down"});
  ASSERT_TRUE(session->WaitFor("UTIL")) << "the preview of TOOLS:\n" << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("C:\\TOOLS\\*.*")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("HAMMER")) << session->Screen();
  session->SendKeys({"BSpace"});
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
  // The host is polled because the key is handled in another process, some time after SendKeys
  // returns.
  EXPECT_TRUE(Eventually([this] { return IsHostDirectory("fresh"); }));

  session->SendKeys({"M-d"});
  ASSERT_TRUE(session->WaitFor("Rename a directory")) << session->Screen();
  session->SendKeys({"r"});
  OpenSelector();
  // FRESH sorts before TOOLS, so one step from the root reaches it; RIPE later does the same.
  session->SendKeys({"Down"});  // FRESH
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("New name :")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("FRESH")) << session->Screen();
  // The field starts with the old name; five Backspaces take away the five letters of FRESH.
  session->SendKeys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  session->Type("ripe");
  session->SendKeys({"Enter"});
  // Both halves are needed: a copy under the new name would leave the old directory behind.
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
  // The neighbour and its subdirectory must survive, which shows that only the chosen directory
  // was removed.
  EXPECT_TRUE(IsHostDirectory("tools/util"));
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  Quit();
}

}  // namespace
