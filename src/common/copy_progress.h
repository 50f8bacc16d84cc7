// How far the copy of a large file is, on row 6 of the progress box.
//
// A file that takes longer than half a second to copy gets a bar of blocks and its
// percentage on the empty row 6 of the current window (the progress box's inside),
// redrawn at most ten times a second and sent to the terminal as it is drawn, so a
// copy of a very large file never looks stuck.
#pragma once

#include <cstdint>

struct CopyProgress {
  std::int64_t total;        // bytes of the file
  std::int32_t startedAt;    // time of day in hundredths of a second
  std::int32_t drawnAt;      // last drawing; -1 before the first
  std::int32_t drawnFill;    // cells of the bar last drawn, or -1
};

inline constexpr int ProgressRow = 6;
inline constexpr int ProgressBarWidth = 50;
// The file must have taken this long before the bar shows, and the bar is drawn
// again no sooner than this after its last drawing (hundredths of a second).
inline constexpr int ProgressDelay = 50;
inline constexpr int ProgressInterval = 10;

void StartCopyProgress(CopyProgress& progress, std::int64_t total);
// `done` bytes of the file are copied.
void UpdateCopyProgress(CopyProgress& progress, std::int64_t done);
