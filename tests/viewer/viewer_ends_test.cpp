// Home and End (and Ctrl+Page Up, Ctrl+Page Down): the first and the last page of the
// file at once, the same screens as Page Up and Page Down pressed until they stop.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/keys.h"
#include "platform/pc/screen_memory.h"
#include "viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

using ViewerEndsTest = ViewerTest;

std::string Screen() { return std::string(reinterpret_cast<const char*>(ScreenMemory), ScreenBytes); }

// The state and the screen a view leaves, to compare two ways of getting there.
struct ViewSeen {
  std::string screen;
  int block, top, bottom;
};

ViewSeen Seen() { return {Screen(), Viewer.CurrentBlock, Viewer.TopLine, Viewer.BottomLine}; }

void ExpectSame(const ViewSeen& a, const ViewSeen& b, const std::string& what) {
  EXPECT_EQ(a.block, b.block) << what;
  EXPECT_EQ(a.top, b.top) << what;
  EXPECT_EQ(a.bottom, b.bottom) << what;
  EXPECT_EQ(a.screen, b.screen) << what;
}

TEST_F(ViewerEndsTest, EndAndHomeShowWhatPagingToTheEndsShows) {
  const std::uint32_t sizes[] = {10, 23, 5000, MaxBlockLines + 10, 2 * MaxBlockLines, 3 * MaxBlockLines + 30};
  for (std::uint32_t lines : sizes) {
    for (bool ctrl : {false, true}) {
      std::string what = std::to_string(lines) + (ctrl ? " ctrl" : "");
      MakeFile("ends.txt", NumberedLines(lines));
      int pages = static_cast<int>(lines / TextRows) + 2;
      ViewSeen first, paged, ended, homed, pagedBack;
      At([&] { first = Seen(); });
      Press(Scan::PageDown, pages);
      At([&] { paged = Seen(); });
      Press(Scan::PageUp, pages);
      At([&] { pagedBack = Seen(); });
      Press(ctrl ? Scan::CtrlPageDown : Scan::End);
      At([&] {
        ended = Seen();
        std::uint32_t top = lines > TextRows ? lines - TextRows + 1 : 1;
        ExpectRowsFrom(top, lines);
        EXPECT_NE(ScreenText(60, 1, 21).find("::" + std::to_string(lines) + " (EOF)"), std::string::npos) << what;
      });
      Press(Scan::Up);  // the view moves on from there as from any other
      At([&] { ExpectRowsFrom(lines > TextRows ? lines - TextRows : 1, lines); });
      Press(ctrl ? Scan::CtrlPageUp : Scan::Home);
      At([&] { homed = Seen(); });
      Type("\x1b");
      View("ENDS.TXT");
      UseHeadlessBackend();
      ExpectSame(ended, paged, what + " end");
      ExpectSame(homed, pagedBack, what + " home");
      ExpectSame(homed, first, what + " home and the start");
    }
  }
}

}  // namespace
}  // namespace viewer_test
