// 3Eh close, 3Fh read, 40h write, 42h seek, 57h file date and time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_remote_drives.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

namespace {

// The host refuses more data: the disk (or the user's quota) is full.
bool IsFullDisk(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// 40h with no bytes: the file ends at the current position, as MS-DOS does it.
Error TruncateHere(int fd) {
  off_t here = host::Lseek(fd, 0, SEEK_CUR);
  if (here < 0 || host::Ftruncate(fd, here) != 0) {
    if (IsFullDisk(errno)) return NoError;
    return DosErrorFromErrno(errno, HostCall::WriteData);
  }
  return NoError;
}

}  // namespace

Error Close(Handle handle) {
  NoteActivity();
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  int fd = file->fd;
  int drive = file->drive;
  RemoveOpenFile(handle);
  // Linux frees the descriptor even when close reports an error; a delayed write
  // failure is still the caller's to hear of.
  if (host::Close(fd) != 0 && errno != EINTR) {
    return NotReadyWhenGone(DosErrorFromErrno(errno, HostCall::WriteData), drive);
  }
  return NoError;
}

Error Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& done) {
  NoteActivity();
  done = 0;
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  char* out = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = host::Read(file->fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A pseudo-file with nothing to give now (see OpenRegular): its data ends here.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The descriptor is ours and open, so EBADF means a handle opened for writing only.
    if (n < 0 && errno == EBADF) return AccessDenied;
    if (n < 0) return NotReadyWhenGone(DosErrorFromErrno(errno, HostCall::ReadData), file->drive);
    if (n == 0) {
      if (EndsBeforeItsSize(file->fd)) return NotReadyWhenGone(ReadFault, file->drive);
      break;
    }
    done += static_cast<std::uint32_t>(n);
  }
  return NoError;
}

Error Write(Handle handle, const void* buffer, std::uint32_t count, std::uint32_t& done) {
  NoteActivity();
  done = 0;
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  if (file->writeRefusal != NoError) return file->writeRefusal;
  if (count == 0) return TruncateHere(file->fd);
  const char* in = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = host::Write(file->fd, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && IsFullDisk(errno)) break;  // a short write tells of a full disk
    if (n < 0) return NotReadyWhenGone(DosErrorFromErrno(errno, HostCall::WriteData), file->drive);
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return NoError;
}

Error Seek(Handle handle, std::int64_t offset, std::uint8_t origin, std::int64_t& position) {
  NoteActivity();
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  static constexpr int Whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin > 2) return InvalidFunction;
  off_t result = host::Lseek(file->fd, static_cast<off_t>(offset), Whence[origin]);
  if (result < 0) return errno == EINVAL ? InvalidFunction : DosErrorFromErrno(errno, HostCall::Other);
  position = static_cast<std::int64_t>(result);
  return NoError;
}

Error SkipHole(Handle handle, std::int64_t& skipped) {
  skipped = 0;
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  if (file->mayHaveHoles < 0) {
    struct stat st;
    file->mayHaveHoles = host::Fstat(file->fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         st.st_blocks * 512 < st.st_size;
  }
  if (file->mayHaveHoles == 0) return NoError;
  off_t here = host::Lseek(file->fd, 0, SEEK_CUR);
  if (here < 0) return NoError;  // a pipe or device: nothing to skip
  off_t data = host::Lseek(file->fd, here, SEEK_DATA);
  if (data < 0) {
    if (errno != ENXIO) return NoError;  // the host cannot tell: read it all
    // No data from here on: the rest of the file is a hole.
    data = host::Lseek(file->fd, 0, SEEK_END);
    if (data < 0) return DosErrorFromErrno(errno, HostCall::Other);
  }
  skipped = static_cast<std::int64_t>(data - here);
  return NoError;
}

Error GetFileTime(Handle handle, std::uint32_t& packed) {
  NoteActivity();
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  struct stat st;
  if (host::Fstat(file->fd, &st) != 0) return DosErrorFromErrno(errno, HostCall::Other);
  packed = PackHostTime(static_cast<std::int64_t>(st.st_mtime));
  return NoError;
}

Error SetFileTime(Handle handle, std::uint32_t packed) {
  NoteActivity();
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  if (file->writeRefusal == WriteProtected) return WriteProtected;
  // The access time is given as it is rather than left out (UTIME_OMIT): some FUSE
  // drives (bindfs) then drop the modification time too.
  struct stat st;
  if (host::Fstat(file->fd, &st) != 0) return DosErrorFromErrno(errno, HostCall::Other);
  struct timespec times[2];
  times[0] = st.st_atim;
  times[1].tv_sec = static_cast<time_t>(UnpackToHostTime(packed));
  times[1].tv_nsec = 0;
  if (host::Futimens(file->fd, times) != 0) return DosErrorFromErrno(errno, HostCall::Other);
  return NoError;
}

Error GetOpenFileIdentity(Handle handle, FileIdentity& identity) {
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  identity.device = static_cast<std::uint64_t>(file->status.st_dev);
  identity.inode = static_cast<std::uint64_t>(file->status.st_ino);
  return NoError;
}

Error GetOpenFileAttributes(Handle handle, std::uint8_t& attr) {
  NoteActivity();
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  attr = AttributesOfOpen(file->fd, file->hostName, file->status);
  return NoError;
}

Error GetOpenFileSize(Handle handle, std::int64_t& size) {
  NoteActivity();
  OpenFile* file = OpenFileOf(handle);
  if (file == nullptr) return InvalidHandle;
  size = static_cast<std::int64_t>(file->status.st_size);
  return NoError;
}

Error CopyFileTime(Handle from, Handle to) {
  NoteActivity();
  OpenFile* source = OpenFileOf(from);
  OpenFile* target = OpenFileOf(to);
  if (source == nullptr || target == nullptr) return InvalidHandle;
  if (target->writeRefusal == WriteProtected) return WriteProtected;
  // Both times, as cp -p gives them: some FUSE drives (bindfs) drop the
  // modification time when the access time is left out.
  struct timespec times[2] = {source->status.st_atim, source->status.st_mtim};
  if (host::Futimens(target->fd, times) != 0) return DosErrorFromErrno(errno, HostCall::Other);
  return NoError;
}

}  // namespace dos
