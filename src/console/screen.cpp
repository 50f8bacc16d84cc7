#include "console/screen.h"

#include <cstring>

#include "platform/console/console.h"
#include "platform/pc/heap.h"

namespace {
bool OnScreen(int column, int row) {
  return column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
}
}  // namespace

namespace {

// The images out on loan, so that those of boxes still open when the program ends
// (Ctrl+Break or a fatal error in a box) are given back too. Boxes nest only a few
// deep; an image beyond the last slot is simply not tracked.
constexpr int MaxHeldImages = 32;
struct HeldImages {
  ScreenImage* images[MaxHeldImages] = {};
  int count = 0;
};
HeldImages held;

}  // namespace

ScreenImage* ObtainScreenImage() {
  auto* image = static_cast<ScreenImage*>(GetMem(sizeof(ScreenImage)));
  if (held.count < MaxHeldImages) held.images[held.count++] = image;
  return image;
}

void ReleaseScreenImage(ScreenImage* image) {
  if (image == nullptr) return;
  for (int i = held.count - 1; i >= 0; --i) {
    if (held.images[i] != image) continue;
    held.images[i] = held.images[--held.count];
    break;
  }
  FreeMem(image, sizeof(ScreenImage));
}

void ReleaseHeldScreenImages() {
  while (held.count > 0) ReleaseScreenImage(held.images[held.count - 1]);
}

void SaveScreen(ScreenImage& image) { std::memcpy(image.cells, ScreenMemory, ScreenBytes); }

void RestoreScreen(const ScreenImage& image) { std::memcpy(ScreenMemory, image.cells, ScreenBytes); }

std::uint8_t GetCellAttr(int column, int row) {
  if (!OnScreen(column, row)) return 0;
  return ScreenMemory[CellOffset(column, row) + 1];
}

void SetCellAttr(int column, int row, std::uint8_t attribute) {
  if (!OnScreen(column, row)) return;
  ScreenMemory[CellOffset(column, row) + 1] = attribute;
}

void SaveWindowState(WindowState& state) {
  WindowRect window = GetWindow();
  state = {window.left,
           window.top,
           window.right,
           window.bottom,
           TextAttr,
           static_cast<std::uint8_t>(CursorX()),
           static_cast<std::uint8_t>(CursorY())};
}

void RestoreWindowState(const WindowState& state) {
  SetWindow(state.left, state.top, state.right, state.bottom);
  TextAttr = state.attribute;
  MoveTo(state.cursorColumn, state.cursorRow);
}
