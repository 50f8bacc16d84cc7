#include "common/refusal_box.h"

#include <cstdint>

#include "console/answer_keys.h"
#include "console/boxes.h"
#include "console/message_texts.h"
#include "console/screen_cover.h"
#include "core/fatal_error.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

bool IsOrdinaryRefusal(dos::Error error) {
  return error == dos::FileNotFound || error == dos::PathNotFound;
}

bool IsRefusalOfFile(dos::Error error) {
  return IsOrdinaryRefusal(error) || error == dos::AccessDenied || error == dos::WriteProtected;
}

void ShowRefusal(std::string_view name, std::string_view text) {
  ScreenCover cover;
  // 59 columns inside: a path of 79 characters goes on on the second row.
  OpenAlertBox(10, 11, 70, 16, " Sys-Error ", "");
  MoveTo(2, 1);
  Write(name);
  MoveTo(2, 3);
  Write(text);
  MoveTo(2, 4);
  Write("Press any Key");
  ReadWholeKey();
}

namespace {

// True for NoError; a refusal (`isRefusal`) is shown with its text in the refusal
// box and gives false; any other failure ends the program with its code.
bool IsDoneOrShownAs(std::string_view name, dos::Error error, bool isRefusal) {
  if (!error) return true;
  if (!isRefusal) FatalDosError(error);
  ShowRefusal(name, ErrorText(error.Number()).View());
  return false;
}

}  // namespace

bool IsDoneOrShown(std::string_view name, dos::Error error) {
  return IsDoneOrShownAs(name, error, IsOrdinaryRefusal(error));
}

bool IsStillThere(std::string_view name) {
  // Only whether it is listed: a look at its attributes would cost each file of a
  // long run of them two host calls more.
  return IsDoneOrShown(name, dos::CheckEntry(name));
}

bool IsDoneOrFileRefusalShown(std::string_view name, dos::Error error) {
  return IsDoneOrShownAs(name, error, IsRefusalOfFile(error));
}

bool CanBeRead(std::string_view name) {
  dos::Handle handle = 0;
  dos::Error error = dos::Open(name, dos::OpenForReading, handle);
  // Opened only to see that it can be: its close has nothing to tell.
  if (!error) (void)dos::Close(handle);
  return IsDoneOrFileRefusalShown(name, error);
}
