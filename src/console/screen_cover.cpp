#include "console/screen_cover.h"

#include <exception>
#include <utility>

#include "console/boxes.h"
#include "platform/console/console.h"

ScreenCover::ScreenCover() : window_{}, image_(1), unwinding_(std::uncaught_exceptions()) {
  SaveWindowState(window_);
  SaveScreen(image_[0]);
}

ScreenCover::ScreenCover(ScreenCover&& other) noexcept
    : window_(other.window_), image_(std::move(other.image_)), unwinding_(other.unwinding_) {}

// An exception in flight that was not when the cover was made is the program
// halting: only RunProgram catches it, after the exit procedures ran.
ScreenCover::~ScreenCover() {
  if (std::uncaught_exceptions() > unwinding_) return;
  UncoverScreen(*this);
}

void UncoverScreen(ScreenCover& cover) {
  if (!cover.image_) return;
  RestoreScreen(cover.image_[0]);
  DropCover(cover);
}

void DropCover(ScreenCover& cover) {
  if (!cover.image_) return;
  RestoreWindowState(cover.window_);
  cover.image_.Free();
}

void ShowAlert(int left, int top, int right, int bottom, std::string_view title, int column,
               int row, std::string_view message) {
  ScreenCover cover;
  OpenAlertBox(left, top, right, bottom, title, "");
  MoveTo(column, row);
  Write(message);
  ReadKey();
}
