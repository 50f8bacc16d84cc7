// Home and End (and Ctrl+Page Up, Ctrl+Page Down): the first and the last page of the
// file at once, the same screens as Page Up and Page Down pressed until they stop.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/fault_injection.h"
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

// A file modified just before it was viewed (a log still being written), whose
// noted starts cannot be trusted: End reads it about once, not once from its start
// for every block on the way down.
TEST_F(ViewerEndsTest, EndOnAFreshFileReadsItAboutOnce) {
  constexpr std::uint32_t Lines = 40 * MaxBlockLines + 7;
  std::string text = NumberedLines(Lines);
  MakeFile("fresh.txt", text);
  const std::int64_t buffers = static_cast<std::int64_t>(text.size() / TextBufferSize) + 1;
  std::int64_t reads = -1;
  At([] { host::StartCounting(); });
  Press(Scan::End);
  At([&] {
    reads = host::CallCount(host::Call::Read);
    host::ClearFaults();
    ExpectRowsFrom(Lines - TextRows + 1, Lines);
  });
  Type("\x1b");
  View("FRESH.TXT");
  EXPECT_GE(reads, buffers);
  EXPECT_LE(reads, 2 * buffers + 2) << "one read of the file, and the rest of the first block's";
}

}  // namespace
}  // namespace viewer_test
