#include "directories/delete_directory.h"

#include <cstdint>

#include "common/drive_tests.h"
#include "common/nearest_directory.h"
#include "common/prompts.h"
#include "common/select_directory.h"
#include "console/answer_keys.h"
#include "console/boxes.h"
#include "console/screen_cover.h"
#include "core/path_texts.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

// Y or N, upper-cased; every other key is passed over, a function key whole (its
// scan code, Shift+F6's 59h above all, is no "Y").
std::uint8_t ReadYesOrNo() {
  for (;;) {
    std::uint8_t key = ReadAnswerKey();
    if (key == 'Y' || key == 'N') return key;
  }
}

void RefuseRemoval(std::string_view path) {
  OpenAlertBox(10, 12, 67, 16, " Sys-Error ", "");
  MoveTo(2, 1);
  Write(path);
  MoveTo(4, 3);
  Write("cannot be deleted (current or not empty directory)");
  ReadKey();
}

}  // namespace

void ConfirmRemoveDirectory(std::string_view path) {
  OpenDialogBox(25, 15, 60, 20, "", " (Y)es (N)o ");
  Write("Delete this directory : ?");
  MoveTo(1, 3);
  Write(path);
  if (ReadYesOrNo() == 'N') return;
  // A read-only, hidden or system directory is cleared first so that it can go. A
  // removal refused after all puts those attributes back: a directory that stays
  // keeps what it had.
  std::uint8_t old = 0;
  bool known = !dos::GetAttributes(path, old);
  // A refused clearing shows in the removal's own refusal; a refused putting back
  // leaves no more to be done.
  (void)dos::SetAttributes(path, 0);
  if (!dos::RemoveDirectory(path)) return;
  if (known) (void)dos::SetAttributes(path, old & ~dos::Directory);
  RefuseRemoval(path);
}

void DeleteDirectory() {
  ScreenCover cover;
  ShortText<67> shown = CurrentDirectoryText();
  if (IsWriteProtected(CurrentDriveLetter())) {
    ShowWriteProtected();
  } else {
    ConfirmRemoveDirectory(SelectDirectory());
    dos::ReleaseChosenDirectory();
  }
  UncoverScreen(cover);
  RefreshPanelIfMoved(shown);
}
