#include "common/file_exists.h"

#include <cstdint>

#include "platform/dos/dos.h"

bool FileExists(std::string_view name) {
  dos::Handle handle;
  if (dos::Open(name, dos::OpenForReading, handle)) return false;
  // Opened only to see that it can be: its close has nothing to tell.
  (void)dos::Close(handle);
  return true;
}

bool FileTaken(std::string_view name) {
  // Whatever opens is an entry with attributes and no directory bit: one look at
  // the attributes tells both.
  std::uint8_t attr = 0;
  return dos::GetAttributes(name, attr) == dos::NoError && (attr & dos::Directory) == 0;
}
