#include "shell/pull_downs.h"

#include <string_view>

#include "console/menus.h"
#include "console/screen_cover.h"
#include "core/menu_bar.h"

namespace {

// Shows `menu` with `mask` under the bar and lets the user choose. Whatever the
// pull-down covered is back on the screen before this returns, so the chosen
// command starts from the main screen (with the title still highlighted). True when
// an exit key ended it; otherwise key is the hot letter of the chosen item, or 27
// for Esc.
bool ChooseFromPullDown(const PullDownMenu& menu, std::string_view mask, std::uint8_t& key) {
  ScreenCover cover;
  return PullDown(menu.items, mask, std::string_view(MenuExitKeys), menu.left, PullDownTop,
                  ProgramMenuColours, key);
}

}  // namespace

std::uint8_t RunPullDown(const PullDownMenu& menu) {
  std::uint8_t key = 0;
  MenuMask mask = EnabledMask(menu);
  if (ChooseFromPullDown(menu, mask, key)) return key;
  // The pull-down lets only an enabled item be chosen.
  if (const CommandRow* row = RowOfHotLetter(menu, key)) row->run();
  return 0;
}
