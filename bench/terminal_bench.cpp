// What the terminal backend costs: the bytes it sends for typical changes of the
// screen, and the processor time of an idle program whose clock runs.
//
// The backend runs in this process on a pseudo-terminal of 80 x 25 that says it is
// tmux-256color; a thread reads everything sent to the terminal and counts it.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "platform/pc/bios.h"
#include "platform/pc/screen_memory.h"

#include "bench_pty.h"

namespace {

// Everything sent so far, once the reader has taken it all: the writes to the slave
// are done when Present returns, so the master only has to be drained.
long long SentBytes() {
  long long seen = -1;
  for (;;) {
    pollfd fd{pty.master, POLLIN, 0};
    long long now = pty.bytes;
    if (poll(&fd, 1, 0) == 0 && now == seen) return now;
    seen = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Brings the terminal up to date, as a wait of the program does.
void Show() { Delay(0); }

// Fills row `row` with a text that differs for every `serial`.
void FillRow(int row, int serial, std::uint8_t attr) {
  std::string text = "line " + std::to_string(serial) + " ";
  for (int column = 1; column <= ScreenColumns; ++column) {
    std::size_t at = CellOffset(column, row);
    ScreenMemory[at] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - 1) % text.size()]);
    ScreenMemory[at + 1] = attr;
  }
}

void FreshScreen() {
  SetTextMode();
  for (int row = 1; row <= ScreenRows; ++row) FillRow(row, row, 0x1F);
  SetCursorType(0x0607);
  Show();
}

template <typename Change>
void MeasureBytes(benchmark::State& state, Change change) {
  FreshScreen();
  long long total = 0;
  int serial = 0;
  for (auto _ : state) {
    long long before = SentBytes();
    change(++serial);
    Show();
    total += SentBytes() - before;
  }
  state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

void OneCellChanges(benchmark::State& state) {
  MeasureBytes(state, [](int serial) {
    ScreenMemory[CellOffset(40, 12)] = static_cast<std::uint8_t>(serial % 2 ? 'A' : 'B');
  });
}

void CursorMoveAlone(benchmark::State& state) {
  MeasureBytes(state, [](int serial) { MoveTo(serial % 2 ? 10 : 50, serial % 2 ? 5 : 20); });
}

// A window's rows move up by one and its new bottom row gets a line of text.
void RowScrollsInWindow(benchmark::State& state) {
  MeasureBytes(state, [](int serial) {
    SetWindow(1, 2, 80, 24);
    TextAttr = 0x1F;
    MoveTo(1, 1);
    DeleteLine();
    MoveTo(1, 23);
    Write("new line " + std::to_string(serial));
  });
}

// Writing a line at the bottom of the whole screen scrolls it up.
void RowScrollsAtBottom(benchmark::State& state) {
  MeasureBytes(state, [](int serial) {
    SetWindow(1, 1, 80, 25);
    TextAttr = 0x1F;
    MoveTo(1, 25);
    Write("\r\nnew line " + std::to_string(serial));
  });
}

void FullRedraw(benchmark::State& state) {
  MeasureBytes(state, [](int serial) {
    for (int row = 1; row <= ScreenRows; ++row) {
      FillRow(row, serial * 100 + row, static_cast<std::uint8_t>(serial % 2 ? 0x1F : 0x4E));
    }
  });
}

// Ten seconds of the kernel's idle loop: KeyPressed over and over, and the clock on
// the screen written again whenever its second changes.
void IdleTenSeconds(benchmark::State& state) {
  FreshScreen();
  double cpuMs = 0;
  long long bytes = 0;
  for (auto _ : state) {
    long long sentBefore = SentBytes();
    timespec cpuStart{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int shownSecond = -1;
    long long polls = 0;
    while (std::chrono::steady_clock::now() < end) {
      LocalDateTime now = CurrentDateTime();
      if (now.second != shownSecond) {
        shownSecond = now.second;
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.hour, now.minute, now.second);
        SetWindow(1, 1, 80, 25);
        MoveTo(73, 1);
        Write(clock);
      }
      if (KeyPressed()) ReadKey();
      ++polls;
    }
    timespec cpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
    cpuMs += static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 +
             static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
    bytes += SentBytes() - sentBefore;
    state.counters["polls"] = static_cast<double>(polls);
  }
  state.counters["cpu_ms_per_10s"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["bytes_per_10s"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

BENCHMARK(OneCellChanges)->Iterations(200);
BENCHMARK(CursorMoveAlone)->Iterations(200);
BENCHMARK(RowScrollsInWindow)->Iterations(200);
BENCHMARK(RowScrollsAtBottom)->Iterations(200);
BENCHMARK(FullRedraw)->Iterations(100);
BENCHMARK(IdleTenSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!OpenTerminal()) {
    std::fputs("terminal_bench: no pseudo-terminal\n", stderr);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  CloseTerminal();
  benchmark::Shutdown();
  return 0;
}
