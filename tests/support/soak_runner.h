// Running soak cases on the headless console, cutting a failing one down, and the
// figures of a long soak.
//
// Each run of the kernel is a forked child that starts from a clean state, so that
// a kill at a host call ends that run alone, and a crash or a sanitizer's report is
// a failure of the case rather than the end of the soak. The parent is the other
// program: it makes the changes of the stream while the child waits for them, and
// after each run it asks the oracle (soak_world.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "support/soak_stream.h"

struct SoakOptions {
  bool plantedFault = false;  // the copy that drops a byte (common/copy_file.h)
};

// What was really done: keys read by the program, faults armed, kills, changes.
struct SoakFigures {
  std::int64_t cases = 0, runs = 0, keys = 0, faults = 0, kills = 0, changes = 0;
  void Add(const SoakFigures& other);
};

struct SoakResult {
  bool failed = false;
  std::string failure;   // the oracle's words, its kind first
  std::size_t run = 0;   // the run after which it failed (1-based)
  SoakFigures figures;
};

SoakResult RunSoakCase(const SoakCase& c, const SoakOptions& options = {});

class SoakWorld;
struct SoakRunEnd;
// Run `r` of a case on `world`: adds to `figures`, says how it ended, and gives a
// failure it saw itself ("" when none); the oracle comes after it.
using RunOne = std::function<std::string(SoakWorld& world, std::size_t r, SoakFigures& figures, SoakRunEnd& end)>;
// The runs of `c`, one after the other on the world of its seed, each followed by
// the oracle, until the first failure.
SoakResult RunRuns(const SoakCase& c, const RunOne& runOne);

// The kind of a failure: its first word ("content", "outside", "crash", ...).
std::string FailureKind(const std::string& failure);

// Drops steps and runs of `failing` for as long as it still fails with the same
// kind of failure, at most `tries` runs of the case; `failure` becomes the last
// failure seen.
SoakCase CutDownCase(const SoakCase& failing, const SoakOptions& options, std::string& failure,
                     int tries = 400);

// How many steps a case has in all.
std::size_t StepCount(const SoakCase& c);
