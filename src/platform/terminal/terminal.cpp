#include "platform/terminal/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/console/active_backend.h"
#include "platform/console/console.h"
#include "platform/console/date_time.h"
#include "platform/host/host_calls.h"
#include "platform/pc/bios.h"
#include "platform/pc/screen_memory.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/key_stream.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_line_below.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_stream.h"
#include "platform/terminal/terminal_terminfo.h"

namespace {

struct TerminalState {
  bool started = false;
  int inputFd = -1;
  int outputFd = -1;
  std::FILE* output = nullptr;  // the streams ncurses works on
  std::FILE* input = nullptr;
  bool ownStreams = false;      // `output` and `input` were opened here
  termios userModes{};          // the modes found at start, given back at the end
  TerminalStrings strings;
  bool textMode = false;
  StreamPosition stream{ScreenRows, 0};
  bool streamCursorHidden = false;
  // Stream-mode text not yet written: sent in one write when the program waits or
  // ends, so that a report of many lines is one write, not one per console call.
  std::string pending;
};
TerminalState terminal;

// The glyphs are Unicode: the character type must be UTF-8 whatever the user's
// locale says.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// Writes what is pending and `text` after it, now.
void Send(const std::string& text) {
  terminal.pending += text;
  if (terminal.pending.empty()) return;
  std::fflush(terminal.output);
  const char* at = terminal.pending.data();
  std::size_t left = terminal.pending.size();
  while (left > 0) {
    ssize_t written = write(terminal.outputFd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  terminal.pending.clear();
}

void Flush() { Send({}); }

// A long stream of text still goes out in pieces of a reasonable size.
constexpr std::size_t PendingLimit = 16384;

void Queue(const std::string& text) {
  terminal.pending += text;
  if (terminal.pending.size() >= PendingLimit) Flush();
}

void TerminalSize(int& rows, int& columns) {
  winsize size{};
  if (ioctl(terminal.outputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  } else {
    rows = ScreenRows;
    columns = ScreenColumns;
  }
}

void OnWake() {
  if (!TakeResize() || !terminal.textMode) return;
  int rows = 0;
  int columns = 0;
  TerminalSize(rows, columns);
  ResizeScreen(rows, columns, BiosCursorShape());
}

// Raw key input: no line editing, no echo, no signals from keys (Ctrl+C arrives as
// a byte and becomes Ctrl+Break), no flow control, Enter as CR. Output processing
// stays as the user had it.
termios RawModes(const termios& user) {
  termios modes = user;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// Where the console's cursor starts: the terminal's cursor row, counted so that the
// console's bottom row is the terminal's bottom row.
void PlaceConsoleCursor() {
  int row = 0;
  int column = 0;
  if (!QueryCursorPosition(terminal.outputFd, 200, row, column)) {
    terminal.stream = {ScreenRows, 0};
    ResetConsole(ScreenRows);
    return;
  }
  int rows = 0;
  int columns = 0;
  TerminalSize(rows, columns);
  int consoleRow = row - (rows - ScreenRows);
  if (consoleRow < 1) consoleRow = 1;
  if (consoleRow > ScreenRows) consoleRow = ScreenRows;
  terminal.stream = {consoleRow, column};
  ResetConsole(consoleRow);
}

// Without an alternate screen the panel's rows are still on the terminal when it
// is left: what follows (the exit report) would be written over them and read as
// garbage. The screen is cleared, and the console's top row is put at the top of
// the 80 x 25 area.
void ClearUsersScreen() {
  terminal.stream = {ScreenRows, 1};
  if (terminal.strings.clearScreen.empty()) return;
  int rows = 0;
  int columns = 0;
  TerminalSize(rows, columns);
  std::string out = terminal.strings.clearScreen;
  int top = rows > ScreenRows ? rows - ScreenRows : 0;
  if (top > 0) out += CursorAddress(terminal.strings, top, 0);
  Send(out);
  terminal.stream = {rows >= ScreenRows ? 1 : ScreenRows - rows + 1, 1};
}

class TerminalBackend final : public ConsoleBackend {
 public:
  void EnterTextMode() override {
    Flush();
    int rows = 0;
    int columns = 0;
    TerminalSize(rows, columns);
    // Guarded from before the switch: a signal in between still leaves it.
    SetGuardAlternateScreen(true);
    if (!ResumeScreen(terminal.output, terminal.input, rows, columns)) {
      SetGuardAlternateScreen(false);
      return;
    }
    terminal.textMode = true;
  }

  void LeaveTextMode() override {
    if (!terminal.textMode) return;
    SuspendScreen();
    terminal.textMode = false;
    SetGuardAlternateScreen(false);
    // endwin shows the cursor; leaving the alternate screen puts it back where it
    // stood before. Without an alternate screen it stays where endwin left it, at
    // the bottom-left.
    terminal.streamCursorHidden = false;
    if (terminal.strings.leaveAlternate.empty()) ClearUsersScreen();
  }

  void Present(int cursorColumn, int cursorRow, ScreenChanges& changes) override {
    if (terminal.textMode) {
      DrawScreen(cursorColumn, cursorRow, BiosCursorShape(), &changes);
      return;
    }
    bool hidden = CursorVisibility(BiosCursorShape()) == 0;
    if (hidden == terminal.streamCursorHidden) {
      Flush();
      return;
    }
    terminal.streamCursorHidden = hidden;
    Send(hidden ? terminal.strings.hideCursor : terminal.strings.showCursor);
  }

  bool HasLineBelowScreen() override { return terminal.textMode && HasRowBelowScreen(); }
  void SetLineBelowScreen(std::string_view text) override { ::SetLineBelowScreen(text); }

  int ReadKeys(int timeoutMs, KeyEvent* events, int capacity) override {
    Flush();
    int count = ReadTerminalKeys(timeoutMs, events, capacity, OnWake);
    return terminal.textMode && ScreenHidden() ? KeysWhileHidden(events, count) : count;
  }

  int MillisecondsToNextSecond() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return 1000 - static_cast<int>(now.tv_nsec / 1000000);
  }

  void Sleep(int milliseconds) override {
    if (milliseconds <= 0) return;
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
  }

  void StartTone(int) override { Bell(); }
  void StopTone() override {}

  LocalDateTime Now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm fields{};
    localtime_r(&now.tv_sec, &fields);
    return DateTimeOfFields(fields, static_cast<int>(now.tv_nsec / 10000000));
  }

  void StreamCells(int row, int column1, int column2) override {
    std::string out;
    AppendStreamCells(out, terminal.stream, row, column1, column2, terminal.strings.sixteenColours);
    Queue(out);
  }

  void StreamScroll(int left, int top, int right, int bottom, int lines,
                    std::uint8_t) override {
    std::string out;
    AppendStreamScroll(out, terminal.stream, left, top, right, bottom, lines,
                       terminal.strings.sixteenColours);
    Queue(out);
  }

  void StreamCursor(int column, int row) override {
    std::string out;
    AppendStreamMove(out, terminal.stream, column, row);
    Queue(out);
  }

  void StreamBell() override { Bell(); }

 private:
  static void Bell() {
    if (terminal.textMode) {
      ScreenBeep();
    } else {
      Send("\a");
    }
  }
};

TerminalBackend backend;

bool OpenStreams(int inputFd, int outputFd) {
  if (inputFd == 0 && outputFd == 1) {
    terminal.input = stdin;
    terminal.output = stdout;
    terminal.ownStreams = false;
    return true;
  }
  int in = dup(inputFd);
  int out = dup(outputFd);
  terminal.input = in >= 0 ? fdopen(in, "r") : nullptr;
  terminal.output = out >= 0 ? fdopen(out, "w") : nullptr;
  terminal.ownStreams = true;
  if (terminal.input != nullptr && terminal.output != nullptr) return true;
  if (terminal.input != nullptr) std::fclose(terminal.input); else if (in >= 0) close(in);
  if (terminal.output != nullptr) std::fclose(terminal.output); else if (out >= 0) close(out);
  terminal.input = terminal.output = nullptr;
  return false;
}

void CloseStreams() {
  if (terminal.ownStreams) {
    std::fclose(terminal.input);
    std::fclose(terminal.output);
  }
  terminal.input = terminal.output = nullptr;
}

// tcsetattr succeeds when any of the modes took: read them back to be sure.
bool SwitchToRawModes(int inputFd, const termios& user) {
  termios raw = RawModes(user);
  if (host::SetTerminalModes(inputFd, TCSANOW, &raw) != 0) return false;
  termios now{};
  if (tcgetattr(inputFd, &now) != 0) return false;
  constexpr tcflag_t Cleared = ICANON | ECHO | ISIG;
  return (now.c_lflag & Cleared) == 0 && now.c_cc[VMIN] == 1 && now.c_cc[VTIME] == 0;
}

}  // namespace

bool StartTerminalOn(int inputFd, int outputFd) {
  if (terminal.started) return true;
  if (!isatty(inputFd) || !isatty(outputFd)) return false;
  termios user{};
  if (tcgetattr(inputFd, &user) != 0) return false;
  TerminalStrings strings;
  if (!LoadTerminalStrings(outputFd, strings)) return false;
  if (!OpenStreams(inputFd, outputFd)) return false;
  UseUtf8Characters();

  terminal.inputFd = inputFd;
  terminal.outputFd = outputFd;
  terminal.userModes = user;
  terminal.strings = strings;
  terminal.textMode = false;
  terminal.streamCursorHidden = false;
  RestoreStrings restore{terminal.strings.leaveAlternate.c_str(),
                         terminal.strings.showCursor.c_str(),
                         terminal.strings.resetRendition.c_str()};
  InstallTerminalGuards(inputFd, outputFd, user, restore);
  if (!SwitchToRawModes(inputFd, user)) {
    // Keys would echo and come a line at a time, and Ctrl+C would kill the
    // program without giving anything back: the terminal is refused instead.
    host::SetTerminalModes(inputFd, TCSANOW, &user);
    RemoveTerminalGuards();
    CloseStreams();
    return false;
  }
  terminal.started = true;

  static bool exitHookInstalled = false;
  if (!exitHookInstalled) {
    std::atexit(StopTerminal);
    exitHookInstalled = true;
  }
  OpenKeyInput(inputFd, EscapeDelayMs(std::getenv("ESCDELAY")), terminal.strings.keys);
  SetBackend(&backend);
  PlaceConsoleCursor();
  return true;
}

bool StartTerminal() { return StartTerminalOn(STDIN_FILENO, STDOUT_FILENO); }

void StopTerminal() {
  if (!terminal.started) return;
  terminal.started = false;
  CloseScreen();
  terminal.textMode = false;
  SetGuardAlternateScreen(false);
  Send(terminal.strings.resetRendition + terminal.strings.showCursor);
  tcsetattr(terminal.inputFd, TCSADRAIN, &terminal.userModes);
  RemoveTerminalGuards();
  SetBackend(nullptr);
  CloseStreams();
}
