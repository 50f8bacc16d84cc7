// Arbitrary bytes through the key decoder, fed the way the terminal backend feeds
// it: in chunks that grow as input arrives, decoding without `final` until a prefix
// is incomplete, then with `final` once the wait for the rest is over; with the
// built-in table alone, or with a terminal's own sequences beside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/terminal/key_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckResult(const DecodedKey& d, std::size_t count, bool final) {
  switch (d.status) {
    case DecodedKey::Incomplete:
      Check(!final);
      return;
    case DecodedKey::Key:
      Check(d.key.kind == KeyEvent::Character || d.key.kind == KeyEvent::Extended ||
            d.key.kind == KeyEvent::Break);
      // A plain 0 would be taken for the first half of an extended key.
      Check(d.key.kind != KeyEvent::Character || d.key.code != 0);
      Check(d.key.kind != KeyEvent::Extended || d.key.code != 0);
      break;
    case DecodedKey::Skipped:
      break;
    default:
      Check(false);
  }
  Check(d.length >= 1 && d.length <= count);
}

// Sequences of a made-up terminal: prefixes of each other, one the built-in table
// reads otherwise, one as long as a listed sequence may be.
ListedKeys MadeUpTerminal() {
  ListedKeys listed;
  AddListedKey(listed, "\x1b#", 0x48);
  AddListedKey(listed, "\x1b#1", 0x3B);
  AddListedKey(listed, "\x1b#12", 0x3C);
  AddListedKey(listed, "\x1b" "B", 0x50);
  AddListedKey(listed, "\x1b[" + std::string(MaxListedLength - 3, '1') + "~", 0x44);
  return listed;
}

DecodedKey Decode(const std::uint8_t* bytes, std::size_t count, bool final, bool listedToo) {
  static const ListedKeys listed = MadeUpTerminal();
  return listedToo ? DecodeKey(bytes, count, final, listed) : DecodeKey(bytes, count, final);
}

}  // namespace

// The first byte chooses how many bytes each read delivers (1..16, its low bits)
// and whether the made-up terminal's sequences are known (bit 4); the rest is the
// input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t chunk = (data[0] & 0x0F) + 1;
  bool listedToo = (data[0] & 0x10) != 0;
  const std::uint8_t* input = data + 1;
  std::size_t total = size - 1;
  std::size_t start = 0;     // first byte not yet decoded
  std::size_t arrived = 0;   // bytes the "terminal" has delivered so far
  while (start < total) {
    if (arrived == start) arrived = start + chunk < total ? start + chunk : total;
    DecodedKey d = Decode(input + start, arrived - start, false, listedToo);
    CheckResult(d, arrived - start, false);
    if (d.status != DecodedKey::Incomplete) {
      start += d.length;
      continue;
    }
    // An incomplete prefix is short: it must fit the backend's wait buffer.
    Check(arrived - start <= 32);
    if (arrived < total) {
      arrived = arrived + chunk < total ? arrived + chunk : total;
      continue;
    }
    DecodedKey f = Decode(input + start, arrived - start, true, listedToo);
    CheckResult(f, arrived - start, true);
    start += f.length;
  }
  return 0;
}
