// A small program on the platform layer alone: the 16 colours in boxes, the 8
// backgrounds, all 256 glyphs of the code page, and the name of every key read.
// 'c' switches the cursor between the underline, the block and hidden; 'q' ends it
// normally (with a farewell line on the user's screen); Ctrl+C ends it as
// Ctrl+Break does, with exit code 255. The end-to-end tests of the terminal
// drive it, and it is handy to look at a terminal's rendering by hand.
#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/pc/bios.h"
#include "platform/pc/halt.h"
#include "platform/pc/screen_memory.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal.h"

namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Box-drawing bytes of code page 437.
constexpr char TopLeft = '\xDA', TopRight = '\xBF', BottomLeft = '\xC0', BottomRight = '\xD9';
constexpr char Horizontal = '\xC4', Vertical = '\xB3';

// Sixteen boxes, five columns each, on rows 2-4: box c in colour c on black, with
// its colour's hex digit inside (column 5c + 3 of row 3).
void DrawColourBoxes() {
  for (int colour = 0; colour < 16; ++colour) {
    int left = colour * 5 + 1;
    TextAttr = static_cast<std::uint8_t>(colour);
    MoveTo(left, 2);
    Write(std::string{TopLeft} + std::string(3, Horizontal) + TopRight);
    MoveTo(left, 3);
    Write(std::string{Vertical, ' ', HexDigits[colour], ' ', Vertical});
    MoveTo(left, 4);
    Write(std::string{BottomLeft} + std::string(3, Horizontal) + BottomRight);
  }
}

// Eight bands of ten columns on row 5: background b in white, "bg b" inside.
void DrawBackgrounds() {
  for (int background = 0; background < 8; ++background) {
    TextAttr = static_cast<std::uint8_t>(background << 4 | 0x0F);
    MoveTo(background * 10 + 1, 5);
    Write(std::string("   bg ") + HexDigits[background] + "   ");
  }
}

// The glyph grid: row 7 the low hex digit, rows 8-23 one high digit each; byte
// 16h + l stands at column 4 + 2l of row 8 + h. The glyphs go straight into the
// screen memory: written through the console, 07h, 08h, 0Ah and 0Dh would act as
// controls.
void DrawGlyphs() {
  TextAttr = 0x07;
  for (int low = 0; low < 16; ++low) {
    MoveTo(4 + 2 * low, 7);
    WriteChar(static_cast<std::uint8_t>(HexDigits[low]));
  }
  for (int high = 0; high < 16; ++high) {
    MoveTo(1, 8 + high);
    WriteChar(static_cast<std::uint8_t>(HexDigits[high]));
    for (int low = 0; low < 16; ++low) {
      std::size_t at = CellOffset(4 + 2 * low, 8 + high);
      ScreenMemory[at] = static_cast<std::uint8_t>(high * 16 + low);
      ScreenMemory[at + 1] = 0x07;
    }
  }
}

std::string ExtendedKeyName(std::uint8_t scan) {
  switch (scan) {
    case 0x48: return "Up";
    case 0x50: return "Down";
    case 0x4B: return "Left";
    case 0x4D: return "Right";
    case 0x49: return "PgUp";
    case 0x51: return "PgDn";
    case 0x47: return "Home";
    case 0x4F: return "End";
    case 0x52: return "Ins";
    case 0x53: return "Del";
    default: break;
  }
  if (scan >= 0x3B && scan <= 0x44) return "F" + std::to_string(scan - 0x3B + 1);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (AltScanCode(static_cast<std::uint8_t>(letter)) == scan) return std::string("Alt+") + letter;
  }
  return "Scan " + std::to_string(scan);
}

std::string CharacterKeyName(std::uint8_t code) {
  switch (code) {
    case 27: return "Esc";
    case 13: return "Enter";
    case 9: return "Tab";
    case 8: return "Backspace";
    case 32: return "Space";
    default: break;
  }
  if (code >= 1 && code <= 26) return std::string("Ctrl+") + static_cast<char>('A' + code - 1);
  return std::string(1, static_cast<char>(code));
}

void ShowKey(int count, const std::string& name) {
  TextAttr = 0x0E;
  MoveTo(1, 24);
  Write("Key " + std::to_string(count) + ": " + name);
  ClearToEnd();
}

// The next of the three cursor shapes: underline, block, hidden.
void NextCursorShape() {
  std::uint16_t shape = BiosCursorShape();
  if (shape & 0x2000) {
    SetCursorType(0x0607);
  } else if ((shape >> 8) <= 1) {
    SetCursorType(0x2000);
  } else {
    SetCursorType(0x0007);
  }
}

void Demo() {
  // The farewell goes on the user's screen where their cursor was.
  int userRow = CursorY();
  SetTextMode();
  TextAttr = 0x1F;
  ClearToEnd();
  Write("kxdemo: colours, glyphs and keys");
  TextAttr = 0x8E;
  MoveTo(60, 1);
  Write("blinking");
  DrawColourBoxes();
  DrawBackgrounds();
  DrawGlyphs();
  TextAttr = 0x07;
  MoveTo(1, 25);
  Write("Type keys to see their names; c changes the cursor, q ends, Ctrl+C breaks");
  ShowKey(0, "-");
  for (int count = 1;; ++count) {
    std::uint8_t code = ReadKey();
    if (code == 'q') break;
    if (code == 'c') NextCursorShape();
    ShowKey(count, code == 0 ? ExtendedKeyName(ReadKey()) : CharacterKeyName(code));
  }
  MoveTo(1, userRow);
  LeaveTextMode();
  TextAttr = 0x0A;
  WriteLine("kxdemo: goodbye");
  TextAttr = 0x07;
}

}  // namespace

int main() {
  if (!StartTerminal()) {
    std::fputs("kxdemo: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  int code = RunProgram(Demo);
  StopTerminal();
  return code;
}
