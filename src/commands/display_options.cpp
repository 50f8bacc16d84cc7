#include "commands/display_options.h"

#include <cstdint>
#include <string_view>

#include "console/boxes.h"
#include "console/colours.h"
#include "console/cursor.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "console/screen_cover.h"
#include "console/texts.h"
#include "core/shell_state.h"
#include "panel/panel.h"
#include "panel/sorting.h"
#include "platform/console/console.h"
#include "platform/pc/keys.h"

namespace {

// The two arrows of the choice boxes' footers: characters 26 and 27.
constexpr std::string_view ChooseArrows = "\x1A\x1B";

// One key of a choice box; an extended key counts by its scan code, so a plain
// character of the same value acts alike.
std::uint8_t ReadChoiceKey() {
  std::uint8_t key = ReadKey();
  return key == Key::Extended ? ReadKey() : key;
}

// Writes one item of a choice box: yellow on red for the choice, yellow on blue for
// the others. The red comes from background 12, which the PC takes modulo 8.
void WriteChoiceItem(bool chosen, std::string_view text) {
  if (chosen) {
    SetBackground(Colour::LightRed);
  } else {
    SetForeground(Colour::Yellow);
    SetBackground(Colour::Blue);
  }
  Write(text);
}

void OpenChoiceFrame(int left, int top, int right, int bottom) {
  SetForeground(Colour::Yellow);
  SetBackground(Colour::Blue);
  SetWindow(left, top, right, bottom);
  ClearWindow();
  DrawFrame();
}

// The name part of a typed pattern. The panel lists what the pattern finds, but
// every command takes the listed names in the current directory: a pattern that
// reached another directory or drive (..\*.*, D:*.*) would show one file and let
// the commands copy, move or erase another of the same name.
Text PatternName(const Text& typed) {
  std::string_view text = typed.View();
  std::size_t cut = text.find_last_of("\\/:");
  return cut == std::string_view::npos ? text : text.substr(cut + 1);
}

}  // namespace

ShortText<12> AskFilter() {
  ScreenCover cover;
  OpenDialogBox(30, 10, 59, 17, "", "");
  WriteLine("Type in a new filter :");
  Write("(* , ? accepted)");
  MoveTo(9, 6);
  Write("ESC=*.*");
  SetCursorShape(UserCursorShape);
  Text text = FileFilter.View();
  std::uint8_t key = 0;
  // A function key ends one edit, not the prompt: the field goes on with what was typed.
  do {
    Text typed;
    EditLine(typed, key, text, 1, 4, FilterWidth);
    text = UpperText(typed);
  } while (key != Key::Enter && key != Key::Esc);
  text = PatternName(text);
  if (text.Empty() || key == Key::Esc) text = "*.*";
  HideCursor(UserCursorShape);
  return text.View();
}

void ChooseDateOrSize() {
  WindowState window;
  SaveWindowState(window);
  OpenChoiceFrame(20, 10, 58, 17);
  SetWindow(21, 11, 57, 16);
  WriteLine("       Display dates or sizes");
  Write("             of files ?");
  MoveTo(9, 6);
  Write(ChooseArrows);
  Write(":choose  ENTER:valid");
  constexpr std::string_view Items = "Date  Size";
  int choice = DateOrSize == "size" ? 2 : 1;
  std::uint8_t key = 0;
  do {
    for (int k = 1; k <= 2; ++k) {
      MoveTo(8 * k + 4, 4);
      WriteChoiceItem(k == choice, " ");
      // Six characters from 6k - 5: "Date  " for dates, the last four, "Size", for sizes.
      Write(Items.substr(static_cast<std::size_t>(6 * k - 6), 6));
    }
    key = ReadChoiceKey();
    if (key == Scan::Left && choice == 2) {
      choice = 1;
      DateOrSize = "date";
    } else if (key == Scan::Right && choice == 1) {
      choice = 2;
      DateOrSize = "size";
    }
  } while (key != Key::Enter);
  RestoreWindowState(window);
  DrawPanel();
}

void ChangeFilter() {
  FileFilter = AskFilter();
  RefreshPanel();
}

void ChooseSortType() {
  WindowState window;
  SaveWindowState(window);
  OpenChoiceFrame(16, 10, 64, 16);
  MoveTo(16, 1);
  Write(" Select sort-type ");
  SetWindow(18, 11, 62, 15);
  MoveTo(12, 5);
  Write(ChooseArrows);
  Write(":choose  ENTER:valid");
  int choice = 1;
  for (int k = 1; k <= 4; ++k) {
    if (SortNames[k] == SortName.View()) choice = k;
  }
  std::uint8_t key = 0;
  do {
    for (int k = 1; k <= 4; ++k) {
      MoveTo(11 * (k - 1) + 2, 2);
      WriteChoiceItem(k == choice, SortNames[k]);
    }
    key = ReadChoiceKey();
    if (key == Scan::Left && choice > 1) --choice;
    if (key == Scan::Right && choice < 4) ++choice;
  } while (key != Key::Enter);
  SortName = SortNames[choice];
  CompareEntries = SortOperations[choice];
  RestoreWindowState(window);
  RefreshPanel();
}
