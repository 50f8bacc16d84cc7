/*
 * Erases the panel's target files one at a time, walking forward from the first target through the
 * marked entries. One answer byte passes from file to file, so A carries over to the next one and
 * S ends the walk. Erased entries keep their places until the closing refresh, so the index stays
 * valid throughout.
 */
#include "commands/delete_files.h"

#include "common/drive_tests.h"
#include "common/prompts.h"
#include "common/targets.h"
#include "console/answer_keys.h"
#include "console/boxes.h"
#include "console/colours.h"
#include "console/screen.h"
#include "console/screen_cover.h"
#include "panel/panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

// Leaves the cursor at the window's top left, where the caller's next text begins.
void DrawEraseBox(std::string_view name) {
  SetWindow(25, 10, 55, 16);
  SetBackground(Colour::Cyan);
  SetForeground(Colour::Black);
  ClearWindow();
  DrawFrame();
  SetWindow(26, 11, 54, 15);
  MoveTo(1, 3);
  Write(name);
  MoveTo(1, 1);
}

std::uint8_t AskEraseQuestion() {
  Write("Erase file :");
  MoveTo(2, 5);
  Write("(Y)es  (N)o   (S)top  (A)ll");
  for (;;) {
    std::uint8_t key = ReadAnswerKey();
    if (key == 'A' || key == 'N' || key == 'S' || key == 'Y') return key;
  }
}

// The standing "all" answer asks nothing; only a waiting S stops it.
void ShowEraseAll(std::uint8_t& answer) {
  Write("Erase :");
  MoveTo(11, 5);
  Write("(S)top");
  // KeyWaiting is tested first so that an idle keyboard does not hold up the run; S also spares
  // the file now shown.
  if (KeyWaiting() && ReadAnswerKey() == 'S') answer = 'S';
}

void ShowCannotErase() {
  ScreenCover cover;
  OpenAlertBox(28, 15, 51, 19, " Sys-Error ", "");
  WriteLine(" Impossible to erase");
  WriteLine("      this file");
  Write("    Press any Key");
  ReadWholeKey();
}

}  // namespace

void AskAndErase(FileEntry& entry, std::uint8_t& answer) {
  DrawEraseBox(entry.name.View());
  if (answer == 'A') {
    ShowEraseAll(answer);
  } else {
    answer = AskEraseQuestion();
  }
  if (answer != 'Y' && answer != 'A') return;
  if (dos::Delete(entry.name.View())) {
    ShowCannotErase();
    answer = 'N';
    return;
  }
  entry.selected = false;
}

void DeleteFiles() {
  WindowState saved;
  SaveWindowState(saved);
  if (IsWriteProtected(CurrentDriveLetter())) {
    ShowWriteProtected();
  } else {
    std::uint8_t answer = ' ';
    // Wide enough to pass the last entry of a full table.
    std::uint32_t index = FirstTarget().current;
    while (answer != 'S' && index != 0 && index <= FileCount) {
      AskAndErase(FileTable[index], answer);
      // With marks on 2 and 5 of 6 entries, index runs 2, 5, 7 and the loop ends.
      ++index;
      while (index <= FileCount && !FileTable[index].selected) ++index;
    }
  }
  RestoreWindowState(saved);
  RefreshPanel();
}
