#include "commands/about.h"

#include <string_view>

#include "console/boxes.h"
#include "console/colours.h"
#include "console/menu_items.h"
#include "console/message_texts.h"
#include "console/screen_cover.h"
#include "console/short_text.h"
#include "core/menu_bar.h"
#include "platform/console/console.h"
#include "platform/pc/keys.h"

const char AboutBarShades[AboutBarLength + 1] =
    "\xB0\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xDB\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0";

#ifndef KX_VERSION
#define KX_VERSION "unknown"
#endif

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
  SetForeground(Colour::Blue);
  SetBackground(Colour::White);
  ClearWindow();
  DrawFrame();
  SetWindow(29, 6, 48, 17);
  constexpr std::string_view Product = "KX " KX_VERSION;
  MoveTo(static_cast<int>(AboutBarLength - Product.size()) / 2 + 1, 1);
  Write(Product);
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

}  // namespace

std::uint8_t ShowAbout() {
  ScreenCover cover;
  DrawAboutBox();
  AnimateUntilKey();
  std::uint8_t key = ReadKey();
  UncoverScreen(cover);
  if (key != Key::Extended) return 0;
  std::uint8_t scanCode = ReadKey();
  return IsExitKey(MenuExitKeys, scanCode) ? scanCode : 0;
}
