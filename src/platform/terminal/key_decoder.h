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
#pragma once

#include <cstddef>
#include <cstdint>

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

// Decodes the first key of `bytes` (count > 0). With `final` set, nothing more will
// arrive in time and the result is never Incomplete: a lone ESC is Esc, and an
// unfinished sequence is skipped.
DecodedKey DecodeKey(const std::uint8_t* bytes, std::size_t count, bool final);

// The PC scan code of Alt with `letter` (A..Z or a..z), or 0.
std::uint8_t AltScanCode(std::uint8_t letter);
