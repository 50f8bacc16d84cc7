// The console table of a benchmark program, and ratios between its benchmarks'
// times printed after it, so that a figure and its reference come from one run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints the table as usual and keeps each benchmark's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) counters[name] = counter.value;
    }
  }
  std::map<std::string, double> times;
  std::map<std::string, double> counters;
};

inline void PrintRatio(const RatioReporter& r, const char* what, const std::string& ours,
                       const std::string& theirs, double target) {
  auto a = r.times.find(ours);
  auto b = r.times.find(theirs);
  if (a == r.times.end() || b == r.times.end()) return;
  double ratio = a->second / b->second;
  std::printf("%-44s %6.2fx  (target %.2fx: %s)\n", what, ratio, target, ratio <= target ? "met" : "NOT met");
}
