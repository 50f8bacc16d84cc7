#include "commands/transfer_steps.h"

#include "common/drive_tests.h"
#include "console/boxes.h"
#include "core/fatal_error.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/text/letter_case.h"

void ShowOwnDirectoryRefusal(std::string_view firstLine) {
  OpenAlertBox(22, 10, 59, 16, " Sys-Error ", "");
  MoveTo(5, 2);
  Write(firstLine);
  MoveTo(7, 4);
  Write("in its own directory !");
  ReadKey();
}

void OpenProgressBox(std::string_view heading, std::string_view source, std::string_view destination) {
  OpenDialogBox(2, 10, 78, 18, "", "");
  WriteLine(heading);
  WriteLine(source);
  WriteLine("To :");
  Write(destination);
  MoveTo(32, 7);
  Write("(S)top");
  // What follows may take long (a search of the destination, a move between two
  // file systems): the box shows now, not only once the file is done - unless the
  // files go by faster than anyone reads their boxes.
  ShowAtPace();
}

bool HasRoomForCopy(const FileEntry& entry, char letter) { return HasRoomFor(AllocatedBytes(entry), letter); }

char ReadStopKey(char stop) {
  while (KeyWaiting()) stop = static_cast<char>(UpperAsciiLetter(ReadKey()));
  return stop;
}

void DiscardWaitingKeys() {
  while (KeyWaiting()) ReadKey();
}
