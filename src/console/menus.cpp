#include "console/menus.h"

#include "console/boxes.h"
#include "console/cursor.h"
#include "console/menu_items.h"
#include "platform/console/console.h"
#include "platform/pc/keys.h"
#include "platform/pc/screen_memory.h"
#include "platform/text/letter_case.h"

namespace {

// Where a pull-down goes. The frame is longest + 1 columns wide and count + 2 rows
// high; its inside longest - 1 columns by count rows.
struct PullDownPlace {
  int left;
  int top;
  int longest;  // L: the longest item as stored, parentheses and blanks counted
  int count;    // n
};

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The frame must lie on the screen, or SetWindow would refuse it and the pull-down
// would clear whatever window was current: a box that would reach past the right or
// bottom edge moves left or up, and one wider than the screen has its items cut.
// At least two columns of L keep the inside a valid window.
PullDownPlace PlacePullDown(const MenuTable& items, int left, int top) {
  PullDownPlace place{left, top, 0, MenuItemCount(items)};
  for (int i = 0; i < place.count; ++i) {
    int length = static_cast<int>(items.items[i].Length());
    if (length > place.longest) place.longest = length;
  }
  place.longest = Clamp(place.longest, 2, ScreenColumns - 1);
  place.left = Clamp(left, 1, ScreenColumns - place.longest);
  place.top = Clamp(top, 1, ScreenRows - (place.count + 1));
  return place;
}

void DrawPullDownBox(const PullDownPlace& place, const MenuColours& colours) {
  SetWindow(place.left, place.top, place.left + place.longest, place.top + place.count + 1);
  SetForeground(colours.text);
  SetBackground(colours.background);
  ClearWindow();
  DrawFrame();
  SetWindow(place.left + 1, place.top + 1, place.left + place.longest - 1, place.top + place.count);
}

// Every item on its row; the selected one's row, filled to the inside's right edge,
// is the selection bar. An item shows at most L - 2 characters, so that none ever
// reaches the inside's last column (on its bottom row that would scroll the box).
void DrawItems(const MenuTable& items, std::string_view mask, const PullDownPlace& place,
               const MenuColours& colours, int selected) {
  for (int i = 1; i <= place.count; ++i) {
    SetBackground(i == selected ? colours.selection : colours.background);
    MoveTo(1, i);
    WriteHotTextWithin(items.items[i - 1], IsItemEnabled(mask, i), colours.hotLetter, colours.text,
                       place.longest - 2);
    ClearToEnd();
  }
}

// The item a plain key chooses: the first one with that hot letter, when it is
// enabled; 0 for none.
int ChosenItem(const std::uint8_t* hotLetters, int count, std::string_view mask,
               std::uint8_t key) {
  if (key == 0) return 0;
  for (int i = 1; i <= count; ++i) {
    if (hotLetters[i - 1] == key) return IsItemEnabled(mask, i) ? i : 0;
  }
  return 0;
}

// The loop's state: the selection moves, the key is what the pull-down hands back.
struct PullDownRun {
  int selected;
  std::uint8_t hotLetters[MenuSlots];
  std::uint8_t key;
  bool exitKey;
};

// Acts on an extended key; true when it ends the pull-down.
bool ApplyScanCode(PullDownRun& run, int count, std::string_view exitKeys, std::uint8_t scan) {
  if (scan == Scan::Up) {
    if (count > 0) run.selected = run.selected == 1 ? count : run.selected - 1;
    return false;
  }
  if (scan == Scan::Down) {
    if (count > 0) run.selected = run.selected == count ? 1 : run.selected + 1;
    return false;
  }
  if (!IsExitKey(exitKeys, scan)) return false;
  run.key = scan;
  run.exitKey = true;
  return true;
}

// Acts on a plain key (already upper-cased); true when it ends the pull-down.
bool ApplyPlainKey(PullDownRun& run, int count, std::string_view mask, std::uint8_t key) {
  if (key == Key::Enter) key = count > 0 ? run.hotLetters[run.selected - 1] : 0;
  if (ChosenItem(run.hotLetters, count, mask, key) != 0 || key == Key::Esc) {
    run.key = key;
    return true;
  }
  return false;
}

// " " + title + " " as a bright hot text, up to column 79. The three pieces show as
// one text would: the hot-text writer keeps no state but TextAttr.
void WriteBarTitle(std::string_view title, const MenuColours& colours) {
  WriteHotTextWithin(" ", true, colours.hotLetter, colours.text, ScreenColumns - CursorX());
  WriteHotTextWithin(title, true, colours.hotLetter, colours.text, ScreenColumns - CursorX());
  WriteHotTextWithin(" ", true, colours.hotLetter, colours.text, ScreenColumns - CursorX());
}

}  // namespace

void DrawMenuBar(const MenuTable& items, const MenuColours& colours, int selected) {
  int count = MenuItemCount(items);
  SetWindow(1, 1, ScreenColumns, 1);
  SetForeground(colours.text);
  SetBackground(colours.background);
  std::uint8_t base = TextAttr;
  ClearWindow();
  // Column 80 is never written: on this one-row window it would scroll the bar away.
  for (int i = 1; i <= count; ++i) {
    TextAttr = base;
    if (CursorX() < ScreenColumns) Write(" ");
    SetBackground(i == selected ? colours.selection : colours.background);
    WriteBarTitle(items.items[i - 1], colours);
  }
}

bool PullDown(const MenuTable& items, std::string_view mask, std::string_view exitKeys, int left,
              int top, const MenuColours& colours, std::uint8_t& key) {
  std::uint16_t savedShape = 0;
  HideCursor(savedShape);
  PullDownPlace place = PlacePullDown(items, left, top);
  DrawPullDownBox(place, colours);
  PullDownRun run{1, {}, 0, false};
  for (int i = 0; i < place.count; ++i) run.hotLetters[i] = MenuHotLetter(items.items[i]);
  for (;;) {
    DrawItems(items, mask, place, colours, run.selected);
    std::uint8_t code = UpperAsciiLetter(ReadKey());
    bool ended = code == Key::Extended ? ApplyScanCode(run, place.count, exitKeys, ReadKey())
                           : ApplyPlainKey(run, place.count, mask, code);
    if (ended) break;
  }
  key = run.key;
  SetCursorShape(savedShape);
  return run.exitKey;
}
