#include "console/screen_cover.h"

#include "console/boxes.h"
#include "platform/console/console.h"

void CoverScreen(ScreenCover& cover) {
  SaveWindowState(cover.window);
  cover.image = ObtainScreenImage();
  SaveScreen(*cover.image);
}

void UncoverScreen(ScreenCover& cover) {
  if (cover.image == nullptr) return;
  RestoreScreen(*cover.image);
  DropCover(cover);
}

void DropCover(ScreenCover& cover) {
  if (cover.image == nullptr) return;
  RestoreWindowState(cover.window);
  ReleaseScreenImage(cover.image);
  cover.image = nullptr;
}

void ShowAlert(int left, int top, int right, int bottom, std::string_view title, int column,
               int row, std::string_view message) {
  ScreenCover cover;
  CoverScreen(cover);
  OpenAlertBox(left, top, right, bottom, title, "");
  MoveTo(column, row);
  Write(message);
  ReadKey();
  UncoverScreen(cover);
}
