// The viewer over the panel's target entries: the selected files one after another
// in table order, or the cursor entry alone; the panel's screen and window come
// back, the marks stay.
#include <gtest/gtest.h>

#include <string>

#include "commands/view_files.h"
#include "console/screen.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos_handles.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/halt.h"
#include "viewer/viewer_buffers.h"
#include "viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

class ViewFilesTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    const char* names[] = {"A.TXT", "B.TXT", "C.TXT"};
    for (int k = 1; k <= 3; ++k) {
      FileTable[k] = FileEntry{};
      FileTable[k].name = names[k - 1];
      MakeFile(names[k - 1], std::string("text of ") + names[k - 1] + "\r\n");
    }
    FileCount = 3;
    CursorIndex = 2;
    FirstShown = 1;
    // The panel as the main loop leaves it: its window, and a screen of its own.
    SetTextMode();
    FillScreen('p', 0x1F);
    SetWindow(1, 2, 80, 23);
    TextAttr = 0x17;
    panel_.assign(reinterpret_cast<const char*>(ScreenMemory), ScreenBytes);
  }

  void TearDown() override {
    FileCount = 0;
    CursorIndex = 0;
    FirstShown = 0;
    ViewerTest::TearDown();
  }

  // At the next prompt: the viewer shows `name`; then Esc.
  void ExpectViewerOn(const std::string& name) {
    At([name] {
      std::string field = name;
      field.resize(14, ' ');
      EXPECT_EQ(ScreenText(1, 1, 14), field);
      EXPECT_EQ(TextRow(1), RowOf("text of " + name));
    });
    Type("\x1b");
  }

  void ExpectPanelBack() {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ScreenMemory), ScreenBytes), panel_);
    WindowRect window = GetWindow();
    EXPECT_EQ(window.left, 1);
    EXPECT_EQ(window.top, 2);
    EXPECT_EQ(window.right, 80);
    EXPECT_EQ(window.bottom, 23);
    EXPECT_EQ(TextAttr, 0x17);
  }

  std::string panel_;
};

TEST_F(ViewFilesTest, TwoSelectedFilesAreViewedInTableOrderThenThePanelIsBack) {
  FileTable[1].selected = true;
  FileTable[3].selected = true;
  ExpectViewerOn("A.TXT");
  ExpectViewerOn("C.TXT");  // Esc in the first opened the second
  Run(ViewFiles);
  ExpectPanelBack();
  EXPECT_TRUE(FileTable[1].selected);
  EXPECT_FALSE(FileTable[2].selected);
  EXPECT_TRUE(FileTable[3].selected);
}

TEST_F(ViewFilesTest, OnATallerTerminalTheRowBelowNamesEachFileViewed) {
  HeadlessSetLineBelowScreen(true);
  FileTable[1].selected = true;
  FileTable[3].selected = true;
  for (const char* name : {"A.TXT", "C.TXT"}) {
    At([this, name] { EXPECT_EQ(HeadlessLineBelowScreen(), Path(name)); });
    ExpectViewerOn(name);
  }
  Run(ViewFiles);
}

// A terminal made taller while the viewer waits for a key: the row names the file
// at once, not only after the next key.
TEST_F(ViewFilesTest, TheRowNamesTheFileOnceTheTerminalGrowsToHaveIt) {
  std::string shown = "unset";
  At([&] {
    HeadlessSetLineBelowScreen(true);
    HeadlessAction([&] { shown = HeadlessLineBelowScreen(); });
  });
  Type("\x1b");
  Run(ViewFiles);
  EXPECT_EQ(shown, Path("B.TXT"));
}

TEST_F(ViewFilesTest, WithoutSelectionTheCursorEntryAloneIsViewed) {
  ExpectViewerOn("B.TXT");
  Run(ViewFiles);
  ExpectPanelBack();
}

// A drive that stops answering while the lines are counted: a FUSE daemon gone
// (ENOTCONN, or ECONNABORTED for the read it was serving), a network handle gone
// stale. The program ends with "drive not ready", through the fatal exit, and what
// the viewer held is given back as the program unwinds, although the file no longer
// closes (the look that it can be read is the first close, the one given back the
// second: the count rewinds the file it holds).
TEST_F(ViewFilesTest, ADriveGoneWhileTheLinesAreCountedEndsTheProgram) {
  MakeFile("B.TXT", std::string(200000, 'x') + "\r\n");
  for (int err : {ENOTCONN, ECONNABORTED, ESTALE}) {
    host::InjectFault(host::Call::Read, 2, err);
    host::InjectFault(host::Call::Close, 2, err);
    for (int look = 0; look < 8; ++look) HeadlessAction([] {});  // the count's looks at the keyboard
    EXPECT_EQ(RunProgram(ViewFiles), 152) << err;
    EXPECT_EQ(host::CallCount(host::Call::Close), 2) << err;
    host::ClearFaults();
    EXPECT_EQ(dos::OpenFileOf(dos::FirstHandle), nullptr) << err;
  }
}

}  // namespace
}  // namespace viewer_test
