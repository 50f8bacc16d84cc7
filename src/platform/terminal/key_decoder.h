// Decoding the bytes a terminal sends into PC key codes.
//
// The decoder is a pure function over a buffer of received bytes, table-driven
// over the sequences of xterm, tmux and screen, the Linux console and rxvt:
//   - plain bytes: Enter (0Dh, and 0Ah) 13, Tab 9, Backspace (7Fh or 08h) 8, Esc 27
//     when alone, Ctrl+letters their codes 1..26 except Ctrl+C, which is Ctrl+Break;
//   - UTF-8 characters: their code page 437 byte (characters without one are
//     dropped);
//   - CSI and SS3 sequences (ESC [ ..., ESC O x): Up 48h, Down 50h, Left 4Bh,
//     Right 4Dh, PgUp 49h, PgDn 51h, Home 47h, End 4Fh, Ins 52h, Del 53h,
//     F1..F10 3Bh..44h, whatever modifiers they carry; unknown sequences are
//     swallowed whole;
//   - ESC followed by a letter: Alt+letter, the PC scan code of the letter; by a
//     digit, - or =: the PC's Alt code of that key; by any other byte or character:
//     nothing (Alt with it means nothing on a PC, and it must not read as Esc);
//     ESC ESC is Esc, then the second ESC anew.
// A prefix of a sequence is reported as incomplete, so the caller can wait a
// little for the rest; a lone ESC becomes Esc when nothing follows in time, and a
// sequence that never ends (ESC [ alone, ESC [ 1 ;) is dropped whole. An
// incomplete prefix is never longer than 32 bytes: a sequence that has not ended by
// then is dropped. ESC O with nothing after it in time is Alt+O.
//
// Beside that table, the sequences a terminal's own description lists for its keys
// (ListedKeys, read from terminfo at start) are taken first, so that a terminal
// beyond the table still has its keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/console/backend.h"

struct DecodedKey {
  enum Status : std::uint8_t {
    Key,         // `key` holds a key; `length` bytes were used
    Skipped,     // `length` bytes were used and give no key (unknown or unmappable)
    Incomplete,  // the bytes so far begin a sequence; more are needed
  };
  Status status;
  std::size_t length;
  KeyEvent key;
};

// Key sequences of one terminal, each an extended key. Only sequences that begin
// with ESC and hold more than the ESC are kept: a single byte, or one that begins
// with a character, would take typed text (or Backspace, 7Fh) for a key.
inline constexpr int MaxListedKeys = 24;
inline constexpr std::size_t MaxListedLength = 16;

struct ListedKey {
  std::uint8_t length;
  std::uint8_t bytes[MaxListedLength];
  std::uint8_t scan;
};

struct ListedKeys {
  int count = 0;
  ListedKey keys[MaxListedKeys] = {};
};

// Adds `sequence` as the key `scan`; false (and nothing added) when it is not kept
// by the rule above, is longer than MaxListedLength, is listed already, or the table
// is full.
bool AddListedKey(ListedKeys& listed, std::string_view sequence, std::uint8_t scan);

// Decodes the first key of `bytes` (count > 0). With `final` set, nothing more will
// arrive in time and the result is never Incomplete: a lone ESC is Esc, and an
// unfinished sequence is skipped.
DecodedKey DecodeKey(const std::uint8_t* bytes, std::size_t count, bool final);

// The same with the terminal's own sequences first: the longest of them that the
// bytes begin with is its key; bytes that may still become one of them are
// Incomplete (unless `final`); anything else is decoded by the built-in table.
DecodedKey DecodeKey(const std::uint8_t* bytes, std::size_t count, bool final,
                     const ListedKeys& listed);

// The PC scan code of Alt with `letter` (A..Z or a..z), or 0.
std::uint8_t AltScanCode(std::uint8_t letter);
