/*
 * Makes host calls on behalf of the rest of the program, with a point before each one where a test
 * can make it fail. A wrapper that may change a directory or an entry's status first moves
 * ChangesMade; it then asks the armed faults, through Tripped or TripData, and either gives back
 * the failure with errno set or passes its arguments on to the host. That order means an attempt
 * counts as a change even when it fails. The state kept here is ChangesMade, which DiskChanges
 * hands out, and NoGetXattrAt, which remembers that the host lacks getxattrat.
 */
#include "platform/host/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/host/fault_trips.h"

namespace host {

namespace {

// The errno this use of `call` must fail with; 0 (the usual case) to make it.
inline int Tripped(Call call) {
  // TripFault counts the use even when no fault strikes, so a wrapper must ask once per call:
  // asking twice would shift the nth use that a test armed. It may also run a test's action here,
  // or not return at all when a kill is armed.
  if (faultsArmed) [[unlikely]] return TripFault(call);
  return 0;
}

// Sets errno last, just before returning, so that nothing in between can overwrite it.
int Fail(int err) {
  errno = err;
  return -1;
}

// As Fail, for the wrappers whose calls report failure with a null pointer.
template <typename T>
T* FailNull(int err) {
  errno = err;
  return nullptr;
}

// Grows and is never set back, so a reader compares it with the value it saw earlier; the number
// itself means nothing.
std::uint64_t ChangesMade = 0;

void NoteChange() { ++ChangesMade; }

// For opens: O_WRONLY | O_CREAT moves the count, even if the file turns out to exist already,
// while O_RDONLY leaves it alone. O_TRUNC without O_CREAT does not move it either.
void NoteChange(int flags) {
  if ((flags & O_CREAT) != 0) ++ChangesMade;
}

}  // namespace

int Open(const char* path, int flags, mode_t mode) {
  NoteChange(flags);
  if (int err = Tripped(Call::Open)) return Fail(err);
  return ::open(path, flags, mode);
}

int OpenAt(int directory, const char* path, int flags, mode_t mode) {
  NoteChange(flags);
  if (int err = Tripped(Call::Open)) return Fail(err);
  return ::openat(directory, path, flags, mode);
}

int MakeTemporary(char* pattern, int flags) {
  // mkostemp creates a file whatever `flags` holds, so this is the form that takes no flags.
  NoteChange();
  if (int err = Tripped(Call::Open)) return Fail(err);
  return ::mkostemp(pattern, flags);
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (int err = Tripped(Call::Read)) return Fail(err);
  return ::read(fd, buffer, count);
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
  if (faultsArmed) [[unlikely]] {
    // TripData may lower `count`, which is this function's own copy, so the caller learns of it
    // from the returned length alone. With room for 10 bytes armed, a first write of 8 passes
    // whole, a second of 8 is cut to 2, and a third fails with the armed errno.
    if (int err = TripData(Call::Write, count)) return Fail(err);
  }
  return ::write(fd, buffer, count);
}

int Close(int fd) {
  // The fault is looked up first but reported last: the descriptor is closed in either case, so an
  // injected failure leaks nothing, and the close cannot disturb the errno that Fail sets.
  int err = Tripped(Call::Close);
  int result = ::close(fd);
  return err != 0 ? Fail(err) : result;
}

int Fsync(int fd) {
  if (int err = Tripped(Call::Sync)) return Fail(err);
  return ::fsync(fd);
}

int Fdatasync(int fd) {
  if (int err = Tripped(Call::Sync)) return Fail(err);
  return ::fdatasync(fd);
}

int Rename(const char* from, const char* to) {
  NoteChange();
  if (int err = Tripped(Call::Rename)) return Fail(err);
  return ::rename(from, to);
}

int RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned flags) {
  NoteChange();
  if (int err = Tripped(Call::Rename)) return Fail(err);
  return ::renameat2(fromDirectory, from, toDirectory, to, flags);
}

int LinkAt(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
  NoteChange();
  if (int err = Tripped(Call::Link)) return Fail(err);
  return ::linkat(fromDirectory, from, toDirectory, to, flags);
}

int Unlink(const char* path) {
  NoteChange();
  if (int err = Tripped(Call::Unlink)) return Fail(err);
  return ::unlink(path);
}

int UnlinkAt(int directory, const char* path, int flags) {
  NoteChange();
  if (int err = Tripped(Call::Unlink)) return Fail(err);
  return ::unlinkat(directory, path, flags);
}

int Mkdir(const char* path, mode_t mode) {
  NoteChange();
  if (int err = Tripped(Call::Mkdir)) return Fail(err);
  return ::mkdir(path, mode);
}

int MkdirAt(int directory, const char* path, mode_t mode) {
  NoteChange();
  if (int err = Tripped(Call::Mkdir)) return Fail(err);
  return ::mkdirat(directory, path, mode);
}

int Rmdir(const char* path) {
  NoteChange();
  if (int err = Tripped(Call::Rmdir)) return Fail(err);
  return ::rmdir(path);
}

int RmdirAt(int directory, const char* name) {
  NoteChange();
  if (int err = Tripped(Call::Rmdir)) return Fail(err);
  // Calls unlinkat directly: going through UnlinkAt would count the use as Unlink, and move
  // ChangesMade twice.
  return ::unlinkat(directory, name, AT_REMOVEDIR);
}

// Setting or removing an extended attribute does not move ChangesMade, so DiskChanges tells
// nothing about attributes.
int SetXattr(const char* path, const char* name, const void* value, std::size_t size, int flags) {
  if (int err = Tripped(Call::SetXattr)) return Fail(err);
  return ::setxattr(path, name, value, size, flags);
}

int FSetXattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
  if (int err = Tripped(Call::SetXattr)) return Fail(err);
  return ::fsetxattr(fd, name, value, size, flags);
}

int RemoveXattr(const char* path, const char* name) {
  if (int err = Tripped(Call::SetXattr)) return Fail(err);
  return ::removexattr(path, name);
}

int FRemoveXattr(int fd, const char* name) {
  if (int err = Tripped(Call::SetXattr)) return Fail(err);
  return ::fremovexattr(fd, name);
}

ssize_t GetXattr(const char* path, const char* name, void* value, std::size_t size) {
  if (int err = Tripped(Call::GetXattr)) return Fail(err);
  return ::getxattr(path, name, value, size);
}

ssize_t FGetXattr(int fd, const char* name, void* value, std::size_t size) {
  if (int err = Tripped(Call::GetXattr)) return Fail(err);
  return ::fgetxattr(fd, name, value, size);
}

namespace {

// getxattrat came with Linux 6.13, under one number on every architecture of the
// common table; the C library may not name it yet.
#if defined(SYS_getxattrat)
constexpr long GetXattrAtNumber = SYS_getxattrat;
#elif defined(__x86_64__) || defined(__aarch64__)
constexpr long GetXattrAtNumber = 464;
#else
// A negative number starts NoGetXattrAt as true, so the system call is never tried with it.
constexpr long GetXattrAtNumber = -1;
#endif

// Its arguments' record, as the kernel reads it.
struct XattrArguments {
  // The buffer's address, held in 64 bits whatever the width of a pointer.
  std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};

// Set once the host has said it has no getxattrat (an older kernel, or a
// filter): it is not asked again.
bool NoGetXattrAt = GetXattrAtNumber < 0;

}  // namespace

// Turning the fallback off also forgets an earlier refusal by the host, so the next GetXattrAt
// asks it again; where no call number is known the fallback stays on.
void UseGetXattrAtFallback(bool on) { NoGetXattrAt = on || GetXattrAtNumber < 0; }

ssize_t GetXattrAt(int directory, const char* path, const char* name, void* value, std::size_t size) {
  if (int err = Tripped(Call::GetXattr)) return Fail(err);
  // Comes after the fault check, so the use is counted even here; a caller that then turns to
  // GetXattr makes two GetXattr uses for one attribute.
  if (NoGetXattrAt) return Fail(ENOSYS);
  XattrArguments arguments{reinterpret_cast<std::uintptr_t>(value), static_cast<std::uint32_t>(size), 0};
  // The zero flags make the host follow a link at `path`. The record's size goes along so that the
  // kernel knows which layout it is given.
  long got = ::syscall(GetXattrAtNumber, directory, path, 0u, name, &arguments, sizeof arguments);
  // Other errors, such as ENODATA for an attribute that is not there, concern this entry and go
  // back with errno as the host set it. ENOSYS and EPERM are taken to mean that the call itself is
  // refused, and both reach the caller as ENOSYS.
  if (got >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<ssize_t>(got);
  NoGetXattrAt = true;
  return Fail(ENOSYS);
}

int Chmod(const char* path, mode_t mode) {
  NoteChange();
  if (int err = Tripped(Call::Chmod)) return Fail(err);
  return ::chmod(path, mode);
}

int FChmod(int fd, mode_t mode) {
  NoteChange();
  if (int err = Tripped(Call::Chmod)) return Fail(err);
  return ::fchmod(fd, mode);
}

int FChown(int fd, uid_t owner, gid_t group) {
  NoteChange();
  if (int err = Tripped(Call::Chmod)) return Fail(err);
  return ::fchown(fd, owner, group);
}

int UtimensAt(int directory, const char* path, const struct timespec times[2], int flags) {
  if (int err = Tripped(Call::Utimes)) return Fail(err);
  return ::utimensat(directory, path, times, flags);
}

int Futimens(int fd, const struct timespec times[2]) {
  if (int err = Tripped(Call::Utimes)) return Fail(err);
  return ::futimens(fd, times);
}

int Ftruncate(int fd, off_t length) {
  if (int err = Tripped(Call::Truncate)) return Fail(err);
  return ::ftruncate(fd, length);
}

int Fallocate(int fd, int mode, off_t offset, off_t length) {
  if (int err = Tripped(Call::Truncate)) return Fail(err);
  return ::fallocate(fd, mode, offset, length);
}

ssize_t CopyFileRange(int from, int to, std::size_t count) {
  if (faultsArmed) [[unlikely]] {
    // Draws on the same armed disk space as Write, so bytes copied and bytes written use up one
    // limit together.
    if (int err = TripData(Call::CopyRange, count)) return Fail(err);
  }
  // Null offsets make the host use, and move on, the positions of both descriptors.
  return ::copy_file_range(from, nullptr, to, nullptr, count, 0);
}

off_t Lseek(int fd, off_t offset, int whence) {
  if (int err = Tripped(Call::Seek)) return Fail(err);
  return ::lseek(fd, offset, whence);
}

int Stat(const char* path, struct stat* st) {
  if (int err = Tripped(Call::Stat)) return Fail(err);
  return ::stat(path, st);
}

int Lstat(const char* path, struct stat* st) {
  if (int err = Tripped(Call::Stat)) return Fail(err);
  return ::lstat(path, st);
}

int Fstat(int fd, struct stat* st) {
  if (int err = Tripped(Call::Stat)) return Fail(err);
  return ::fstat(fd, st);
}

int FstatAt(int directory, const char* path, struct stat* st, int flags) {
  if (int err = Tripped(Call::Stat)) return Fail(err);
  return ::fstatat(directory, path, st, flags);
}

bool IsMountRoot(const char* path) { return IsMountRootAt(AT_FDCWD, path); }

bool IsMountRootAt(int directory, const char* name) {
  // An injected failure counts as a failure to look, so it gives true like a real one.
  if (Tripped(Call::Stat) != 0) return true;
  struct statx stx;
  if (::statx(directory, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &stx) != 0) {
    // ENOSYS and EINVAL mean that the host cannot answer the question, which gives false; any
    // other error, such as EACCES, gives true.
    return errno != ENOSYS && errno != EINVAL;
  }
  // The mask says whether the host reports this attribute at all; the attribute bit has a meaning
  // only when its mask bit is set.
  return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Fills a struct stat from statx, so callers can use the result as they would that of FstatAt. On
// an injected failure, or a statx error other than ENOSYS, neither `st` nor `mountRoot` is
// written.
int FstatAtNoFollowWithMountRoot(int directory, const char* name, struct stat* st, bool* mountRoot) {
  if (int err = Tripped(Call::Stat)) return Fail(err);
  struct statx stx;
  if (::statx(directory, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &stx) != 0) {
    if (errno != ENOSYS) return -1;
    *mountRoot = false;
    // Goes straight to the host, since this use was already counted above; through FstatAt it
    // would count twice.
    return ::fstatat(directory, name, st, AT_SYMLINK_NOFOLLOW);
  }
  *st = {};
  // statx gives device numbers in two halves; makedev joins them so that they compare equal to the
  // st_dev of an ordinary stat.
  st->st_dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
  st->st_ino = stx.stx_ino;
  st->st_mode = stx.stx_mode;
  st->st_nlink = stx.stx_nlink;
  st->st_uid = stx.stx_uid;
  st->st_gid = stx.stx_gid;
  st->st_rdev = makedev(stx.stx_rdev_major, stx.stx_rdev_minor);
  st->st_size = static_cast<off_t>(stx.stx_size);
  st->st_blksize = static_cast<blksize_t>(stx.stx_blksize);
  st->st_blocks = static_cast<blkcnt_t>(stx.stx_blocks);
  st->st_atim = {stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec};
  st->st_mtim = {stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec};
  st->st_ctim = {stx.stx_ctime.tv_sec, stx.stx_ctime.tv_nsec};
  *mountRoot = (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
               (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return 0;
}

int GetInodeFlags(int fd, int* flags) {
  if (int err = Tripped(Call::Stat)) return Fail(err);
  return ::ioctl(fd, FS_IOC_GETFLAGS, flags);
}

int StatVfs(const char* path, struct statvfs* fs) {
  if (int err = Tripped(Call::FreeSpace)) return Fail(err);
  return ::statvfs(path, fs);
}

int StatFs(const char* path, struct statfs* fs) {
  if (int err = Tripped(Call::FreeSpace)) return Fail(err);
  return ::statfs(path, fs);
}

int FStatFs(int fd, struct statfs* fs) {
  if (int err = Tripped(Call::FreeSpace)) return Fail(err);
  return ::fstatfs(fd, fs);
}

int WatchInit(int flags) {
  if (int err = Tripped(Call::Watch)) return Fail(err);
  return ::inotify_init1(flags);
}

int AddWatch(int watchFd, const char* path, std::uint32_t mask) {
  if (int err = Tripped(Call::Watch)) return Fail(err);
  return ::inotify_add_watch(watchFd, path, mask);
}

int RemoveWatch(int watchFd, int wd) {
  if (int err = Tripped(Call::Watch)) return Fail(err);
  return ::inotify_rm_watch(watchFd, wd);
}

ssize_t ReadWatchEvents(int watchFd, void* buffer, std::size_t size) {
  if (int err = Tripped(Call::Watch)) return Fail(err);
  return ::read(watchFd, buffer, size);
}

int PollNow(struct pollfd* fds, unsigned long count) {
  if (int err = Tripped(Call::Watch)) return Fail(err);
  // The zero timeout makes poll return at once, with 0 when nothing is ready.
  return ::poll(fds, count, 0);
}

char* RealPath(const char* path, char* resolved) {
  if (int err = Tripped(Call::Resolve)) return FailNull<char>(err);
  return ::realpath(path, resolved);
}

int OpenDirectory(const char* path) {
  if (int err = Tripped(Call::ListDirectory)) return Fail(err);
  // O_DIRECTORY refuses anything that is not a directory, and O_CLOEXEC keeps the descriptor from
  // programs started later. Unlike OpenDirectoryAt, this follows a symbolic link at the end of
  // `path`.
  return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int OpenDirectoryAt(int directory, const char* name) {
  if (int err = Tripped(Call::ListDirectory)) return Fail(err);
  return ::openat(directory, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int CloseDirectory(int fd) {
  int err = Tripped(Call::ListDirectory);
  int result = ::close(fd);
  return err != 0 ? Fail(err) : result;
}

DIR* FdOpenDir(int fd) {
  // On an injected failure the descriptor has not been taken over, so the caller still has to
  // close it.
  if (int err = Tripped(Call::ListDirectory)) return FailNull<DIR>(err);
  return ::fdopendir(fd);
}

dirent* ReadDir(DIR* dir) {
  if (int err = Tripped(Call::ListDirectory)) return FailNull<dirent>(err);
  // Null stands for the end of the directory as well as for a failure. readdir leaves errno alone
  // at the end, so a caller tells the two apart by setting errno to 0 before the call.
  return ::readdir(dir);
}

ssize_t ReadDirectoryEntries(int fd, void* buffer, std::size_t size) {
  if (int err = Tripped(Call::ListDirectory)) return Fail(err);
  return ::getdents64(fd, buffer, size);
}

int CloseDir(DIR* dir) {
  // As in Close, the stream and its descriptor are released before an injected failure is
  // reported.
  int err = Tripped(Call::ListDirectory);
  int result = ::closedir(dir);
  return err != 0 ? Fail(err) : result;
}

int SetTerminalModes(int fd, int action, const struct termios* modes) {
  if (int err = Tripped(Call::TerminalModes)) return Fail(err);
  return ::tcsetattr(fd, action, modes);
}

std::uint64_t DiskChanges() { return ChangesMade; }

}  // namespace host
