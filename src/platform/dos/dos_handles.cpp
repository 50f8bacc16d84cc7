/*
 * Keeps the open files in a fixed array, where a negative fd marks a free slot and a handle is the
 * slot's index plus FirstHandle. Freed slots are used again, so an old handle may come to name
 * another file.
 */
#include "platform/dos/dos_handles.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/host_calls.h"

namespace dos {

namespace {

// The open files; slot i is handle FirstHandle + i.
OpenFile OpenFiles[MaxOpenFiles];
// Counts the opens, for OpenFile::openedAt.
std::uint64_t OpenCounter = 0;

}  // namespace

bool HasFreeHandle() {
  for (const OpenFile& file : OpenFiles) {
    if (file.fd < 0) return true;
  }
  return false;
}

bool AddOpenFile(const OpenFile& file, Handle& handle) {
  for (int i = 0; i < MaxOpenFiles; ++i) {
    if (OpenFiles[i].fd >= 0) continue;
    OpenFiles[i] = file;
    // Set after the copy, which overwrites the whole slot.
    OpenFiles[i].openedAt = ++OpenCounter;
    handle = static_cast<Handle>(FirstHandle + i);
    return true;
  }
  return false;
}

OpenFile* OpenFileOf(Handle handle) {
  // Handles 5 to 68 pass; 69 is the first one past the table.
  if (handle < FirstHandle || handle >= FirstHandle + MaxOpenFiles) return nullptr;
  OpenFile& file = OpenFiles[handle - FirstHandle];
  return file.fd >= 0 ? &file : nullptr;
}

void RemoveOpenFile(Handle handle) {
  // The reset also empties what earlier OpenFileOf pointers see, so Close copies fd and drive
  // first.
  if (OpenFile* file = OpenFileOf(handle)) *file = OpenFile();
}

const std::string* HostNameOfOpen(std::string_view dosName) {
  const OpenFile* best = nullptr;
  for (const OpenFile& file : OpenFiles) {
    // Slot order says nothing about age, as low slots are refilled first, so openedAt decides.
    if (file.fd >= 0 && dosName == file.dosName && (best == nullptr || file.openedAt > best->openedAt)) {
      best = &file;
    }
  }
  return best != nullptr ? &best->hostName : nullptr;
}

bool IsHostFileOpen(std::uint64_t device, std::uint64_t inode) {
  for (const OpenFile& file : OpenFiles) {
    if (file.fd < 0 || file.status.st_ino == 0) continue;
    if (static_cast<std::uint64_t>(file.status.st_dev) == device &&
        static_cast<std::uint64_t>(file.status.st_ino) == inode) {
      return true;
    }
  }
  return false;
}

void CloseAllHandles() {
  for (OpenFile& file : OpenFiles) {
    if (file.fd >= 0) host::Close(file.fd);
    file = OpenFile();
  }
}

}  // namespace dos
