#include "shell/main_loop.h"

#include <cstdint>

#include "core/shell_state.h"
#include "panel/host_path_row.h"
#include "panel/panel.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/pc/keys.h"
#include "shell/clock_display.h"
#include "shell/key_dispatch.h"

namespace {

// Draws the cursor entry in its own colours (the no-file text for an empty table);
// this is also what takes the cursor bar off it.
void DrawCursorEntry() {
  DrawEntry(EntryColumn(CursorIndex), EntryRow(CursorIndex), CursorIndex);
}

}  // namespace

void RunMainLoop() {
  do {
    DrawCursorEntry();
    HighlightCursor();
    bool pathShown = ShowCursorHostPath();
    // KeyPressed waits for the clock's next second itself when nothing else changes,
    // so this loop never spins.
    while (!KeyPressed()) {
      ShowClock();
      if (!pathShown) pathShown = ShowCursorHostPath();
    }
    DrawCursorEntry();
    std::uint8_t key = ReadKey();
    if (key == Key::Extended) {
      DispatchExtendedKey();
    } else {
      DispatchCharKey(key);
    }
  } while (!QuitRequested);
}
