// How a PC colour attribute looks on a terminal: the 16 PC colours in PC order on
// the terminal's 16 colours, background 0-7, and the blink bit.
//
// Terminal colours are numbered as ANSI/curses number them (0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; 8-15 their bright forms). The PC
// order differs (1 blue, 4 red, 6 brown), so every colour goes through this table.
// A terminal with fewer than 16 colours shows the bright PC colours 8-15 as their
// dark form in bold.
#pragma once

#include <cstdint>
#include <string>

struct TerminalColours {
  int foreground;  // terminal colour 0..15 (0..7 when the terminal has only 8)
  int background;  // terminal colour 0..7
  bool bold;       // bright foreground on an 8-colour terminal
  bool blink;      // attribute bit 7
};

// The terminal colour (0..7) of PC colour 0..7.
int TerminalColourOf(int pcColour);

TerminalColours ColoursOf(std::uint8_t attr, bool sixteenColours);

// The SGR sequence that sets exactly `attr`'s look, starting from the default
// rendition (so nothing of an earlier attribute is left on).
std::string SgrOf(std::uint8_t attr, bool sixteenColours);

// Whether `attr` shows in reverse video on a terminal without colours, so that bars
// and marks stay visible: black text on any colour (the inverted form of a mark),
// and any text on the light backgrounds the bars and highlights use. Black, blue and
// red backgrounds are the plain ground of the screen, its status rows and alerts.
bool ShowsReversed(std::uint8_t attr);
