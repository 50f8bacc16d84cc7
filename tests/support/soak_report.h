// What the soak tells: the seeds that CI runs, a failure cut down to a stream that
// can be pasted into a fixed test, the figures of a long soak.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/soak_runner.h"
#include "support/soak_stream.h"

// The seeds of the bounded soak (KX_SOAK_SEEDS, when set, says how many).
std::vector<std::uint64_t> CiSeeds();

// Cuts the failing case `c` down and says what failed, with its seed and the
// stream, in the form of a row of the fixed streams' table.
std::string CutDownReport(const SoakCase& c, const SoakOptions& options);

// "keys 1234 (56.7/s), faults ..., runs ..." after `seconds` (no rates at 0).
std::string FiguresLine(const SoakFigures& figures, double seconds);

// SIGINT and SIGTERM from now on ask a long soak to stop after its case, so that
// its folders, mounts and tmux servers go with it; whether one has asked.
void StopOnSignals();
bool StopRequested();

// Cases from seeds drawn at random until `seconds` have passed (0: until stopped),
// with the figures every ten seconds; every failure is reported and fails the test.
void RunLongSoak(double seconds, const SoakMix& mix);
