// The drive information box: its frame and title, the six rows of sizes in bytes,
// Ko and Mo, and numbers too long for their field.
#include "common/drive_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "panel/panel_fixture.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"
#include "platform/pc/screen_memory.h"

namespace {

// Row `row` of the box's text window (screen columns 20-61, rows 12-17).
std::string InfoRow(int row) { return ScreenText(20, 11 + row, 42); }

// Pads to the 42 columns of the window (20 to 61), so comparing a whole row also proves that the
// cells right of the text are blank.
std::string Padded(std::string text) {
  text.resize(42, ' ');
  return text;
}

class DriveInfoTest : public PanelTest {};

TEST_F(DriveInfoTest, TheRowsShowBytesKoAndMoAndLongNumbersWidenTheirField) {
  struct Case {
    const char* what;
    std::int64_t total, free;
    std::vector<std::string> rows;
  };
  // Each unit is the one above divided by 1024 and cut: 42991616 gives 41984 Ko and 41 Mo, and
  // 1023 gives 0 Ko. Numbers stand right-aligned in 12 places after a 17-column label, so
  // 4398046511109, with 13 digits, pushes its unit one column right while shorter numbers keep
  // theirs in place.
  const Case cases[] = {
      {"42991616 bytes, 1023 free", 42991616, 1023,
       {"Total Size     :     42991616  o", "                        41984 Ko",
        "                           41 Mo", "Available Size :         1023  o",
        "                            0 Ko", "                            0 Mo"}},
      {"4 TiB and a little, beyond 32 bits", 4398046511104 + 5, 3298534883328,
       {"Total Size     : 4398046511109  o", "                   4294967296 Ko",
        "                      4194304 Mo", "Available Size : 3298534883328  o",
        "                   3221225472 Ko", "                      3145728 Mo"}},
      {"the largest count", std::numeric_limits<std::int64_t>::max(), 0,
       {"Total Size     : 9223372036854775807  o", "                 9007199254740991 Ko",
        "                 8796093022207 Mo", "Available Size :            0  o",
        "                            0 Ko", "                            0 Mo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillScreen(' ', 0x17);
    // WriteDriveSizes writes into the current window, so the test sets the box's inside itself.
    // Six rows fill it exactly: a line end after the last would scroll the first away.
    SetWindow(20, 12, 61, 17);
    WriteDriveSizes(c.total, c.free);
    for (int row = 1; row <= 6; ++row) {
      EXPECT_EQ(InfoRow(row), Padded(c.rows[static_cast<std::size_t>(row - 1)])) << "row " << row;
    }
    EXPECT_EQ(ScreenRowText(18), std::string(80, ' ')) << "nothing scrolled or wrapped below";
  }
}

TEST_F(DriveInfoTest, TheBoxShowsTheCurrentDriveAndGivesTheScreenBackKeepingAnExtendedKeysCode) {
  FillScreen('.', 0x07);
  UsePanelWindow();
  std::vector<std::uint8_t> before(ScreenMemory, ScreenMemory + ScreenBytes);
  dos::DiskSpace space = dos::GetDiskSpace(0);
  ASSERT_GT(space.total, 0);
  // The script is queued first because ShowDriveInfo does not return until a key comes; the action
  // looks at the box while it waits.
  HeadlessAction([&] {
    EXPECT_EQ(ScreenText(35, 10, 10), " DRIVE C: ");
    EXPECT_EQ(CellAttr(18, 10) & 0x7F, 0x1E) << "the frame, yellow on blue";
    EXPECT_EQ(CellAttr(40, 14), 0x1E);
    EXPECT_EQ(ScreenText(20, 12, 17), "Total Size     : ");
    EXPECT_EQ(ScreenText(20, 15, 17), "Available Size : ");
    // Just the total is compared with the figure read earlier, since free space can change between
    // the two queries.
    std::string total = std::to_string(space.total) + "  o";
    EXPECT_NE(InfoRow(1).find(total), std::string::npos) << InfoRow(1);
    EXPECT_EQ(ScreenText(19, 18, 43), std::string(43, '\xCD')) << "the bottom frame line";
  });
  // An extended key is read as 0 and then its scan code. The box ends on the 0, and the ReadKey
  // below finds the code.
  HeadlessExtendedKey(Scan::Down);
  ShowDriveInfo();
  EXPECT_EQ(ReadKey(), Scan::Down) << "the extended key's scan code is left for the main loop";
  EXPECT_TRUE(std::vector<std::uint8_t>(ScreenMemory, ScreenMemory + ScreenBytes) == before);
  EXPECT_EQ(GetWindow().top, 2);
}

}  // namespace
