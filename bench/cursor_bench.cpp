// Moving the cursor over a folder of 2000 files: the cost of one key as the main
// loop handles it - the bar taken off the old entry, the movement (with its scroll or
// page redraw), the new entry drawn and the bar painted over it - on the headless
// console, so only the kernel's own work is timed.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "panel/cursor_movement.h"
#include "panel/panel.h"
#include "panel/panel_state.h"
#include "platform/console.h"
#include "platform/headless.h"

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

void Start() {
  UseHeadlessBackend();
  SetTextMode();
  FillFolder();
  ShowPage(1, 1);
}

// One pass of the main loop for one key.
template <void (*Move)()>
void HandleKey() {
  DrawEntry(EntryColumn(CursorIndex), EntryRow(CursorIndex), CursorIndex);
  Move();
  DrawEntry(EntryColumn(CursorIndex), EntryRow(CursorIndex), CursorIndex);
  HighlightCursor();
}

// Down inside the page: rows 1 to 21 of the first page, then back to the top row
// (outside the timing: the next pass starts from a drawn page).
void BM_DownInsidePage(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    if (EntryRow(CursorIndex) == PanelRows) {
      state.PauseTiming();
      ShowPage(1, 1);
      state.ResumeTiming();
    }
    HandleKey<MoveDown>();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DownInsidePage);

// Down on the bottom row: every key scrolls the page by one row.
void BM_DownScrollsOneRow(benchmark::State& state) {
  Start();
  const std::uint16_t bottomLeft = 2 * PanelRows - 1;
  ShowPage(1, bottomLeft);
  for (auto _ : state) {
    if (CursorIndex + 2 > Files) {
      state.PauseTiming();
      ShowPage(1, bottomLeft);
      state.ResumeTiming();
    }
    HandleKey<MoveDown>();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DownScrollsOneRow);

// Page Down: every key draws a whole new page.
void BM_PageDown(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    if (CursorIndex + PageEntries > Files) {
      state.PauseTiming();
      ShowPage(1, 1);
      state.ResumeTiming();
    }
    HandleKey<PageDown>();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageDown);

}  // namespace

BENCHMARK_MAIN();
