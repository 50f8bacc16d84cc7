#include "platform/terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/pc/monotonic_clock.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_wait.h"

namespace {

constexpr std::size_t BufferSize = 128;
constexpr int LateReportMs = 2000;

struct KeyInput {
  int fd = -1;
  std::uint8_t bytes[BufferSize] = {};
  std::size_t used = 0;
  long long lastByteAt = 0;      // when the newest buffered byte arrived
  bool gone = false;             // the input ended (hang-up, end of file)
  bool breakSent = false;        // the Break for the end of input was delivered
  long long reportUntil = 0;     // a cursor report may still arrive until then
};
KeyInput input;

// The cursor report ESC [ row ; column R at `bytes`: its length, 0 when the bytes are
// not one, -1 when they may still become one.
int MatchCursorReport(const std::uint8_t* bytes, std::size_t count, int& row, int& column) {
  const char expected[] = "\x1b[";
  std::size_t at = 0;
  for (; at < 2; ++at) {
    if (at == count) return -1;
    if (bytes[at] != static_cast<std::uint8_t>(expected[at])) return 0;
  }
  int numbers[2] = {0, 0};
  for (int part = 0; part < 2; ++part) {
    std::size_t digits = 0;
    while (at < count && bytes[at] >= '0' && bytes[at] <= '9' && digits < 5) {
      numbers[part] = numbers[part] * 10 + (bytes[at] - '0');
      ++at;
      ++digits;
    }
    if (at == count) return -1;
    if (digits == 0) return 0;
    char end = part == 0 ? ';' : 'R';
    if (bytes[at] != end) return 0;
    ++at;
  }
  row = numbers[0];
  column = numbers[1];
  return static_cast<int>(at);
}

// How long the incomplete bytes at the start of the buffer may wait for the rest.
// Over a network a sequence arrives split (ESC [, then B tens of milliseconds
// later): once it has begun it is given longer than a lone ESC, which must act at
// once.
long long SettleMs() {
  bool sequenceBegun = input.used >= 2 && input.bytes[0] == 0x1b &&
                       (input.bytes[1] == '[' || input.bytes[1] == 'O');
  return sequenceBegun ? SequenceWaitMs : EscapeWaitMs;
}

void Consume(std::size_t length) {
  std::memmove(input.bytes, input.bytes + length, input.used - length);
  input.used -= length;
}

// Decodes the buffered bytes into keys; with `final`, nothing more will come for
// the bytes that are left.
int DecodeBuffered(KeyEvent* events, int capacity, bool final) {
  int count = 0;
  std::size_t at = 0;
  bool reportPossible = MonotonicMs() < input.reportUntil;
  while (count < capacity && at < input.used) {
    if (reportPossible) {
      int row = 0;
      int column = 0;
      int length = MatchCursorReport(input.bytes + at, input.used - at, row, column);
      if (length > 0) {
        at += static_cast<std::size_t>(length);
        input.reportUntil = 0;
        reportPossible = false;
        continue;
      }
      if (length < 0 && !final) break;
    }
    DecodedKey decoded = DecodeKey(input.bytes + at, input.used - at, final);
    if (decoded.status == DecodedKey::Incomplete) break;
    at += decoded.length;
    if (decoded.status == DecodedKey::Key) events[count++] = decoded.key;
  }
  Consume(at);
  return count;
}

// Reads what the input has; notes its end.
void ReadAvailable() {
  if (input.used == BufferSize) return;
  ssize_t got = read(input.fd, input.bytes + input.used, BufferSize - input.used);
  if (got > 0) {
    input.used += static_cast<std::size_t>(got);
    input.lastByteAt = MonotonicMs();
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
  if (input.gone || input.used == BufferSize) return false;
  pollfd fd{input.fd, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0 || (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
  std::size_t before = input.used;
  ReadAvailable();
  return input.used > before;
}

}  // namespace

void OpenKeyInput(int fd) { input = KeyInput{fd}; }

int ReadTerminalKeys(int timeoutMs, KeyEvent* events, int capacity,
                     const std::function<void()>& onWake) {
  long long deadline = timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs;
  bool waited = false;
  for (;;) {
    long long now = MonotonicMs();
    int count = DecodeBuffered(events, capacity, input.gone);
    // What is left is the beginning of a key: decided once its time is out. Bytes
    // read long ago by a program busy since then may end in the middle of a
    // sequence whose rest has been waiting in the input all along (keys typed
    // ahead): that rest is taken in first, and the sequence is cut short only when
    // nothing more is there.
    if (count == 0 && input.used > 0 && now - input.lastByteAt >= SettleMs()) {
      if (TakeWaitingInput()) continue;
      count = DecodeBuffered(events, capacity, true);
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
    // A sequence not yet complete: wait no longer than its time to settle.
    if (input.used > 0) {
      long long settle = input.lastByteAt + SettleMs() - now;
      if (settle < 0) settle = 0;
      if (left < 0 || settle < left) left = settle;
    }
    // Without input there is nothing to wait for but the time (never forever).
    if (input.gone && left < 0) left = 1000;
    WaitForInput(static_cast<int>(left), onWake);
    waited = true;
  }
}

bool QueryCursorPosition(int outputFd, int timeoutMs, int& row, int& column) {
  const char query[] = "\x1b[6n";
  if (write(outputFd, query, sizeof query - 1) != static_cast<ssize_t>(sizeof query - 1)) {
    return false;
  }
  input.reportUntil = MonotonicMs() + LateReportMs;
  long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    for (std::size_t at = 0; at < input.used; ++at) {
      if (input.bytes[at] != 0x1b) continue;
      int length = MatchCursorReport(input.bytes + at, input.used - at, row, column);
      if (length > 0) {
        std::memmove(input.bytes + at, input.bytes + at + length,
                     input.used - at - static_cast<std::size_t>(length));
        input.used -= static_cast<std::size_t>(length);
        input.reportUntil = 0;
        return true;
      }
    }
    long long left = deadline - MonotonicMs();
    if (left <= 0 || input.gone || input.used == BufferSize) return false;
    pollfd fd{input.fd, POLLIN, 0};
    if (WaitForEvents(&fd, 1, static_cast<int>(left)) > 0) ReadAvailable();
  }
}
