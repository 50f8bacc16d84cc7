/*
 * Puts the backend, the screen memory, the BIOS and the console into a known start state, and
 * reads screen cells back as strings.
 */
#include "platform/console/headless.h"

#include "platform/console/active_backend.h"
#include "platform/console/console.h"
#include "platform/pc/bios.h"
#include "platform/pc/screen_memory.h"

void UseHeadlessBackend() {
  SetBackend(nullptr);
  ResetHeadlessBackend();
  FillScreen(0x20, 0x07);
  ResetBios();
  ResetConsole(ScreenRows);
}

std::string ScreenText(int column, int row, int length) {
  std::string text;
  // Ends at column 80: length 10 from column 78 gives 3 characters.
  for (int i = 0; i < length && column + i <= ScreenColumns; ++i) {
    text += static_cast<char>(CellChar(column + i, row));
  }
  return text;
}

std::string ScreenRowText(int row) { return ScreenText(1, row, ScreenColumns); }

void FillScreen(std::uint8_t character, std::uint8_t attr) {
  // A cell is two bytes, the character first.
  for (std::size_t at = 0; at < ScreenBytes; at += 2) {
    ScreenMemory[at] = character;
    ScreenMemory[at + 1] = attr;
  }
}
