#include "shell/menu_bar_loop.h"

#include "commands/about.h"
#include "platform/pc/keys.h"
#include "shell/pull_downs.h"

namespace {

// Title 6 has no pull-down: its box animates until a key and answers like one.
std::uint8_t RunTitle(int title) {
  if (title >= 1 && title <= PullDownTitles) return RunPullDown(*PullDownOfTitle[title - 1]);
  return title == MenuTitles ? ShowAbout() : 0;
}

// Left and Right wrap round the six titles; an Alt letter names its title; 0 (or
// anything else) closes the bar.
int NextTitle(int title, std::uint8_t key) {
  if (key == Scan::Left) return title == 1 ? MenuTitles : title - 1;
  if (key == Scan::Right) return title == MenuTitles ? 1 : title + 1;
  return BarTitleOf(key);
}

}  // namespace

void RunMenuBar(std::uint8_t scanCode) {
  int title = BarTitleOf(scanCode);
  while (title != 0) {
    ShowMenuBar(title);
    title = NextTitle(title, RunTitle(title));
  }
  ShowMenuBar(0);
}
