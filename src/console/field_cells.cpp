/*
 * Draws one window cell through the console, or straight into the screen memory where the console
 * would act on the byte or scroll.
 */
#include "console/field_cells.h"

#include "platform/console/console.h"
#include "platform/pc/screen_memory.h"

namespace {

bool IsConsoleControl(std::uint8_t character) {
  return character == 0x07 || character == 0x08 || character == 0x0A || character == 0x0D;
}

}  // namespace

void PutFieldCell(int column, int row, std::uint8_t character) {
  WindowRect window = GetWindow();
  int width = window.right - window.left + 1;
  int height = window.bottom - window.top + 1;
  if (column < 1 || row < 1 || column > width || row > height) return;
  bool bottomRight = column == width && row == height;
  if (!bottomRight && !IsConsoleControl(character)) {
    MoveTo(column, row);
    WriteChar(character);
    return;
  }
  // Window corners and arguments are both 1-based, hence the -1: column 3 in a window starting at
  // 10 is screen column 12.
  std::size_t at = CellOffset(window.left + column - 1, window.top + row - 1);
  ScreenMemory[at] = character;
  ScreenMemory[at + 1] = TextAttr;
}
