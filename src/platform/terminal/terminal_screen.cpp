#include "platform/terminal/terminal_screen.h"

#include <curses.h>

#include <cstring>
#include <vector>

#include "platform/pc/screen_memory.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_line_below.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_terminfo.h"
#include "platform/text/cp437.h"

namespace {

struct ScreenState {
  SCREEN* screen = nullptr;
  bool running = false;              // between ResumeScreen and SuspendScreen
  bool coloured = false;             // the terminal has colours at all
  bool pairsPerColour = false;       // one pair for each of the 8 x 16 combinations
  bool drawAll = true;               // what the terminal shows is not known
  bool tooSmall = false;
  int cursorColumn = 0;              // the cursor as last drawn
  int cursorRow = 0;
  int visibility = -1;               // curs_set state as last set; -1 unknown
  // Where the terminal can change its cursor's shape (Ss, Se): the strings for the
  // underline and the block, and the one for the user's own shape; empty otherwise.
  std::string underlineShape;
  std::string blockShape;
  std::string usersShape;
  bool shaped = false;               // the cursor shows one of our shapes
  const char* pendingShape = nullptr;  // to be sent after the next update
  std::FILE* output = nullptr;       // the terminal's stream
};
ScreenState state;

// The pair black on black takes on an 8-colour terminal, the last of 64 combinations.
constexpr short BlackOnBlackPair = 64;

// Colour pair of an attribute: 1 + background * 16 + foreground (foreground 0..15 in
// PC numbering). On an 8-colour terminal background * 8 + foreground 0..7, and
// black on black the number 64: most 8-colour terminal types offer pairs 0..63 and
// pair 0 is the terminal's own default, so that one combination may have no pair
// (see DrawCell).
short PairOf(std::uint8_t attr) {
  int background = (attr >> 4) & 7;
  if (state.pairsPerColour) return static_cast<short>(1 + background * 16 + (attr & 0x0F));
  int pair = background * 8 + (attr & 0x07);
  return pair == 0 ? BlackOnBlackPair : static_cast<short>(pair);
}

void InitColours() {
  if (!has_colors() || start_color() == ERR) return;
  state.coloured = true;
  // Pair 0 is never a PC colour; as the terminal's own default it makes the reset
  // ncurses sends after every update (and the blank beyond 80 x 25) shorter.
  use_default_colors();
  state.pairsPerColour = COLORS >= 16 && COLOR_PAIRS > 128;
  int foregrounds = state.pairsPerColour ? 16 : 8;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      std::uint8_t attr = static_cast<std::uint8_t>(background << 4 | foreground);
      short pair = PairOf(attr);
      if (pair >= COLOR_PAIRS) continue;
      TerminalColours colours = ColoursOf(attr, state.pairsPerColour);
      init_pair(pair, static_cast<short>(colours.foreground), static_cast<short>(colours.background));
    }
  }
}

// Without colours the attribute shows as renditions: bright as bold, the blink bit,
// and reverse video for bars and marks.
void MakePlainCell(cchar_t& cell, std::uint8_t character, std::uint8_t attr) {
  attr_t rendition = A_NORMAL;
  if ((attr & 0x08) != 0) rendition |= A_BOLD;
  if ((attr & 0x80) != 0) rendition |= A_BLINK;
  if (ShowsReversed(attr)) rendition |= A_REVERSE;
  wchar_t text[2] = {static_cast<wchar_t>(Cp437Glyph(character)), 0};
  setcchar(&cell, text, rendition, 0, nullptr);
}

// The terminal's form of a cell that holds `character` in `attr`.
void MakeCell(cchar_t& cell, std::uint8_t character, std::uint8_t attr) {
  if (!state.coloured) {
    MakePlainCell(cell, character, attr);
    return;
  }
  TerminalColours colours = ColoursOf(attr, state.pairsPerColour);
  attr_t rendition = A_NORMAL;
  // Without a pair per bright colour, bright shows as bold of the dark colour.
  if (!state.pairsPerColour && (attr & 0x08) != 0) rendition |= A_BOLD;
  if (colours.blink) rendition |= A_BLINK;
  wchar_t text[2] = {static_cast<wchar_t>(Cp437Glyph(character)), 0};
  short pair = PairOf(attr);
  if (pair >= COLOR_PAIRS && pair == BlackOnBlackPair) {
    // Without a pair of its own black on black looks the same as a blank on black,
    // and bright black (dark grey) on black as faint light grey.
    pair = PairOf(0x07);
    if ((attr & 0x08) != 0) {
      rendition = (rendition & ~A_BOLD) | A_DIM;
    } else {
      text[0] = L' ';
    }
  }
  setcchar(&cell, text, rendition, pair, nullptr);
}

// Adjacent cells of one row to be handed to ncurses in one call.
struct CellRun {
  int row = 0;
  int first = 0;  // the column of cells[0]
  int count = 0;
  cchar_t cells[ScreenColumns];
};

void FlushRun(CellRun& run) {
  if (run.count > 0) mvwadd_wchnstr(stdscr, run.row - 1, run.first - 1, run.cells, run.count);
  run.count = 0;
}

// The cell at (column, row), which holds `character` in `attr`, as part of `run`.
void DrawCell(CellRun& run, int column, int row, std::uint8_t character, std::uint8_t attr) {
  if (run.count > 0 && (run.row != row || run.first + run.count != column)) FlushRun(run);
  if (run.count == 0) {
    run.row = row;
    run.first = column;
  }
  MakeCell(run.cells[run.count++], character, attr);
}

void DrawNotice() {
  werase(stdscr);
  std::vector<std::string> lines = ResizeNotice(LINES, COLS);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    mvwaddnstr(stdscr, static_cast<int>(row), 0, lines[row].c_str(), COLS);
  }
  if (state.visibility != 0) {
    curs_set(0);
    state.visibility = 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

bool IsString(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<char*>(-1) && *capability != 0;
}

// A blinking underline and a blinking block, as the PC's cursor blinks.
void LoadCursorShapes() {
  const char* set = tigetstr("Ss");
  const char* reset = tigetstr("Se");
  if (!IsString(set) || !IsString(reset)) return;
  state.underlineShape = WithoutPadding(tiparm(set, 3));
  state.blockShape = WithoutPadding(tiparm(set, 1));
  state.usersShape = WithoutPadding(reset);
}

// Sent straight to the terminal, after what ncurses has written: ncurses knows
// nothing of the shape and would not send it in order.
void SendShape(const std::string& shape) {
  std::fputs(shape.c_str(), state.output);
  std::fflush(state.output);
}

// Gives the cursor the user's own shape again, if it has one of ours.
void RestoreUsersShape() {
  state.pendingShape = nullptr;
  if (!state.shaped) return;
  SendShape(state.usersShape);
  state.shaped = false;
  SetGuardCursorShapeReset(nullptr);
}

// Returns whether anything changed.
bool SetVisibility(int visibility) {
  if (visibility == state.visibility) return false;
  // A terminal that cannot show the block shows its normal cursor.
  if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
  state.visibility = visibility;
  if (visibility != 0 && !state.blockShape.empty()) {
    // Guarded before it is sent: a signal in between still gives the shape back.
    SetGuardCursorShapeReset(state.usersShape.c_str());
    state.shaped = true;
    state.pendingShape = (visibility == 2 ? state.blockShape : state.underlineShape).c_str();
  }
  return true;
}

}  // namespace

bool TerminalTooSmall(int rows, int columns) { return rows < ScreenRows || columns < ScreenColumns; }

namespace {

// `text` in lines of at most `columns`, broken at blanks (a word longer than a line
// is cut); empty when it needs more than `rows` lines.
std::vector<std::string> Wrapped(const std::string& text, int rows, int columns) {
  std::vector<std::string> lines;
  std::size_t width = static_cast<std::size_t>(columns);
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<int>(lines.size()) == rows) return {};
    std::size_t end = at + width;
    if (end >= text.size()) {
      end = text.size();
    } else {
      std::size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    lines.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

}  // namespace

std::vector<std::string> ResizeNotice(int rows, int columns) {
  if (rows < 1 || columns < 1) return {};
  std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  // The longest text that fits: a terminal too small for one is too small to read.
  const std::string texts[] = {"Please make the terminal at least 80 x 25 (it is " + size + ")",
                               "Please make the terminal at least 80 x 25", "80 x 25, please",
                               "80x25"};
  for (const std::string& text : texts) {
    std::vector<std::string> lines = Wrapped(text, rows, columns);
    if (!lines.empty()) return lines;
  }
  return {std::string("80x25").substr(0, static_cast<std::size_t>(columns))};
}

int CursorVisibility(std::uint16_t cursorShape) {
  int start = cursorShape >> 8;
  if (start & 0x20) return 0;
  return (start & 0x1F) <= 1 ? 2 : 1;
}

bool ResumeScreen(std::FILE* output, std::FILE* input, int rows, int columns) {
  if (state.screen == nullptr) {
    state.output = output;
    // The size is the terminal's own, asked of it: LINES and COLUMNS in the
    // environment may be left over from another terminal or another size.
    use_env(FALSE);
    use_tioctl(TRUE);
    state.screen = newterm(nullptr, output, input);
    if (state.screen == nullptr) return false;
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    // Keys are read by the backend itself; ncurses need not look for typed-ahead
    // input in the middle of an update (which costs a poll and a flush each time).
    typeahead(-1);
    InitColours();
    LoadCursorShapes();
    // Until its first resume after endwin, ncurses flushes its output at every
    // cursor motion (several writes per update instead of one). Suspending once
    // before anything is drawn puts it in its running state; the terminal only
    // sees the alternate screen entered twice.
    endwin();
  } else {
    // After endwin the alternate screen is a fresh one: nothing of it is known.
    clearok(curscr, TRUE);
  }
  if (rows != LINES || columns != COLS) resizeterm(rows, columns);
  state.running = true;
  state.drawAll = true;
  state.visibility = -1;
  state.tooSmall = TerminalTooSmall(LINES, COLS);
  werase(stdscr);
  MarkLineBelowScreenStale();
  wnoutrefresh(stdscr);
  doupdate();
  if (state.tooSmall) DrawNotice();
  return true;
}

void SuspendScreen() {
  if (!state.running) return;
  state.running = false;
  RestoreUsersShape();
  endwin();
}

void CloseScreen() {
  SuspendScreen();
  if (state.screen != nullptr) {
    delscreen(state.screen);
    state.screen = nullptr;
  }
}

namespace {

// Whether the cells at `now` and `shown` hold the same characters and attributes;
// four cells are compared at once.
constexpr int GroupCells = 4;
bool SameGroup(const std::uint8_t* now, const std::uint8_t* shown) {
  return std::memcmp(now, shown, 2 * GroupCells) == 0;
}

// The changed cells, or all of them while what the terminal shows is not known
// (without `changes`: a resize); true when any was drawn. With `changes` every row
// is compared, also when all are drawn, so that the console's copy is what the
// terminal shows afterwards. Most cells of a changed row are as they were: they are
// passed four at a time; adjacent changed cells go to ncurses in one call.
bool DrawCells(ScreenChanges* changes) {
  bool all = state.drawAll || changes == nullptr;
  state.drawAll = false;
  bool drew = false;
  CellRun run;
  for (int row = 1; row <= ScreenRows; ++row) {
    bool changed = changes != nullptr && changes->RowChanged(row);
    if (!all && !changed) continue;
    const std::uint8_t* now = ScreenMemory + CellOffset(1, row);
    const std::uint8_t* shown = all ? nullptr : changes->ShownRow(row);
    for (int first = 1; first <= ScreenColumns; first += GroupCells) {
      std::size_t group = 2 * static_cast<std::size_t>(first - 1);
      if (shown != nullptr && SameGroup(now + group, shown + group)) continue;
      for (int column = first; column < first + GroupCells; ++column) {
        std::size_t at = 2 * static_cast<std::size_t>(column - 1);
        if (shown != nullptr && now[at] == shown[at] && now[at + 1] == shown[at + 1]) continue;
        DrawCell(run, column, row, now[at], now[at + 1]);
        drew = true;
      }
    }
  }
  FlushRun(run);
  return drew;
}

}  // namespace

void DrawScreen(int cursorColumn, int cursorRow, std::uint16_t cursorShape,
                ScreenChanges* changes) {
  if (!state.running || state.tooSmall) return;
  bool drew = DrawCells(changes);
  if (DrawLineBelowScreen()) drew = true;
  bool shown = SetVisibility(CursorVisibility(cursorShape));
  // A hidden cursor is left where the last change put it: moving it to its place
  // after every update would cost a cursor address per key and per clock tick for
  // nothing anyone sees. It is placed again as soon as it shows.
  bool hidden = state.visibility == 0;
  bool moved = !hidden && (cursorColumn != state.cursorColumn || cursorRow != state.cursorRow);
  if (!drew && !moved && !shown) return;
  if (!hidden) {
    state.cursorColumn = cursorColumn;
    state.cursorRow = cursorRow;
  }
  leaveok(stdscr, hidden ? TRUE : FALSE);
  wmove(stdscr, state.cursorRow - 1, state.cursorColumn - 1);
  wnoutrefresh(stdscr);
  doupdate();
  if (state.pendingShape != nullptr) {
    SendShape(state.pendingShape);
    state.pendingShape = nullptr;
  }
}

void ResizeScreen(int rows, int columns, std::uint16_t cursorShape) {
  if (!state.running) return;
  resizeterm(rows, columns);
  state.tooSmall = TerminalTooSmall(LINES, COLS);
  state.drawAll = true;
  state.visibility = -1;
  werase(stdscr);
  MarkLineBelowScreenStale();
  clearok(curscr, TRUE);
  if (state.tooSmall) {
    DrawNotice();
    return;
  }
  DrawScreen(state.cursorColumn, state.cursorRow, cursorShape, nullptr);
}

void ScreenBeep() { beep(); }

bool ScreenHidden() { return state.running && state.tooSmall; }

bool HasRowBelowScreen() { return !ScreenHidden() && RowBelowScreenFits(); }
