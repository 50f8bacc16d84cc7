#include "platform/terminal/terminal_stream.h"

#include "platform/pc/screen_memory.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/text/cp437.h"

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendStreamMove(std::string& out, StreamPosition& at, int column, int row) {
  if (row != at.row) {
    int distance = row - at.row;
    out += "\x1b[" + std::to_string(distance > 0 ? distance : -distance) + (distance > 0 ? "B" : "A");
    at.row = row;
  }
  if (column != at.column) {
    out += column == 1 ? std::string("\r") : "\x1b[" + std::to_string(column) + "G";
    at.column = column;
  }
}

void AppendStreamCells(std::string& out, StreamPosition& at, int row, int column1, int column2,
                       bool sixteenColours) {
  if (column1 > column2) return;
  AppendStreamMove(out, at, column1, row);
  int shown = -1;
  for (int column = column1; column <= column2; ++column) {
    int attr = CellAttr(column, row);
    if (attr != shown) {
      out += SgrOf(static_cast<std::uint8_t>(attr), sixteenColours);
      shown = attr;
    }
    AppendUtf8(out, Cp437Glyph(CellChar(column, row)));
  }
  out += "\x1b[0m";
  at.column = column2 + 1;
}

void AppendStreamScroll(std::string& out, StreamPosition& at, int left, int top, int right,
                        int bottom, int lines, bool sixteenColours) {
  if (lines > 0 && left == 1 && right == ScreenColumns && bottom == ScreenRows) {
    // The tracked row stays the bottom one: the console's rows moved up with the
    // terminal's. The line feed may also return the carriage (ONLCR), so the
    // column is no longer known.
    AppendStreamMove(out, at, at.column, ScreenRows);
    out += "\n";
    at.column = 0;
    return;
  }
  // Any other region: the terminal has no such region of its own at a known place,
  // so its rows are written again as the screen memory now holds them.
  for (int row = top; row <= bottom; ++row) {
    AppendStreamCells(out, at, row, left, right, sixteenColours);
  }
}
