#include "directories/tree_deletion.h"

#include "common/drive_tests.h"
#include "common/prompts.h"
#include "common/select_directory.h"
#include "console/answer_keys.h"
#include "console/boxes.h"
#include "console/colours.h"
#include "console/screen.h"
#include "console/short_text.h"
#include "core/fatal_error.h"
#include "directories/tree_destroy.h"
#include "panel/entry_texts.h"
#include "panel/panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

constexpr std::string_view FirstHeading = "WATCH-OUT !";
constexpr std::string_view SecondHeading = "         ----- WARNING! -----";

void RefuseTarget(std::string_view target, std::string_view why) {
  OpenAlertBox(10, 12, 67, 16, " Sys-Error ", "");
  MoveTo(2, 1);
  Write(target);
  MoveTo(2, 3);
  Write(why);
  ReadKey();
}


}  // namespace

void TreeWarning(std::string_view heading, std::string_view target) {
  OpenDialogBox(21, 13, 59, 20, "", "");
  WriteLine(heading);
  WriteLine("Delete :");
  WriteLine(target);
  SetForeground(Colour::Black | Colour::Blink);
  Write("AND ALL ITS FILES AND SUB-DIRECTORIES");
  SetForeground(Colour::Black);
  MoveTo(13, 6);
  Write("(Y)es  (N)o");
  // A function key is read whole and answers nothing: read as one byte, Shift+F6
  // (59h, the code of "Y") would say yes to deleting a whole tree.
  do {
    StopKey = ReadAnswerKey();
  } while (StopKey != 'Y' && StopKey != 'N');
}

void ConfirmDeleteTree(std::string_view target) {
  // Found once, now, and held by its search until the walk: another program that
  // puts a link to another folder in the place of a folder above it while the
  // warnings wait cannot turn the deletion onto a tree of that other folder.
  dos::SearchRec found;
  bool isFound = target.size() > 3 && dos::FindFirst(target, dos::AnyFile, found) == dos::NoError;
  // The root of another file system mounted there: deleting the tree would empty
  // that file system, which is no part of the drive's tree.
  if (isFound && found.isMountRoot) {
    RefuseTarget(target, "another file system is mounted here");
    return;
  }
  TreeWarning(FirstHeading, target);
  if (StopKey == 'Y') {
    Sound(1000);
    Delay(250);
    NoSound();
    TreeWarning(SecondHeading, target);
  }
  ShortText<TreeTargetLength> current = CurrentDirectoryText();
  if (StopKey != 'Y') return;
  if (target == current.View() || target.size() == 3) {
    RefuseTarget(target, "current directory or \\ cannot be deleted");
    return;
  }
  // A text search: the tree may hold the current directory, or merely share its
  // first characters (D:\A within D:\AB); either way the root is safe.
  if (current.View().find(target) != std::string_view::npos) {
    RequireDosSuccess(dos::ChangeDirectory("\\"));
  }
  OpenAlertBox(10, 15, 70, 22, " Destroying... ", " ESC=STOP ");
  DestroyFoundTarget(target, isFound ? &found : nullptr);
}

void DeleteTree() {
  WindowState window;
  SaveWindowState(window);
  if (IsWriteProtected(CurrentDriveLetter())) {
    ShowWriteProtected();
  } else {
    ShortText<TreeTargetLength> target = SelectDirectory();
    ConfirmDeleteTree(target);
    dos::ReleaseChosenDirectory();
  }
  RestoreWindowState(window);
  // Redraws the whole screen, so nothing of it was saved.
  RefreshPanel();
}
