// The cells of a row of `tmux capture-pane -e` output, with the rendition the
// escape sequences give them.
#pragma once

#include <string>
#include <vector>

// One cell: its glyph (UTF-8) and rendition; colours as terminal colour numbers,
// -1 for the default.
struct CapturedCell {
  std::string glyph;
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// The cells of row `row` (1-based) of `screen`, indexed by column from 1 (cell 0
// is unused). The capture carries the rendition over from one row to the next, so
// the screen is read from its start.
std::vector<CapturedCell> CapturedRow(const std::string& screen, int row);
