/*
 * Shows the current drive's total and free space in a framed box until a key is pressed. One query
 * supplies both sizes, and each is written as a block of three rows, in bytes, Ko and Mo.
 */
#include "common/drive_info.h"

#include <string>

#include "common/drive_tests.h"
#include "console/boxes.h"
#include "console/colours.h"
#include "console/screen_cover.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

constexpr int FigureWidth = 12;
constexpr int FigureColumn = 18;

// Pads on the left, so that the units line up: 1048576 has 7 digits and gets 5 spaces.
std::string Figure(std::int64_t value) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < FigureWidth) {
    digits.insert(0, static_cast<std::size_t>(FigureWidth) - digits.size(), ' ');
  }
  return digits;
}

// Rows are placed with MoveTo and never ended, so the last row does not scroll the
// window.
void WriteSizeRows(int firstRow, std::string_view label, std::int64_t bytes) {
  MoveTo(1, firstRow);
  Write(label);
  MoveTo(FigureColumn, firstRow);
  Write(Figure(bytes) + "  o");
  MoveTo(FigureColumn, firstRow + 1);
  // Whole units only, the rest is dropped: 1500000 bytes show as 1464 Ko and 1 Mo.
  Write(Figure(bytes / 1024) + " Ko");
  MoveTo(FigureColumn, firstRow + 2);
  Write(Figure(bytes / 1048576) + " Mo");
}

}  // namespace

void WriteDriveSizes(std::int64_t total, std::int64_t free) {
  WriteSizeRows(1, "Total Size     : ", total);
  // The first block fills rows 1 to 3, so this one starts at 4 and ends on the window's last row.
  WriteSizeRows(4, "Available Size : ", free);
}

void ShowDriveInfo() {
  ScreenCover cover;
  SetWindow(18, 10, 62, 18);
  SetForeground(Colour::Yellow);
  SetBackground(Colour::Blue);
  ClearWindow();
  DrawFrame();
  MoveTo(18, 1);
  Write(std::string(" DRIVE ") + CurrentDriveLetter() + ": ");
  SetWindow(20, 12, 61, 17);
  dos::DiskSpace space = dos::GetDiskSpace(0);
  WriteDriveSizes(space.total, space.free);
  ReadKey();
}
