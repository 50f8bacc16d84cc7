#include "platform/terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/pc/keys.h"
#include "platform/pc/monotonic_clock.h"
#include "platform/terminal/key_stream.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_wait.h"

namespace {

constexpr int LateReportMs = 2000;

struct KeyInput {
  int fd = -1;
  KeyStream stream;
  bool gone = false;       // the input ended (hang-up, end of file)
  bool breakSent = false;  // the Break for the end of input was delivered
};
KeyInput input;

// Reads what the input has; notes its end.
void ReadAvailable() {
  std::size_t room = KeyStreamRoom(input.stream);
  if (room == 0) return;
  std::uint8_t bytes[KeyStreamSize];
  ssize_t got = read(input.fd, bytes, room);
  if (got > 0) {
    AddKeyBytes(input.stream, bytes, static_cast<std::size_t>(got), MonotonicMs());
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    input.gone = true;
  }
}

// Waits up to `waitMs` (-1: no limit) for input or a wake-up; runs `onWake` for the
// latter. Returns false on a timeout.
bool WaitForInput(int waitMs, const std::function<void()>& onWake) {
  pollfd fds[2] = {{input.gone ? -1 : input.fd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  int ready = WaitForEvents(fds, 2, waitMs);
  if (ready <= 0) return false;
  if (fds[1].revents & POLLIN) {
    if (onWake) onWake();
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadAvailable();
  return true;
}

// Takes in bytes that already wait in the input, without waiting; true when some
// came.
bool TakeWaitingInput() {
  if (input.gone || KeyStreamRoom(input.stream) == 0) return false;
  pollfd fd{input.fd, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0 || (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
  std::size_t before = input.stream.used;
  ReadAvailable();
  return input.stream.used > before;
}

}  // namespace

void OpenKeyInput(int fd, int escapeDelayMs, const ListedKeys& listed) {
  input = KeyInput{fd};
  ResetKeyStream(input.stream, escapeDelayMs, listed);
}

int ReadTerminalKeys(int timeoutMs, KeyEvent* events, int capacity,
                     const std::function<void()>& onWake) {
  long long deadline = timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs;
  bool waited = false;
  for (;;) {
    long long now = MonotonicMs();
    int count = DecodeKeyStream(input.stream, now, input.gone, events, capacity);
    // What is left is the beginning of a key: decided once its time is out. Bytes
    // read long ago by a program busy since then may end in the middle of a
    // sequence whose rest has been waiting in the input all along (keys typed
    // ahead): that rest is taken in first, and the sequence is cut short only when
    // nothing more is there.
    if (count == 0 && KeyStreamWaitLeft(input.stream, now) == 0) {
      if (TakeWaitingInput()) continue;
      count = DecodeKeyStream(input.stream, now, true, events, capacity);
    }
    if (count > 0) return count;
    if (input.gone && !input.breakSent) {
      input.breakSent = true;
      events[0] = {KeyEvent::Break, 0};
      return 1;
    }
    long long left = deadline < 0 ? -1 : deadline - now;
    if (left < 0 && deadline >= 0) left = 0;
    if (left == 0 && waited) return 0;
    // A key not yet complete: wait no longer than its time to settle.
    long long settle = KeyStreamWaitLeft(input.stream, now);
    if (settle >= 0 && (left < 0 || settle < left)) left = settle;
    // Without input there is nothing to wait for but the time (never forever).
    if (input.gone && left < 0) left = 1000;
    WaitForInput(static_cast<int>(left), onWake);
    waited = true;
  }
}

int KeysWhileHidden(KeyEvent* events, int count) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (events[i].kind == KeyEvent::Break) {
      events[kept++] = events[i];
    } else if (events[i].kind == KeyEvent::Character && events[i].code == Key::Esc) {
      events[kept++] = {KeyEvent::Quit, 0};
    }
  }
  return kept;
}

bool QueryCursorPosition(int outputFd, int timeoutMs, int& row, int& column) {
  const char query[] = "\x1b[6n";
  if (write(outputFd, query, sizeof query - 1) != static_cast<ssize_t>(sizeof query - 1)) {
    return false;
  }
  ExpectCursorReport(input.stream, MonotonicMs() + LateReportMs);
  long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    if (TakeCursorReport(input.stream, row, column)) return true;
    long long left = deadline - MonotonicMs();
    if (left <= 0 || input.gone || KeyStreamRoom(input.stream) == 0) return false;
    pollfd fd{input.fd, POLLIN, 0};
    if (WaitForEvents(&fd, 1, static_cast<int>(left)) > 0) ReadAvailable();
  }
}
