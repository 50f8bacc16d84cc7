// What the keys of the main screen do to the panel, and when a key's condition
// keeps it quiet. Each case types the key and looks at the outcome: the cursor,
// the marks, the quit request, and whether a command ran (a command that opens a
// box waits for a key, which the script gives it).
#include "shell/key_dispatch.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/shell_state.h"
#include "panel/panel.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/keys.h"
#include "shell/kernel_state.h"
#include "support/temp_folder.h"

namespace {

class KeyDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetKernelState();
    SetTextMode();
    drive.MakeFolder("ROOT/SUB");
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT", "G.TXT", "H.TXT", "I.TXT"}) {
      drive.MakeFile(std::string("ROOT/") + name, name);
    }
    ASSERT_TRUE(dos::ConfigureDrives("C=" + drive.Join("ROOT"), drive.Join("ROOT")));
    SetWindow(1, 2, 80, 23);
    RefreshPanel();
    CursorIndex = 3;  // an entry in the middle: every move has somewhere to go
  }

  // Types the plain key `code` and lets the dispatch act on it.
  static void Character(std::uint8_t code) { DispatchCharKey(code); }
  // Types the extended key `scan` and lets the dispatch act on it.
  static void Extended(std::uint8_t scan) {
    HeadlessKeys(std::string(1, static_cast<char>(scan)));  // the scan code still to read
    DispatchExtendedKey();
  }
  static std::string Marks() {
    std::string marks;
    for (int k = 1; k <= FileCount; ++k) marks += FileTable[k].selected ? 'x' : '.';
    return marks;
  }

  TempFolder drive;
};

TEST_F(KeyDispatchTest, TheArrowsAndPagesMoveTheCursor) {
  const struct {
    std::uint8_t scan;
    int after;  // the cursor after the key, from entry 3 of A.TXT..I.TXT
  } cases[] = {{Scan::Right, 4}, {Scan::Left, 2}, {Scan::Down, 5}, {Scan::Up, 1},
               {Scan::PageDown, 9}, {Scan::PageUp, 1}};
  ASSERT_EQ(FileCount, 9) << "the nine files; the panel lists no directories";
  for (const auto& c : cases) {
    CursorIndex = 3;
    FirstShown = 1;
    Extended(c.scan);
    EXPECT_EQ(CursorIndex, c.after) << "scan code " << int(c.scan);
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

TEST_F(KeyDispatchTest, SpaceMarksAndMovesOnMinusReversesEscAsksToQuit) {
  Character(Key::Space);
  EXPECT_EQ(Marks(), "..x......");
  EXPECT_EQ(CursorIndex, 4);
  Character('-');
  EXPECT_EQ(Marks(), "xx.xxxxxx");
  EXPECT_FALSE(QuitRequested);
  Character(Key::Esc);
  EXPECT_TRUE(QuitRequested);
}

TEST_F(KeyDispatchTest, KeysOutsideTheTablesDoNothingWhateverTheirCode) {
  // Plain characters whose codes are the scan codes of acting keys (H, P, K, M
  // are Up, Down, Left, Right; S is Del), scan codes equal to acting characters
  // (Esc, Enter, Space as scan codes), and extended keys the main screen does not
  // know (Home, End, Ins, F1, F10, Alt+Q, Alt+X). Nothing moves, nothing is marked,
  // no quit, and no command waits for a key.
  for (std::uint8_t code : std::string_view("HPKMSaqQ!\0", 10)) {
    Character(code);
  }
  for (std::uint8_t scan : {Key::Esc, Key::Enter, std::uint8_t{0x47}, std::uint8_t{0x4F},
                            std::uint8_t{0x52}, std::uint8_t{0x3B}, std::uint8_t{0x44},
                            std::uint8_t{0x10}, std::uint8_t{0x2D}}) {
    Extended(scan);
  }
  EXPECT_EQ(CursorIndex, 3);
  EXPECT_EQ(Marks(), ".........");
  EXPECT_FALSE(QuitRequested);
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(KeyDispatchTest, AnAltLetterOfTheBarOpensItAtItsTitle) {
  // The bar waits for a key; Esc closes it. A key the dispatch ignored would be
  // left in the script.
  for (std::uint8_t scan : {Scan::AltF, Scan::AltD, Scan::AltR, Scan::AltS, Scan::AltM, Scan::AltA}) {
    HeadlessKeys("\x1B");
    Extended(scan);
    EXPECT_TRUE(HeadlessScriptEmpty()) << "the bar did not open for scan code " << int(scan);
  }
  EXPECT_FALSE(QuitRequested) << "Esc in the bar closes the bar only";
}

TEST_F(KeyDispatchTest, WithAnEmptyTableTheFileKeysAreQuiet) {
  FileCount = 0;
  CursorIndex = 0;
  for (std::uint8_t scan : {Scan::Up, Scan::Down, Scan::Left, Scan::Right, Scan::PageUp,
                            Scan::PageDown, Scan::Delete, Scan::AltC}) {
    Extended(scan);
  }
  Character(Key::Space);
  Character('-');
  Character(Key::Enter);
  EXPECT_EQ(CursorIndex, 0);
  EXPECT_TRUE(HeadlessScriptEmpty()) << "no command ran and waited for a key";
  Character(Key::Esc);
  EXPECT_TRUE(QuitRequested) << "Esc still quits";
}

TEST_F(KeyDispatchTest, EnterRunsTheCursorFileOnlyUnderTheLoader) {
  LaunchedByLoader = false;
  Character(Key::Enter);
  EXPECT_TRUE(HeadlessScriptEmpty()) << "stand-alone, Enter does nothing";
  EXPECT_FALSE(QuitRequested);
}

TEST_F(KeyDispatchTest, TabIsQuietOnADriveThatCannotBeRead) {
  ASSERT_EQ(std::system(("rm -rf " + drive.Join("ROOT")).c_str()), 0);  // the disk is gone
  ASSERT_LT(dos::GetDiskSpace(0).free, 0) << "the world of this test: a drive not ready";
  Character(Key::Tab);
  EXPECT_TRUE(HeadlessScriptEmpty()) << "no selector was opened";
  EXPECT_FALSE(QuitRequested);
}

}  // namespace
