/*
 * Offers the drives as a row of letters, makes the chosen one current and, for A and B, checks
 * that a disk can be read. SwitchDrive drives the work: SelectDrive lists the letters and runs the
 * key loop, and a floppy drive that is not ready brings the choice back. The current drive is the
 * shared state: the box opens on it, and the readiness check asks about it, so the switch has to
 * come before the check.
 */
#include "common/drive_choice.h"

#include <cstdint>
#include <string>

#include "common/drive_tests.h"
#include "console/boxes.h"
#include "console/colours.h"
#include "console/screen.h"
#include "panel/panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/keys.h"

namespace {

constexpr char RightLeftArrows[] = "\x1A\x1B";

// The change to "X:": select disk, and it took when the current disk is that one.
bool MakeDriveCurrent(char letter) {
  // Drives count from 0 here, so 'C' selects 2; GetDiskSpace takes 0 as the current drive instead.
  int drive = letter - 'A';
  dos::SelectDisk(drive);
  return dos::CurrentDisk() == drive;
}

void DrawChoiceBox() {
  SetForeground(Colour::Yellow);
  SetBackground(Colour::Blue);
  SetWindow(10, 10, 70, 15);
  ClearWindow();
  DrawFrame();
  MoveTo(23, 1);
  Write(" Select a drive ");
  SetWindow(11, 11, 69, 14);
  MoveTo(19, 4);
  Write(std::string(RightLeftArrows) + ":choose  ENTER:valid");
}

void DrawLetters(const DriveList& drives, int position) {
  // `position` counts from 1 and each letter takes two columns: the third stands at column 6, and
  // a 26th at column 52 still fits the 59 columns inside the frame.
  for (int i = 1; i <= static_cast<int>(drives.Length()); ++i) {
    MoveTo(2 * i, 2);
    TextAttr = i == position ? MakeAttribute(Colour::Blue, Colour::Yellow)
                             : MakeAttribute(Colour::Yellow, Colour::Blue);
    WriteChar(drives[static_cast<std::size_t>(i - 1)]);
    WriteChar(' ');
  }
}

// The place counts from 1, as DrawLetters expects: in "ACD", 'C' is found at index 1 and gives 2.
// A letter not in the list gives 1.
int PlaceOf(const DriveList& drives, char letter) {
  std::size_t place = drives.View().find(letter);
  return place == std::string_view::npos ? 1 : static_cast<int>(place) + 1;
}

// The banner over the top rows, then the free-space query: -1 means no ready disk.
bool FloppyIsReady(char letter) {
  SetWindow(1, 1, 80, 25);
  SetForeground(Colour::Yellow);
  SetBackground(Colour::Blue);
  SetWindow(1, 1, 80, 4);
  ClearWindow();
  MoveTo(1, 2);
  Write(std::string("Switching to disk ") + letter + ":");
  MoveTo(1, 1);
  if (dos::GetDiskSpace(0).free != -1) return true;
  OpenAlertBox(29, 10, 50, 16, " Sys-Info ", "");
  MoveTo(2, 2);
  Write("Drive is not Ready");
  MoveTo(5, 4);
  Write("Press any key");
  ReadKey();
  return false;
}

}  // namespace

DriveList ListDrives() {
  // Noted before the loop, because each successful probe leaves another drive current.
  char noted = CurrentDriveLetter();
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (MakeDriveCurrent(letter)) letters += letter;
  }
  MakeDriveCurrent(noted);
  return letters;
}

char SelectDrive() {
  WindowState window;
  SaveWindowState(window);
  DriveList drives = ListDrives();
  DrawChoiceBox();
  int position = PlaceOf(drives, CurrentDriveLetter());
  int count = static_cast<int>(drives.Length());
  std::uint8_t key = Key::Space;
  while (key != Key::Enter) {
    DrawLetters(drives, position);
    key = ReadKey();
    if (key == Key::Extended) key = ReadKey();
    // One byte is compared: the plain capitals K and M act as Left and Right.
    if (key == Scan::Left && position > 1) --position;
    if (key == Scan::Right && position < count) ++position;
  }
  RestoreWindowState(window);
  return static_cast<char>(drives[static_cast<std::size_t>(position - 1)]);
}

void SwitchDrive() {
  WindowState window;
  SaveWindowState(window);
  bool ok;
  // A refused floppy drive stays current, so the next box opens on its letter.
  do {
    ok = true;
    char letter = SelectDrive();
    MakeDriveCurrent(letter);
    if (letter == 'A' || letter == 'B') ok = FloppyIsReady(letter);
  } while (!ok);
  RestoreWindowState(window);
}

void ChangeDrive() {
  SwitchDrive();
  RefreshPanel();
}
