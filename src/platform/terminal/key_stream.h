// The bytes a terminal has sent and not yet taken as keys, with the time the last of
// them came: what tells the Esc key from the ESC that begins a key's sequence. The
// stream reads nothing and has no clock of its own; its caller adds the bytes it
// read and says what time it is, so its waits can be driven by any clock.
//
// A lone ESC is the Esc key once nothing has followed it for the escape delay:
// ESCDELAY milliseconds where that is set, as curses programs take it, else 100 ms,
// so that the ESC of an arrow's sequence cut by a slow link is not taken alone. Any
// other beginning of a key (ESC [, ESC O, part of a UTF-8 character) is given at
// least SequenceWaitMs for its rest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console/backend.h"
#include "platform/terminal/key_decoder.h"

inline constexpr int DefaultEscapeDelayMs = 100;
inline constexpr int SequenceWaitMs = 125;
// The longest ESCDELAY taken; a longer one is not a delay anybody means for a key.
inline constexpr int MaxEscapeDelayMs = 10000;
inline constexpr std::size_t KeyStreamSize = 128;

struct KeyStream {
  std::uint8_t bytes[KeyStreamSize] = {};
  std::size_t used = 0;
  std::int64_t lastByteAt = 0;   // when the newest byte came
  std::int64_t reportUntil = 0;  // a cursor position report may still come until then
  int escapeDelayMs = DefaultEscapeDelayMs;
  ListedKeys listed;             // the terminal's own key sequences
};

// The escape delay for the value of ESCDELAY: a whole number of milliseconds from 0
// to MaxEscapeDelayMs; DefaultEscapeDelayMs when the value is missing or anything
// else.
int EscapeDelayMs(const char* value);

// An empty stream with that delay and those sequences.
void ResetKeyStream(KeyStream& stream, int escapeDelayMs, const ListedKeys& listed);

// Room left for bytes; bytes beyond it wait in the terminal's input.
std::size_t KeyStreamRoom(const KeyStream& stream);
// Appends `count` bytes (at most the room) that came at `now`.
void AddKeyBytes(KeyStream& stream, const std::uint8_t* bytes, std::size_t count, std::int64_t now);

// Takes the keys at the front of the stream, at most `capacity`. A beginning of a key
// stays for its rest, unless `final` (nothing more will come): then it is decided
// as it stands. A cursor position report expected at `now` is taken out, not read
// as keys.
int DecodeKeyStream(KeyStream& stream, std::int64_t now, bool final, KeyEvent* events, int capacity);

// How long the bytes left may still wait at `now` for the rest of their key: 0 when
// their time is out and they are to be decided (DecodeKeyStream with `final`), -1
// when the stream is empty.
std::int64_t KeyStreamWaitLeft(const KeyStream& stream, std::int64_t now);

// A cursor position report (ESC [ row ; column R) is due until `until`: one among
// the keys is taken out rather than read as a key (it would read as a shifted F3).
void ExpectCursorReport(KeyStream& stream, std::int64_t until);
// Takes out the first whole cursor report in the stream, keys before and after it
// staying; false when there is none (yet).
bool TakeCursorReport(KeyStream& stream, int& row, int& column);
