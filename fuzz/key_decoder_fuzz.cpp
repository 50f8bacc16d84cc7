// Arbitrary bytes through the key decoder, fed the way the terminal backend feeds
// it: in chunks that grow as input arrives, decoding without `final` until a prefix
// is incomplete, then with `final` once the wait for the rest is over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

}  // namespace

// The first byte chooses how many bytes each read delivers (1..16), the rest is
// the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t chunk = (data[0] & 0x0F) + 1;
  const std::uint8_t* input = data + 1;
  std::size_t total = size - 1;
  std::size_t start = 0;     // first byte not yet decoded
  std::size_t arrived = 0;   // bytes the "terminal" has delivered so far
  while (start < total) {
    if (arrived == start) arrived = start + chunk < total ? start + chunk : total;
    DecodedKey d = DecodeKey(input + start, arrived - start, false);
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
    DecodedKey f = DecodeKey(input + start, arrived - start, true);
    CheckResult(f, arrived - start, true);
    start += f.length;
  }
  return 0;
}
