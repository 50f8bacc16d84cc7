#include "common/file_exists.h"

#include "platform/dos.h"

bool FileExists(std::string_view name) {
  dos::Handle handle;
  if (dos::Open(name, dos::OpenForReading, handle) != dos::NoError) return false;
  dos::Close(handle);
  return true;
}
