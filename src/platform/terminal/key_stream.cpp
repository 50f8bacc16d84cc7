/*
 * Collects terminal bytes in a buffer and takes keys from its front through DecodeKey. The caller
 * adds bytes, decodes, and asks KeyStreamWaitLeft how long a leftover beginning may wait; at 0 it
 * decodes again with `final` set. Until reportUntil passes, a cursor report is matched before
 * DecodeKey sees the bytes.
 */
#include "platform/terminal/key_stream.h"

#include <cstring>

#include "platform/pc/keys.h"

namespace {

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
    // The limit of five digits keeps the number within an int; a sixth digit then fails the test
    // for the separator.
    while (at < count && bytes[at] >= '0' && bytes[at] <= '9' && digits < 5) {
      numbers[part] = numbers[part] * 10 + (bytes[at] - '0');
      ++at;
      ++digits;
    }
    // Tested before the digit count: ESC [ may still become a report, while ESC [ A has no digit
    // and is refused.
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

void Remove(KeyStream& stream, std::size_t at, std::size_t length) {
  std::memmove(stream.bytes + at, stream.bytes + at + length, stream.used - at - length);
  stream.used -= length;
}

// How long the bytes left may wait in all for the rest of their key. Over a network
// a sequence arrives cut (ESC [, then B tens of milliseconds later): once it has
// begun it is given at least as long as a lone ESC.
int WaitFor(const KeyStream& stream) {
  bool loneEscape = stream.used == 1 && stream.bytes[0] == Key::Esc;
  if (loneEscape) return stream.escapeDelayMs;
  return stream.escapeDelayMs > SequenceWaitMs ? stream.escapeDelayMs : SequenceWaitMs;
}

}  // namespace

int EscapeDelayMs(const char* value) {
  if (value == nullptr || *value == '\0') return DefaultEscapeDelayMs;
  int delay = 0;
  for (const char* at = value; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return DefaultEscapeDelayMs;
    delay = delay * 10 + (*at - '0');
    // Tested after each digit, so delay reaches at most 100009 and cannot overflow.
    if (delay > MaxEscapeDelayMs) return DefaultEscapeDelayMs;
  }
  return delay;
}

void ResetKeyStream(KeyStream& stream, int escapeDelayMs, const ListedKeys& listed) {
  stream = KeyStream{};
  stream.escapeDelayMs = escapeDelayMs;
  stream.listed = listed;
}

std::size_t KeyStreamRoom(const KeyStream& stream) { return KeyStreamSize - stream.used; }

void AddKeyBytes(KeyStream& stream, const std::uint8_t* bytes, std::size_t count, std::int64_t now) {
  if (count > KeyStreamRoom(stream)) count = KeyStreamRoom(stream);
  // Adding nothing leaves lastByteAt alone, so it does not prolong the wait of a beginning already
  // held.
  if (count == 0) return;
  std::memcpy(stream.bytes + stream.used, bytes, count);
  stream.used += count;
  stream.lastByteAt = now;
}

int DecodeKeyStream(KeyStream& stream, std::int64_t now, bool final, KeyEvent* events, int capacity) {
  int count = 0;
  std::size_t at = 0;
  bool reportPossible = now < stream.reportUntil;
  while (count < capacity && at < stream.used) {
    if (reportPossible) {
      int row = 0;
      int column = 0;
      int length = MatchCursorReport(stream.bytes + at, stream.used - at, row, column);
      if (length > 0) {
        at += static_cast<std::size_t>(length);
        stream.reportUntil = 0;
        reportPossible = false;
        continue;
      }
      // A possible report holds back the bytes from here on. With `final` they go to DecodeKey: a
      // lone ESC becomes Esc, ESC [ 24 is skipped.
      if (length < 0 && !final) break;
    }
    DecodedKey decoded = DecodeKey(stream.bytes + at, stream.used - at, final, stream.listed);
    if (decoded.status == DecodedKey::Incomplete) break;
    at += decoded.length;
    // Skipped bytes advance `at` without using up capacity.
    if (decoded.status == DecodedKey::Key) events[count++] = decoded.key;
  }
  Remove(stream, 0, at);
  return count;
}

std::int64_t KeyStreamWaitLeft(const KeyStream& stream, std::int64_t now) {
  if (stream.used == 0) return -1;
  // With a delay of 100 and the last byte at 1000, at 1050 a lone ESC has 50 ms left, ESC [ has
  // 75.
  std::int64_t left = stream.lastByteAt + WaitFor(stream) - now;
  return left > 0 ? left : 0;
}

void ExpectCursorReport(KeyStream& stream, std::int64_t until) { stream.reportUntil = until; }

bool TakeCursorReport(KeyStream& stream, int& row, int& column) {
  for (std::size_t at = 0; at < stream.used; ++at) {
    if (stream.bytes[at] != Key::Esc) continue;
    // Tried at each ESC, since keys may precede the report; row and column are written only on a
    // whole match.
    int length = MatchCursorReport(stream.bytes + at, stream.used - at, row, column);
    if (length > 0) {
      Remove(stream, at, static_cast<std::size_t>(length));
      stream.reportUntil = 0;
      return true;
    }
  }
  return false;
}
