#include "viewer/text_scan.h"

#include <cstring>

namespace {

// The scan looks at 32 bytes at a time. Each lane of a counter adds 1 per line end,
// so a run of at most 255 steps cannot overflow it.
constexpr std::uint32_t Lanes = 32;
constexpr std::uint32_t MaxSteps = 255;

typedef unsigned char Bytes __attribute__((vector_size(Lanes)));

// On x86-64 the scan is built twice, for processors with 32-byte registers and for
// all others, and the one that fits is picked when the program starts.
#if defined(__x86_64__)
#define KX_SCAN_VARIANTS __attribute__((target_clones("avx2", "default")))
#else
#define KX_SCAN_VARIANTS
#endif

// Counts each carriage return, and each line feed unless the byte before it is a
// carriage return; `previous` is the byte before bytes[0].
TextScan ScanBytewise(const char* bytes, std::uint32_t size, char previous) {
  TextScan scan{0, 0, false};
  while (scan.length < size && bytes[scan.length] != EndMark) {
    char c = bytes[scan.length];
    if (c == CarriageReturn || (c == LineFeed && previous != CarriageReturn)) ++scan.lineEnds;
    if (static_cast<unsigned char>(c) >= 0x80) scan.beyondAscii = true;
    previous = c;
    ++scan.length;
  }
  return scan;
}

// `steps` runs of 32 bytes: the line ends, whether an end mark is among them, and
// whether a byte of 80h or above is.
// Each lane adds at most 1 per step: a byte is a carriage return, or a line feed
// whose lane-neighbour before it (loaded one byte earlier) is not one. bytes[-1]
// must be readable.
KX_SCAN_VARIANTS
std::uint32_t CountLineEnds(const char* bytes, std::uint32_t steps, bool& marked, bool& high) {
  const Bytes carriageReturns = static_cast<unsigned char>(CarriageReturn) - Bytes{};
  const Bytes lineFeeds = static_cast<unsigned char>(LineFeed) - Bytes{};
  const Bytes endMarks = static_cast<unsigned char>(EndMark) - Bytes{};
  Bytes counts{};
  Bytes marks{};
  Bytes highs{};
  for (std::uint32_t step = 0; step < steps; ++step) {
    Bytes run;
    Bytes before;
    std::memcpy(&run, bytes + step * Lanes, Lanes);
    std::memcpy(&before, bytes + step * Lanes - 1, Lanes);
    Bytes ends = reinterpret_cast<Bytes>(run == carriageReturns) |
                 (reinterpret_cast<Bytes>(run == lineFeeds) & ~reinterpret_cast<Bytes>(before == carriageReturns));
    counts -= ends;  // a hit is all ones: -1
    marks |= reinterpret_cast<Bytes>(run == endMarks);
    highs |= run;
  }
  std::uint32_t sum = 0;
  unsigned char any = 0;
  unsigned char anyHigh = 0;
  for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
    sum += counts[lane];
    any |= marks[lane];
    anyHigh |= highs[lane];
  }
  marked = any != 0;
  high = (anyHigh & 0x80) != 0;
  return sum;
}

}  // namespace

TextScan ScanText(const char* bytes, std::uint32_t size, bool afterCarriageReturn) {
  if (size == 0) return {0, 0, false};
  // The first byte on its own, so that the runs can always look one byte back.
  char before = afterCarriageReturn ? CarriageReturn : '\0';
  TextScan scan = ScanBytewise(bytes, 1, before);
  if (scan.length == 0) return scan;  // an end mark first
  while (size - scan.length >= Lanes) {
    std::uint32_t steps = (size - scan.length) / Lanes;
    if (steps > MaxSteps) steps = MaxSteps;
    bool marked = false;
    bool high = false;
    std::uint32_t lineEnds = CountLineEnds(bytes + scan.length, steps, marked, high);
    if (marked) break;  // the end mark is in this run: it is looked for byte by byte
    scan.lineEnds += lineEnds;
    scan.length += steps * Lanes;
    scan.beyondAscii = scan.beyondAscii || high;
  }
  TextScan rest = ScanBytewise(bytes + scan.length, size - scan.length, bytes[scan.length - 1]);
  scan.length += rest.length;
  scan.lineEnds += rest.lineEnds;
  scan.beyondAscii = scan.beyondAscii || rest.beyondAscii;
  return scan;
}
