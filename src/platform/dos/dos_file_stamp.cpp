/*
 * Takes an open file's identity, size and times in one Fstat, and compares two such stamps field
 * by field.
 */
#include "platform/dos/dos_file_stamp.h"

#include <sys/stat.h>
#include <time.h>

#include "platform/dos/dos_handles.h"
#include "platform/host/host_calls.h"

namespace dos {

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool StampOfHandle(Handle handle, FileStamp& stamp) {
  OpenFile* file = OpenFileOf(handle);
  struct stat st;
  if (file == nullptr || host::Fstat(file->fd, &st) != 0) return false;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::int64_t>(st.st_size);
  stamp.modified = Nanoseconds(st.st_mtim);
  stamp.changed = Nanoseconds(st.st_ctim);
  // A file modified 2.0 s ago gives 2'000'000'000, below the limit, so it is not settled; nor is
  // one dated in the future, where the difference is negative.
  stamp.settled = Nanoseconds(now) - stamp.modified > SettleNanoseconds;
  return true;
}

bool IsUnchanged(const FileStamp& before, const FileStamp& now) {
  // Only the earlier stamp must be settled; a default-made one never matches.
  return before.settled && before.device == now.device && before.inode == now.inode &&
         before.size == now.size && before.modified == now.modified && before.changed == now.changed;
}

}  // namespace dos
