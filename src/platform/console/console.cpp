#include "platform/console/console.h"

#include <cstdint>
#include <cstring>

#include "platform/console/active_backend.h"
#include "platform/console/console_state.h"
#include "platform/pc/activity.h"
#include "platform/pc/monotonic_clock.h"
#include "platform/pc/halt.h"

std::uint8_t TextAttr = 0x07;
ConsoleState Console;

namespace {

constexpr std::uint8_t Blank = 0x20;

bool InWindow(int column, int row) {
  const WindowRect& w = Console.window;
  return column >= w.left && column <= w.right && row >= w.top && row <= w.bottom;
}

void FillCells(int row, int column1, int column2, std::uint8_t attr) {
  for (int column = column1; column <= column2; ++column) {
    std::size_t at = CellOffset(column, row);
    ScreenMemory[at] = Blank;
    ScreenMemory[at + 1] = attr;
  }
}

void CopyRowPart(int fromRow, int toRow, int left, int right) {
  std::memmove(&ScreenMemory[CellOffset(left, toRow)], &ScreenMemory[CellOffset(left, fromRow)],
               static_cast<std::size_t>(2 * (right - left + 1)));
}

// Tells a stream-mode backend what changed; in text mode the backend looks at the
// screen memory itself when the program waits.
void StreamCells(int row, int column1, int column2) {
  if (!Console.textMode) Backend().StreamCells(row, column1, column2);
}

void StreamCursor() {
  if (!Console.textMode) Backend().StreamCursor(Console.cursorColumn, Console.cursorRow);
}

// Moves the rows top..bottom of the window up (lines = 1) or down (lines = -1) by one,
// blanking the row that comes free.
void ScrollRows(int top, int lines) {
  const WindowRect& w = Console.window;
  if (lines > 0) {
    for (int row = top; row < w.bottom; ++row) CopyRowPart(row + 1, row, w.left, w.right);
    FillCells(w.bottom, w.left, w.right, TextAttr);
  } else {
    for (int row = w.bottom; row > top; --row) CopyRowPart(row - 1, row, w.left, w.right);
    FillCells(top, w.left, w.right, TextAttr);
  }
  if (!Console.textMode) Backend().StreamScroll(w.left, top, w.right, w.bottom, lines, TextAttr);
}

void LineFeed() {
  if (Console.cursorRow < Console.window.bottom) {
    ++Console.cursorRow;
  } else {
    ScrollRows(Console.window.top, 1);
  }
}

// A run of cells written on one row, reported to a stream-mode backend in one call.
struct PendingRun {
  int row = 0;
  int first = 0;
  int last = -1;
};

void FlushRun(PendingRun& run) {
  if (run.last >= run.first) StreamCells(run.row, run.first, run.last);
  run.last = run.first - 1;
}

void PutCharacter(std::uint8_t character, PendingRun& run) {
  std::size_t at = CellOffset(Console.cursorColumn, Console.cursorRow);
  ScreenMemory[at] = character;
  ScreenMemory[at + 1] = TextAttr;
  if (run.last < run.first || run.row != Console.cursorRow || run.last + 1 != Console.cursorColumn) {
    FlushRun(run);
    run.row = Console.cursorRow;
    run.first = Console.cursorColumn;
  }
  run.last = Console.cursorColumn;
  if (Console.cursorColumn < Console.window.right) {
    ++Console.cursorColumn;
    return;
  }
  // Past the right edge: the next row's left edge, scrolling after the bottom row.
  FlushRun(run);
  Console.cursorColumn = Console.window.left;
  LineFeed();
}

void WriteByte(std::uint8_t character, PendingRun& run) {
  switch (character) {
    case 0x07:
      FlushRun(run);
      Backend().StreamBell();
      break;
    case 0x08:
      FlushRun(run);
      if (Console.cursorColumn > Console.window.left) --Console.cursorColumn;
      break;
    case 0x0A:
      FlushRun(run);
      LineFeed();
      break;
    case 0x0D:
      FlushRun(run);
      Console.cursorColumn = Console.window.left;
      break;
    default:
      PutCharacter(character, run);
  }
}

bool HaltPending() { return Console.breakPending || Console.quitPending; }

void QueueCode(std::uint8_t code) {
  if (Console.keyCount == KeyQueueSize) return;
  Console.keys[(Console.keyHead + Console.keyCount) % KeyQueueSize] = code;
  ++Console.keyCount;
}

void QueueEvents(const KeyEvent* events, int count) {
  for (int i = 0; i < count; ++i) {
    switch (events[i].kind) {
      case KeyEvent::Break:
        Console.breakPending = true;
        break;
      case KeyEvent::Quit:
        Console.quitPending = true;
        break;
      case KeyEvent::Extended:
        if (Console.keyCount + 2 > KeyQueueSize) break;  // never half an extended key
        QueueCode(0);
        QueueCode(events[i].code);
        break;
      case KeyEvent::Character:
        QueueCode(events[i].code);
        break;
    }
  }
}

void ReadFromBackend(int timeoutMs) {
  KeyEvent events[64];
  int count = Backend().ReadKeys(timeoutMs, events, 64);
  QueueEvents(events, count);
}

// When the screen was last brought up to date, for the looks that need not do it
// every time.
std::int64_t PresentedAtMs = 0;

// Returns whether the screen changed since it was last compared, when `askChanged`.
bool Present(bool askChanged = false) {
  ScreenChanges changes(Console.screenAtLastPresent);
  Backend().Present(Console.cursorColumn, Console.cursorRow, changes);
  bool changed = askChanged && changes.Any();
  changes.Take();
  PresentedAtMs = MonotonicMs();
  return changed;
}

// A loop that looks between files thousands of times a second shows its boxes
// 25 times a second: sending each file's box would cost more than the file.
constexpr std::int64_t LookPresentMs = 40;

// When ShowAtPace last brought the screen up to date: a loop's boxes are paced from
// there, and a key read starts it again, so the first box after one goes at once.
constexpr std::int64_t NotPacedYet = INT64_MIN;
std::int64_t PacedAtMs = NotPacedYet;

}  // namespace

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > ScreenColumns || bottom > ScreenRows) return;
  if (left > right || top > bottom) return;
  Console.window = {static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
                    static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(bottom)};
  Console.cursorColumn = left;
  Console.cursorRow = top;
  StreamCursor();
}

WindowRect GetWindow() { return Console.window; }

void MoveTo(int x, int y) {
  int column = Console.window.left + x - 1;
  int row = Console.window.top + y - 1;
  if (x < 1 || y < 1 || !InWindow(column, row)) return;
  Console.cursorColumn = column;
  Console.cursorRow = row;
  StreamCursor();
}

int CursorX() { return Console.cursorColumn - Console.window.left + 1; }
int CursorY() { return Console.cursorRow - Console.window.top + 1; }

void ClearWindow() {
  const WindowRect& w = Console.window;
  for (int row = w.top; row <= w.bottom; ++row) {
    FillCells(row, w.left, w.right, TextAttr);
    StreamCells(row, w.left, w.right);
  }
  Console.cursorColumn = w.left;
  Console.cursorRow = w.top;
  StreamCursor();
}

void ClearToEnd() {
  FillCells(Console.cursorRow, Console.cursorColumn, Console.window.right, TextAttr);
  StreamCells(Console.cursorRow, Console.cursorColumn, Console.window.right);
  StreamCursor();
}

void InsertLine() {
  ScrollRows(Console.cursorRow, -1);
  StreamCursor();
}

void DeleteLine() {
  ScrollRows(Console.cursorRow, 1);
  StreamCursor();
}

void SetForeground(int colour) {
  TextAttr = static_cast<std::uint8_t>((TextAttr & 0x70) | (colour & 0x8F));
}

void SetBackground(int colour) {
  TextAttr = static_cast<std::uint8_t>((TextAttr & 0x8F) | ((colour & 0x07) << 4));
}

void Bright() { TextAttr = static_cast<std::uint8_t>(TextAttr | 0x08); }
void Dim() { TextAttr = static_cast<std::uint8_t>(TextAttr & ~0x08); }

void Write(std::string_view text) {
  PendingRun run;
  for (char c : text) WriteByte(static_cast<std::uint8_t>(c), run);
  FlushRun(run);
  StreamCursor();
}

void WriteChar(std::uint8_t character) {
  PendingRun run;
  WriteByte(character, run);
  FlushRun(run);
  StreamCursor();
}

void WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

bool KeyPressed() {
  if (HaltPending() || Console.keyCount > 0) return true;
  // Idle: the previous call found nothing, and since then the program did no work
  // and only drew the same screen again (a clock within one second), or drew it
  // anew just after an idle wait ended at a new second (the clock showing that
  // second) - then waiting for the next second costs nothing and the clock still
  // changes on time. A screen that changes between calls for any other reason (a
  // moving bar) is never waited for. Every other Present (a key read, a delay)
  // comes with work, so "since it was last compared" is "since the previous call"
  // here, whatever the backend compared in between.
  bool changed = Present(true);
  bool worked = TakeActivity();
  bool idle = Console.lastPollFoundNothing && !worked &&
              (!changed || Console.lastPollWaitedForSecond);
  ReadFromBackend(idle ? Backend().MillisecondsToNextSecond() : 0);
  bool found = HaltPending() || Console.keyCount > 0;
  if (found || idle) NoteKeyTurn();
  Console.lastPollFoundNothing = !found;
  Console.lastPollWaitedForSecond = idle && !found;
  return found;
}

bool KeyWaiting() {
  if (HaltPending() || Console.keyCount > 0) return true;
  NoteActivity();  // a look of its own: the next KeyPressed does not take it for an idle one
  if (MonotonicMs() - PresentedAtMs >= LookPresentMs) Present();
  ReadFromBackend(0);
  bool found = HaltPending() || Console.keyCount > 0;
  Console.lastPollFoundNothing = !found;
  Console.lastPollWaitedForSecond = false;
  return found;
}

namespace {

// A Ctrl+Break waits: the keys typed before it go, and the program ends with 255.
// A Quit ends it the same way, normally.
void HaltOnBreak() {
  if (!HaltPending()) return;
  RunCode code = Console.breakPending ? RunCode::CtrlBreak : RunCode::NormalEnd;
  Console.breakPending = false;
  Console.quitPending = false;
  Console.keyCount = 0;
  Halt(code);
}

}  // namespace

std::uint8_t ReadKey() {
  NoteActivity();
  PacedAtMs = NotPacedYet;
  for (;;) {
    HaltOnBreak();
    if (Console.keyCount > 0) {
      NoteKeyTurn();
      std::uint8_t code = Console.keys[Console.keyHead];
      Console.keyHead = (Console.keyHead + 1) % KeyQueueSize;
      --Console.keyCount;
      return code;
    }
    Present();
    ReadFromBackend(-1);
  }
}

void CheckBreak() {
  if (!HaltPending()) {
    KeyEvent events[64];
    QueueEvents(events, Backend().PollInput(events, 64));
  }
  HaltOnBreak();
}

void ShowAtPace() {
  std::int64_t now = MonotonicMs();
  if (PacedAtMs != NotPacedYet && now - PacedAtMs < LookPresentMs) return;
  Present();
  PacedAtMs = now;
}

void Delay(int milliseconds) {
  NoteActivity();
  Present();
  if (milliseconds > 0) Backend().Sleep(milliseconds);
}

void Sound(int hertz) {
  NoteActivity();
  Backend().StartTone(hertz);
}

void NoSound() {
  NoteActivity();
  Backend().StopTone();
}

void SetTextMode() {
  for (std::size_t at = 0; at < ScreenBytes; at += 2) {
    ScreenMemory[at] = Blank;
    ScreenMemory[at + 1] = 0x07;
  }
  Console.window = {1, 1, ScreenColumns, ScreenRows};
  Console.cursorColumn = 1;
  Console.cursorRow = 1;
  TextAttr = 0x07;
  // Setting the mode again (the viewer does) only clears: the user's screen is not
  // saved a second time.
  if (Console.textMode) return;
  Console.textMode = true;
  Backend().EnterTextMode();
}

void LeaveTextMode() {
  if (!Console.textMode) return;
  Console.textMode = false;
  Backend().LeaveTextMode();
  StreamCursor();
}

bool InTextMode() { return Console.textMode; }

bool HasLineBelowScreen() { return Backend().HasLineBelowScreen(); }

void ShowLineBelowScreen(std::string_view hostText) { Backend().SetLineBelowScreen(hostText); }

void ResetConsole(int cursorRow) {
  if (cursorRow < 1 || cursorRow > ScreenRows) cursorRow = ScreenRows;
  Console.window = {1, 1, ScreenColumns, ScreenRows};
  Console.cursorColumn = 1;
  Console.cursorRow = cursorRow;
  Console.textMode = false;
  Console.breakPending = false;
  Console.quitPending = false;
  Console.keyHead = 0;
  Console.keyCount = 0;
  Console.lastPollFoundNothing = false;
  Console.lastPollWaitedForSecond = false;
  std::memcpy(Console.screenAtLastPresent, ScreenMemory, ScreenBytes);
  TextAttr = 0x07;
  NoteActivity();
}
