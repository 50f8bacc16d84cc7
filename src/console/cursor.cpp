#include "console/cursor.h"

#include "platform/pc/bios.h"

namespace {
// CH = 20h switches the cursor off; CL does not matter and is left 0.
constexpr std::uint16_t CursorOffShape = 0x2000;
}  // namespace

void HideCursor(std::uint16_t& saved) {
  saved = BiosCursorShape();
  SetCursorType(CursorOffShape);
}

void SetCursorShape(std::uint16_t shape) { SetCursorType(shape); }

void BlockCursor() { SetCursorType(0x0007); }

void LineCursor() { SetCursorType(0x0607); }

void CursorOff() { SetCursorType(CursorOffShape); }
