#include "commands/about.h"

#include <string_view>

#include "console/boxes.h"
#include "console/message_texts.h"
#include "console/screen.h"
#include "console/short_text.h"
#include "platform/console.h"
#include "core/menu_bar.h"

const char AboutBarShades[AboutBarLength + 1] =
    "\xB0\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xDB\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0";

namespace {

// The bar as it stands now; rotating it never changes its length.
struct AboutBar {
  char shades[AboutBarLength];
};

// One place to the right: the last shade becomes the first.
void RotateRight(AboutBar& bar) {
  char last = bar.shades[AboutBarLength - 1];
  for (int i = AboutBarLength - 1; i > 0; --i) bar.shades[i] = bar.shades[i - 1];
  bar.shades[0] = last;
}

// The frame on 28..48 x 5..18, blue on light grey (background 15 is kept as 7); the
// texts then go into a window that reaches the frame's right-hand column, so none of
// them may be longer than 19 characters.
void DrawAboutBox() {
  SetWindow(28, 5, 48, 18);
  SetForeground(1);
  SetBackground(15);
  ClearWindow();
  DrawFrame();
  SetWindow(29, 6, 48, 17);
  MoveTo(3, 3);
  Write("by: ");
  Write(AuthorMark());
  MoveTo(6, 5);
  Write(ReleaseDate);
  MoveTo(1, 10);
  WriteLine("\x18\x19\x1B\x1APg\x18Pg\x19 : Move");
  WriteLine("SPACEBAR   : Select");
  Write("BACKSPACE  : CD..");
}

// Moves the bar one step every AboutBarStep milliseconds until a key waits. The
// wait is Delay's sleep, never a spin on KeyPressed.
void AnimateUntilKey() {
  AboutBar bar;
  std::string_view(AboutBarShades).copy(bar.shades, AboutBarLength);
  while (!KeyPressed()) {
    MoveTo(1, 7);
    Write(std::string_view(bar.shades, AboutBarLength));
    RotateRight(bar);
    Delay(AboutBarStep);
  }
}

bool IsMenuExitKey(std::uint8_t scanCode) {
  return std::string_view(MenuExitKeys).find(static_cast<char>(scanCode)) != std::string_view::npos;
}

}  // namespace

std::uint8_t ShowAbout() {
  WindowState window;
  SaveWindowState(window);
  ScreenImage* covered = ObtainScreenImage();
  SaveScreen(*covered);
  DrawAboutBox();
  AnimateUntilKey();
  std::uint8_t key = ReadKey();
  RestoreWindowState(window);
  RestoreScreen(*covered);
  ReleaseScreenImage(covered);
  if (key != 0) return 0;
  std::uint8_t scanCode = ReadKey();
  return IsMenuExitKey(scanCode) ? scanCode : 0;
}
