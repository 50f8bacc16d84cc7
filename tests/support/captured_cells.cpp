/*
 * Turns a captured terminal screen, text mixed with escape sequences, into the cells of one row. A
 * single pen holds the current rendition: colour and attribute sequences change it, and each glyph
 * of the wanted row takes a copy. Reading stops once that row has passed.
 */
#include "support/captured_cells.h"

#include <cstdlib>
#include <sstream>

namespace {

void ApplySgr(const std::string& parameters, CapturedCell& pen) {
  std::istringstream parts(parameters);
  std::string part;
  // The bare reset ESC[m has no parameters, so the loop below would not run for it.
  if (parameters.empty()) pen = CapturedCell{};
  while (std::getline(parts, part, ';')) {
    int code = part.empty() ? 0 : std::atoi(part.c_str());
    if (code == 0) pen = CapturedCell{};
    if (code >= 30 && code <= 37) pen.foreground = code - 30;
    if (code >= 90 && code <= 97) pen.foreground = code - 90 + 8;
    if (code == 39) pen.foreground = -1;
    if (code >= 40 && code <= 47) pen.background = code - 40;
    if (code == 49) pen.background = -1;
    if (code == 1) pen.bold = true;
    if (code == 22) pen.bold = false;
    if (code == 5) pen.blink = true;
    if (code == 25) pen.blink = false;
    if (code == 7) pen.reverse = true;
    if (code == 27) pen.reverse = false;
  }
}

}  // namespace

std::vector<CapturedCell> CapturedRow(const std::string& screen, int row) {
  std::vector<CapturedCell> cells(1);
  CapturedCell pen;
  int current = 1;
  for (std::size_t at = 0; at < screen.size() && current <= row;) {
    if (screen[at] == '\n') {
      ++current;
      ++at;
      continue;
    }
    if (screen[at] == '\x1b' && at + 1 < screen.size() && screen[at + 1] == '[') {
      // A sequence runs to its final letter and fills no cell; only m changes the pen.
      std::size_t end = screen.find_first_of("ABCDEFGHJKSTfmnsu", at + 2);
      if (end == std::string::npos) break;
      if (screen[end] == 'm') ApplySgr(screen.substr(at + 2, end - at - 2), pen);
      at = end + 1;
      continue;
    }
    auto lead = static_cast<unsigned char>(screen[at]);
    // The UTF-8 lead byte gives the glyph's length: 0xE2 takes 3 bytes into one cell.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (current == row) {
      CapturedCell cell = pen;
      cell.glyph = screen.substr(at, length);
      cells.push_back(cell);
    }
    at += length;
  }
  return cells;
}
