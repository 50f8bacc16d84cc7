// The drive choice: the list of drives, the box with its letters and keys, and the
// switch with the readiness check of A: and B:.
#include "common/drive_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "common/drive_tests.h"
#include "panel/panel_fixture.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"

namespace {

constexpr std::uint8_t Highlighted = 0x61;  // blue on brown
constexpr std::uint8_t Plain = 0x1E;        // yellow on blue

// The letters of the box's second inside row (screen row 12), from screen column 12.
std::string ShownLetters(int count) {
  std::string letters;
  // Letters stand two columns apart, so three drives are read from columns 12, 14 and 16; the gaps
  // between them are not checked.
  for (int i = 0; i < count; ++i) letters += static_cast<char>(CellChar(12 + 2 * i, 12));
  return letters;
}

// The letter drawn highlighted, '?' when none is or more than one is.
char HighlightedLetter(int count) {
  char found = '?';
  for (int i = 0; i < count; ++i) {
    if (CellAttr(12 + 2 * i, 12) != Highlighted) continue;
    // A second highlighted cell makes the answer '?', so a test expecting a letter also proves
    // that the old highlight was removed when the choice moved.
    if (found != '?') return '?';
    found = static_cast<char>(CellChar(12 + 2 * i, 12));
  }
  return found;
}

// Both only queue a key for the headless script, so they must be called before the SelectDrive or
// SwitchDrive that reads it.
void Left() { HeadlessExtendedKey(Scan::Left); }
void Right() { HeadlessExtendedKey(Scan::Right); }

class DriveChoiceTest : public PanelTest {
 protected:
  // Drives A, D and E on folders of their own, A missing when `readyA` is false, and
  // `current` the current drive.
  void UseDrivesADE(bool readyA, char current) {
    // The folder "no-disk" is never made, which leaves A: configured but not ready.
    std::string a = readyA ? floppy.Path() : floppy.Join("no-disk");
    std::string working = current == 'A' ? a : current == 'D' ? d.Path() : e.Path();
    ASSERT_TRUE(dos::ConfigureDrives("A=" + a + ";D=" + d.Path() + ";E=" + e.Path(), working));
    // Drive numbers count from 0, so 0 is A:.
    if (current == 'A') dos::SelectDisk(0);
    ASSERT_EQ(CurrentDriveLetter(), current);
    UsePanelWindow();
  }

  TempFolder floppy, d, e;
};

TEST_F(DriveChoiceTest, TheDrivesAreListedWithoutChangingTheCurrentOne) {
  UseDrivesADE(false, 'E');
  EXPECT_EQ(ListDrives().Str(), "ADE") << "a floppy drive without a disk is listed";
  EXPECT_EQ(CurrentDriveLetter(), 'E');
}

TEST_F(DriveChoiceTest, TheBoxShowsADAndEInColumns2To6WithTheCurrentDriveHighlighted) {
  UseDrivesADE(true, 'D');
  // The script is played in the order it is queued: these checks stand before the Enter and so see
  // the box while it is still open.
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(32, 10, 16), " Select a drive ");
    EXPECT_EQ(ScreenText(29, 14, 22), "\x1A\x1B:choose  ENTER:valid");
    EXPECT_EQ(ShownLetters(3), "ADE");
    EXPECT_EQ(HighlightedLetter(3), 'D');
    EXPECT_EQ(CellAttr(12, 12), Plain);
    // The mask drops the top attribute bit, so 0x9E would pass as well as 0x1E.
    EXPECT_EQ(CellAttr(10, 10) & 0x7F, Plain) << "the frame is yellow on blue";
  });
  HeadlessKeys("\r");
  EXPECT_EQ(SelectDrive(), 'D');
  EXPECT_EQ(CurrentDriveLetter(), 'D') << "choosing does not switch";
  WindowRect window = GetWindow();
  EXPECT_EQ(window.left, 1);
  EXPECT_EQ(window.top, 2) << "the window state is given back";
}

TEST_F(DriveChoiceTest, LeftAndRightStopAtTheEndsAndOtherKeysDoNothing) {
  struct Case {
    const char* what;
    void (*keys)();
    char chosen;
  };
  // Each case starts on D in the list A, D, E. "KKM" goes D to A, stays on A at the second K, then
  // returns to D; K and M are the characters whose codes equal the scan codes of Left and Right.
  // The Esc string is split in two because "\x1be" would be read as one longer hex escape.
  const Case cases[] = {
      {"Left on the first letter", [] { Left(); Left(); Left(); }, 'A'},
      {"Right on the last letter", [] { for (int i = 0; i < 5; ++i) Right(); }, 'E'},
      {"plain K and M act as Left and Right", [] { HeadlessKeys("KKM"); }, 'D'},
      {"Esc, letters and Up do nothing", [] { HeadlessKeys("\x1b" "e"); HeadlessExtendedKey(Scan::Up); }, 'D'},
      {"Right then Left", [] { Right(); Left(); Left(); }, 'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseDrivesADE(true, 'D');
    c.keys();
    HeadlessAction([&] { EXPECT_EQ(HighlightedLetter(3), c.chosen); });
    HeadlessKeys("\r");
    EXPECT_EQ(SelectDrive(), c.chosen);
    // An empty script shows that the keys before Enter were all taken by the box, even those that
    // changed nothing.
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

TEST_F(DriveChoiceTest, SwitchDriveMakesTheChosenDriveCurrent) {
  UseDrivesADE(true, 'D');
  Right();
  HeadlessKeys("\r");
  SwitchDrive();
  EXPECT_EQ(CurrentDriveLetter(), 'E');
  EXPECT_EQ(GetWindow().top, 2);
}

// Left moves from D to A and Enter chooses it; the message appears and takes the space; the box
// then opens again on A, where one Right and Enter lead back to D.
TEST_F(DriveChoiceTest, AFloppyWithoutADiskSaysSoAndIsOfferedAgainFromItsLetter) {
  UseDrivesADE(false, 'D');
  Left();
  HeadlessKeys("\r");
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(1, 2, 20), "Switching to disk A:");
    EXPECT_EQ(CellAttr(1, 1), 0x1E);
    EXPECT_EQ(ScreenText(35, 10, 10), " Sys-Info ");
    EXPECT_EQ(ScreenText(31, 12, 18), "Drive is not Ready");
    EXPECT_EQ(ScreenText(34, 14, 13), "Press any key");
    EXPECT_EQ(CellAttr(31, 12), 0x4E);
  });
  HeadlessKeys(" ");
  HeadlessAction([] {
    EXPECT_EQ(HighlightedLetter(3), 'A') << "the choice starts on the drive that was not ready";
    // A: is already current while the second box is open, so the final D comes from the second
    // choice and is not just the starting drive left in place.
    EXPECT_EQ(CurrentDriveLetter(), 'A');
  });
  Right();
  HeadlessKeys("\r");
  SwitchDrive();
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(DriveChoiceTest, AReadyFloppyGetsTheBannerAndNoQuestion) {
  UseDrivesADE(true, 'A');
  HeadlessKeys("\r");  // Enter on the current drive makes it current again
  SwitchDrive();
  EXPECT_EQ(CurrentDriveLetter(), 'A');
  EXPECT_EQ(ScreenText(1, 2, 20), "Switching to disk A:");
  EXPECT_NE(ScreenText(31, 12, 18), "Drive is not Ready");
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(DriveChoiceTest, OtherDrivesBecomeCurrentWithoutACheck) {
  TempFolder c;
  // D: points at a folder that does not exist, so a readiness check would have failed here; the
  // switch must succeed all the same.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + c.Path() + ";D=" + c.Join("gone"), c.Path()));
  UsePanelWindow();
  Right();
  HeadlessKeys("\r");
  SwitchDrive();
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  // The 17 columns stop before the word's end and the drive letter, so the banner is ruled out for
  // any drive.
  EXPECT_NE(ScreenText(1, 2, 17), "Switching to disk");
  EXPECT_TRUE(HeadlessScriptEmpty());
}

}  // namespace
