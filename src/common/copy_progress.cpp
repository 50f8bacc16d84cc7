#include "common/copy_progress.h"

#include <cstdio>
#include <string>

#include "platform/console/clock.h"
#include "platform/console/console.h"

namespace {

constexpr std::int32_t HundredthsPerDay = 24 * 60 * 60 * 100;
constexpr char FullBlock = '\xDB', LightShade = '\xB0';

std::int32_t HundredthsOfDay() {
  LocalDateTime now = CurrentDateTime();
  return ((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths;
}

// Hundredths of a second from `since` to `now`, across midnight too.
std::int32_t Elapsed(std::int32_t since, std::int32_t now) {
  return (now - since + HundredthsPerDay) % HundredthsPerDay;
}

void DrawBar(std::int32_t fill, int percent) {
  std::string bar(static_cast<std::size_t>(fill), FullBlock);
  bar.append(static_cast<std::size_t>(ProgressBarWidth - fill), LightShade);
  char figure[8];
  std::snprintf(figure, sizeof figure, " %3d%%", percent);
  bar += figure;
  MoveTo(1 + (75 - static_cast<int>(bar.size())) / 2, ProgressRow);
  Write(bar);
  // The terminal is brought up to date only when the program waits: a bar that
  // is not sent would show nothing until the copy ends.
  Delay(0);
}

}  // namespace

void StartCopyProgress(CopyProgress& progress, std::int64_t total) {
  progress = {total, HundredthsOfDay(), -1, -1};
}

void UpdateCopyProgress(CopyProgress& progress, std::int64_t done) {
  if (progress.total <= 0) return;
  std::int32_t now = HundredthsOfDay();
  if (Elapsed(progress.startedAt, now) < ProgressDelay) return;
  if (progress.drawnAt >= 0 && Elapsed(progress.drawnAt, now) < ProgressInterval) return;
  if (done > progress.total) done = progress.total;
  auto fill = static_cast<std::int32_t>(done * ProgressBarWidth / progress.total);
  int percent = static_cast<int>(done * 100 / progress.total);
  progress.drawnAt = now;
  progress.drawnFill = fill;
  DrawBar(fill, percent);
}
