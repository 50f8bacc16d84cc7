#include "platform/terminal/terminal_line_below.h"

#include <curses.h>

#include <cwchar>
#include <vector>

#include "platform/pc/screen_memory.h"
#include "platform/text/utf8.h"

namespace {

constexpr wchar_t Replacement = L'\uFFFD';
constexpr wchar_t Ellipsis = L'\u2026';

struct LineBelow {
  std::string text;    // as given, host bytes
  bool stale = true;   // the terminal does not show `text` on the row yet
};
LineBelow line;

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The character to show for a decoded one, and its width.
wchar_t Shown(char32_t c, int& width) {
  if (!IsControl(c)) {
    width = wcwidth(static_cast<wchar_t>(c));
    if (width >= 0) return static_cast<wchar_t>(c);
  }
  width = 1;
  return Replacement;
}

}  // namespace

std::wstring LineBelowScreenText(std::string_view hostText, int columns) {
  std::wstring shown;
  std::vector<int> widths;
  int total = 0;
  for (std::size_t at = 0; at < hostText.size();) {
    Utf8Char decoded = DecodeUtf8(hostText, at);
    at += decoded.length;
    int width = 1;
    shown += decoded.status == Utf8Char::Valid ? Shown(decoded.codePoint, width) : Replacement;
    widths.push_back(width);
    total += width;
  }
  if (total <= columns) return shown;
  if (columns <= 0) return {};
  // The end that fits beside the ellipsis.
  std::size_t start = shown.size();
  int kept = 1;
  while (start > 0 && kept + widths[start - 1] <= columns) kept += widths[--start];
  // A combining mark cannot stand first, after the ellipsis.
  while (start < shown.size() && widths[start] == 0) ++start;
  return Ellipsis + shown.substr(start);
}

void SetLineBelowScreen(std::string_view hostText) {
  if (hostText == line.text) return;
  line.text.assign(hostText);
  line.stale = true;
}

bool RowBelowScreenFits() { return LINES > ScreenRows && COLS >= ScreenColumns; }

void MarkLineBelowScreenStale() { line.stale = true; }

bool DrawLineBelowScreen() {
  if (!line.stale || !RowBelowScreenFits()) return false;
  std::wstring text = LineBelowScreenText(line.text, COLS);
  wmove(stdscr, ScreenRows, 0);
  wattrset(stdscr, A_NORMAL);
  wclrtoeol(stdscr);
  waddnwstr(stdscr, text.c_str(), static_cast<int>(text.size()));
  line.stale = false;
  return true;
}
