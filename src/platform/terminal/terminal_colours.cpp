/*
 * Splits a PC attribute byte into terminal colours and builds the SGR string from them; the
 * reverse-video test reads the byte directly.
 */
#include "platform/terminal/terminal_colours.h"

namespace {

// PC 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey.
constexpr int PcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// The mask keeps the index inside the table: 12 maps like 4, to 1.
int TerminalColourOf(int pcColour) { return PcToTerminal[pcColour & 7]; }

TerminalColours ColoursOf(std::uint8_t attr, bool sixteenColours) {
  bool bright = (attr & 0x08) != 0;
  int foreground = TerminalColourOf(attr & 0x07);
  TerminalColours colours{foreground, TerminalColourOf((attr >> 4) & 0x07), false,
                          (attr & 0x80) != 0};
  if (bright) {
    if (sixteenColours) {
      colours.foreground += 8;
    } else {
      colours.bold = true;
    }
  }
  return colours;
}

std::string SgrOf(std::uint8_t attr, bool sixteenColours) {
  TerminalColours colours = ColoursOf(attr, sixteenColours);
  std::string sgr = "\x1b[0;";
  // Only sixteen-colour mode reaches 8 or more: 0x1E gives 11 on 4, "0;93;44"; otherwise 3 on 4
  // with bold, "0;33;44;1".
  if (colours.foreground >= 8) {
    sgr += std::to_string(90 + colours.foreground - 8);
  } else {
    sgr += std::to_string(30 + colours.foreground);
  }
  sgr += ";" + std::to_string(40 + colours.background);
  if (colours.bold) sgr += ";1";
  if (colours.blink) sgr += ";5";
  return sgr + "m";
}

bool ShowsReversed(std::uint8_t attr) {
  int background = (attr >> 4) & 0x07;
  // Tested before black text, so 0x00 stays plain while 0x10 is reversed.
  if (background == 0) return false;
  if ((attr & 0x0F) == 0) return true;
  return background != 1 && background != 4;
}
