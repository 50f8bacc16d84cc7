#include "viewer/text_scan.h"

#include <cstring>

namespace {

// The scan looks at 32 bytes at a time. Each lane of a counter adds 1 per carriage
// return, so a run of at most 255 steps cannot overflow it.
constexpr std::uint32_t Lanes = 32;
constexpr std::uint32_t MaxSteps = 255;

typedef unsigned char Bytes __attribute__((vector_size(Lanes)));

TextScan ScanBytewise(const char* bytes, std::uint32_t size) {
  TextScan scan{0, 0};
  while (scan.length < size && bytes[scan.length] != EndMark) {
    if (bytes[scan.length] == CarriageReturn) ++scan.lineEnds;
    ++scan.length;
  }
  return scan;
}

// `steps` runs of 32 bytes: the carriage returns, and whether an end mark is among them.
// Built twice, for processors with 32-byte registers and for all others; the loader
// picks one when the program starts.
__attribute__((target_clones("avx2", "default")))
std::uint32_t CountLineEnds(const char* bytes, std::uint32_t steps, bool& marked) {
  const Bytes carriageReturns = static_cast<unsigned char>(CarriageReturn) - Bytes{};
  const Bytes endMarks = static_cast<unsigned char>(EndMark) - Bytes{};
  Bytes counts{};
  Bytes marks{};
  for (std::uint32_t step = 0; step < steps; ++step) {
    Bytes run;
    std::memcpy(&run, bytes + step * Lanes, Lanes);
    counts -= reinterpret_cast<Bytes>(run == carriageReturns);  // a hit is all ones: -1
    marks |= reinterpret_cast<Bytes>(run == endMarks);
  }
  std::uint32_t sum = 0;
  unsigned char any = 0;
  for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
    sum += counts[lane];
    any |= marks[lane];
  }
  marked = any != 0;
  return sum;
}

}  // namespace

TextScan ScanText(const char* bytes, std::uint32_t size) {
  TextScan scan{0, 0};
  while (size - scan.length >= Lanes) {
    std::uint32_t steps = (size - scan.length) / Lanes;
    if (steps > MaxSteps) steps = MaxSteps;
    bool marked = false;
    std::uint32_t lineEnds = CountLineEnds(bytes + scan.length, steps, marked);
    if (marked) break;  // the end mark is in this run: it is looked for byte by byte
    scan.lineEnds += lineEnds;
    scan.length += steps * Lanes;
  }
  TextScan rest = ScanBytewise(bytes + scan.length, size - scan.length);
  scan.length += rest.length;
  scan.lineEnds += rest.lineEnds;
  return scan;
}
