#include "commands/transfer_steps.h"

#include "common/nearest_directory.h"

#include "console/boxes.h"
#include "core/fatal_error.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/letter_case.h"

bool ReturnToDirectory(std::string_view saved) {
  dos::SelectDisk(saved[0] - 'A');
  if (TryChangeDirectory(saved)) return true;
  ChangeToNearestDirectory(saved);
  return false;
}

void ShowOwnDirectoryRefusal(std::string_view firstLine) {
  OpenAlertBox(22, 10, 59, 16, " Sys-Error ", "");
  MoveTo(5, 2);
  Write(firstLine);
  MoveTo(7, 4);
  Write("in its own directory !");
  ReadKey();
}

ShortText<67> WithoutRootBackslash(std::string_view destination) {
  return destination.size() == 3 ? destination.substr(0, 2) : destination;
}

FilePath PathInto(std::string_view destination, std::string_view name) {
  std::string path(destination);
  path += '\\';
  path += name;
  return path;
}

void OpenProgressBox(std::string_view heading, std::string_view source, std::string_view destination) {
  OpenDialogBox(2, 10, 78, 18, "", "");
  WriteLine(heading);
  WriteLine(source);
  WriteLine("To :");
  Write(destination);
  MoveTo(32, 7);
  Write("(S)top");
}

char ReadStopKey(char stop) {
  while (KeyPressed()) stop = static_cast<char>(UpperAsciiLetter(ReadKey()));
  return stop;
}

void DiscardWaitingKeys() {
  while (KeyPressed()) ReadKey();
}
