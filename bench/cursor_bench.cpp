// Moving the cursor over a folder of 2000 files: the cost of one key as the main
// loop handles it - the bar taken off the old entry, the movement (with its scroll or
// page redraw), the new entry drawn and the bar painted over it.
//
// Each movement runs twice: on the headless console, which times the kernel's own
// work, and on the terminal backend drawing on a pseudo-terminal, where the screen
// is brought up to date after every key as the main loop's wait does, and the bytes
// the terminal receives are counted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "panel/cursor_movement.h"
#include "panel/panel.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_device.h"

namespace {

constexpr std::uint16_t Files = 2000;

void FillFolder() {
  for (std::uint16_t k = 1; k <= Files; ++k) {
    FileEntry& entry = FileTable[k];
    entry = FileEntry{};
    char name[16];
    std::snprintf(name, sizeof name, "F%04u.TXT", static_cast<unsigned>(k));
    entry.name = name;
    entry.attributes = 0x20;
    entry.size = 1000 + k;
    entry.colour = 7;
  }
  FileCount = Files;
}

// The panel drawn with page `firstShown` and the cursor on `cursor`.
void ShowPage(std::uint16_t firstShown, std::uint16_t cursor) {
  FirstShown = firstShown;
  CursorIndex = cursor;
  DrawPanel();
  HighlightCursor();
}

// A pseudo-terminal of 80 x 25 under the terminal backend; a reader on the other
// side takes and counts every byte, as a terminal emulator would.
class PseudoTerminal {
 public:
  bool Open() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return false;
    setenv("TERM", "xterm-256color", 0);
    if (!StartTerminalOn(slave_, slave_)) return false;
    reader_ = std::thread([this] { Drain(); });
    return true;
  }
  ~PseudoTerminal() {
    StopTerminal();
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ != -1) close(slave_);
    if (master_ != -1) close(master_);
  }
  // Bytes received so far, once the terminal has stopped sending.
  long Received() {
    long seen = -1;
    while (seen != received_.load()) {
      seen = received_.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return seen;
  }

 private:
  void Drain() {
    char buffer[65536];
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      received_ += got;
    }
  }
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<long> received_{0};
};

enum class Key { DownInsidePage, DownScrolling, PageDown };

// Where a run of `key` starts again when it reaches the end of what it can do.
void StartOver(Key key) {
  if (key == Key::DownScrolling) {
    ShowPage(1, 2 * PanelRows - 1);  // the bottom row's left entry: every Down scrolls
  } else {
    ShowPage(1, 1);
  }
}

bool AtTheEnd(Key key) {
  switch (key) {
    case Key::DownInsidePage: return EntryRow(CursorIndex) == PanelRows;
    case Key::DownScrolling: return CursorIndex + 2 > Files;
    case Key::PageDown: return CursorIndex + PageEntries > Files;
  }
  return true;
}

// One pass of the main loop for one key.
void HandleKey(Key key) {
  DrawEntry(EntryColumn(CursorIndex), EntryRow(CursorIndex), CursorIndex);
  if (key == Key::PageDown) {
    PageDown();
  } else {
    MoveDown();
  }
  DrawEntry(EntryColumn(CursorIndex), EntryRow(CursorIndex), CursorIndex);
  HighlightCursor();
}

void RunKeys(benchmark::State& state, Key key, bool onTerminal) {
  PseudoTerminal terminal;
  if (onTerminal) {
    if (!terminal.Open()) {
      state.SkipWithError("no pseudo-terminal for the terminal backend");
      return;
    }
  } else {
    UseHeadlessBackend();
  }
  SetTextMode();
  FillFolder();
  StartOver(key);
  Delay(0);
  // Bytes are counted for the keys only: each start-over is sent and taken off
  // while the timing is paused.
  long keyBytes = 0;
  long before = onTerminal ? terminal.Received() : 0;
  for (auto _ : state) {
    if (AtTheEnd(key)) {
      state.PauseTiming();
      if (onTerminal) keyBytes += terminal.Received() - before;
      StartOver(key);
      Delay(0);
      if (onTerminal) before = terminal.Received();
      state.ResumeTiming();
    }
    HandleKey(key);
    Delay(0);  // the wait of the next pass: the terminal gets what changed
  }
  state.SetItemsProcessed(state.iterations());
  if (onTerminal) {
    keyBytes += terminal.Received() - before;
    state.counters["bytes_per_key"] =
        static_cast<double>(keyBytes) / static_cast<double>(state.iterations());
  }
}

void BM_DownInsidePage(benchmark::State& state) { RunKeys(state, Key::DownInsidePage, false); }
void BM_DownScrollsOneRow(benchmark::State& state) { RunKeys(state, Key::DownScrolling, false); }
void BM_PageDown(benchmark::State& state) { RunKeys(state, Key::PageDown, false); }
void BM_TerminalDownInsidePage(benchmark::State& state) { RunKeys(state, Key::DownInsidePage, true); }
void BM_TerminalDownScrollsOneRow(benchmark::State& state) { RunKeys(state, Key::DownScrolling, true); }
void BM_TerminalPageDown(benchmark::State& state) { RunKeys(state, Key::PageDown, true); }

BENCHMARK(BM_DownInsidePage);
BENCHMARK(BM_DownScrollsOneRow);
BENCHMARK(BM_PageDown);
// Fixed counts: every start-over waits for the terminal to fall quiet.
BENCHMARK(BM_TerminalDownInsidePage)->Iterations(2100);
BENCHMARK(BM_TerminalDownScrollsOneRow)->Iterations(950);
BENCHMARK(BM_TerminalPageDown)->Iterations(440);

}  // namespace

BENCHMARK_MAIN();
