#include "loader/screen_size.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/pc/monotonic_clock.h"

namespace {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;
// How long a terminal is given to take the size asked for. One that takes it later
// still works: the file manager follows every change of size.
constexpr int ResizeWaitMs = 250;

struct SizeRequest {
  bool asked = false;
  TerminalSize before{0, 0};  // the size at start, given back at the end
  TerminalSize wanted{0, 0};
};
SizeRequest request;

bool SameSize(TerminalSize a, TerminalSize b) { return a.rows == b.rows && a.columns == b.columns; }

bool CurrentSize(TerminalSize& size) {
  winsize now{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) != 0 || now.ws_row == 0 || now.ws_col == 0) return false;
  size = {now.ws_row, now.ws_col};
  return true;
}

bool WriteAll(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Waits for SIGWINCH (blocked by the caller) until the terminal has `wanted` or the
// time is out. Another signal (SIGTERM, passed on by the loader) ends the wait.
void WaitForSize(TerminalSize wanted, const sigset_t& resize) {
  std::int64_t deadline = MonotonicMs() + ResizeWaitMs;
  for (;;) {
    std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) return;
    timespec wait{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000};
    if (sigtimedwait(&resize, nullptr, &wait) < 0) return;
    TerminalSize now{0, 0};
    if (CurrentSize(now) && SameSize(now, wanted)) return;
  }
}

}  // namespace

TerminalSize WantedSize(TerminalSize now) {
  return {now.rows < ScreenRows ? ScreenRows : now.rows,
          now.columns < ScreenColumns ? ScreenColumns : now.columns};
}

std::string ResizeControl(TerminalSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

void AskForScreenSize() {
  request = SizeRequest{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  TerminalSize now{0, 0};
  if (!CurrentSize(now)) return;
  TerminalSize wanted = WantedSize(now);
  if (SameSize(now, wanted)) return;
  sigset_t resize;
  sigset_t previous;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  sigprocmask(SIG_BLOCK, &resize, &previous);
  if (WriteAll(ResizeControl(wanted))) {
    request = {true, now, wanted};
    WaitForSize(wanted, resize);
  }
  // A SIGWINCH still pending goes when it is unblocked: its default is to be ignored.
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void GiveScreenSizeBack() {
  if (!request.asked) return;
  request.asked = false;
  TerminalSize now{0, 0};
  if (!CurrentSize(now) || !SameSize(now, request.wanted)) return;
  WriteAll(ResizeControl(request.before));
}
